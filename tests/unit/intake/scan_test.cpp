// The newest-file scan: its decisions over scripted listings and a fake
// folder, and real listings of a folder on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "intake/intake.h"
#include "intake/scan.h"
#include "test_support.h"
#include "util/text.h"

using host::FolderEntry;
using intake::ScanVerdict;
using test_support::TempFolder;

namespace {

// Ages in the cases are offsets from this fixed value, so the 20-second limit can be tested to the
// second. It still fits in a signed 32-bit integer; after_2038 does not, and would turn negative
// if a time were narrowed on the way.
constexpr std::int64_t now = 1'800'000'000;  // the clock when the scan starts
constexpr std::int64_t after_2038 = 2'300'000'000;

// The default size only has to be other than zero: an empty file is taken for a download that has
// just begun, so a case asks for that by passing 0.
FolderEntry file(const char16_t* name, std::int64_t created, std::int64_t modified,
                 std::uint64_t size = 1000) {
    return {name, false, created, modified, size};
}
FolderEntry folder(const char16_t* name, std::int64_t date) { return {name, true, date, date}; }

using Listing = std::vector<FolderEntry>;

// One scripted scan and its outcome. The fields with defaults may be left out of a row, which then
// means the gdocs use, no anytime and no download on its way at the end.
struct ScanCase {
    const char* what;
    bool word = false;  // the word use, else the gdocs use
    bool anytime = false;
    std::vector<Listing> listings;  // one per attempt; the last repeats
    ScanVerdict verdict;
    std::u16string name;  // the newest name, also when it was too old
    int listed;           // attempts made
    int pauses;
    std::u16string downloading = {};  // the download on its way at the end
};

// How listed and pauses go together: a wait follows each listing that settles nothing, the last
// one included, so a scan that runs out of time has as many pauses as listings, nine of 500 ms in
// 4500 ms. A listing that settles the matter ends the scan before its wait, so a file found in the
// third attempt has cost two pauses. With a download on its way the limit is 60 seconds, hence 120
// of each.
const std::vector<ScanCase> scan_cases = {
    {.what = "a fresh file stops the first attempt, without a pause",
     .listings = {{file(u"a.zip", now - 3, now - 900)}},
     .verdict = ScanVerdict::found,
     .name = u"a.zip",
     .listed = 1,
     .pauses = 0},
    {.what = "exactly 20 seconds old is still fresh",
     .listings = {{file(u"a.zip", now - 20, now - 900)}},
     .verdict = ScanVerdict::found,
     .name = u"a.zip",
     .listed = 1,
     .pauses = 0},
    {.what = "21 seconds old is too old after nine attempts and nine pauses",
     .listings = {{file(u"a.zip", now - 21, now - 900)}},
     .verdict = ScanVerdict::too_old,
     .name = u"a.zip",
     .listed = 9,
     .pauses = 9},
    {.what = "anytime takes an old file, but only after all the attempts",
     .word = true,
     .anytime = true,
     .listings = {{file(u"old.docx", now, now - 5000), file(u"older.docx", now, now - 9000)}},
     .verdict = ScanVerdict::found,
     .name = u"old.docx",
     .listed = 9,
     .pauses = 9},
    {.what = "nothing listed",
     .listings = {{}},
     .verdict = ScanVerdict::no_file,
     .name = u"",
     .listed = 9,
     .pauses = 9},
    {.what = "folders named like files are passed over",
     .anytime = true,
     .listings = {{folder(u"pages.zip", now)}},
     .verdict = ScanVerdict::no_file,
     .name = u"",
     .listed = 9,
     .pauses = 9},
    {.what = "archives are judged by the later of their two times",
     .listings = {{file(u"new.zip", now - 1, now - 9000), file(u"saved.zip", now - 9000, now)}},
     .verdict = ScanVerdict::found,
     .name = u"saved.zip",
     .listed = 1,
     .pauses = 0},
    {.what = "documents are judged by last-write time alone",
     .word = true,
     .listings = {{file(u"created.docx", now, now - 9000),
                   file(u"saved.docx", now - 9000, now - 2)}},
     .verdict = ScanVerdict::found,
     .name = u"saved.docx",
     .listed = 1,
     .pauses = 0},
    {.what = "equal dates: the first listed stays",
     .word = true,
     .listings = {{file(u"first.docx", 0, now - 5), file(u"second.docx", 0, now - 5)}},
     .verdict = ScanVerdict::found,
     .name = u"first.docx",
     .listed = 1,
     .pauses = 0},
    {.what = "word skips a newer lock file",
     .word = true,
     .listings = {{file(u"~$novel.docx", 0, now), file(u"novel.docx", 0, now - 4)}},
     .verdict = ScanVerdict::found,
     .name = u"novel.docx",
     .listed = 1,
     .pauses = 0},
    {.what = "word with only a lock file finds nothing",
     .word = true,
     .listings = {{file(u"~$novel.docx", 0, now)}},
     .verdict = ScanVerdict::no_file,
     .name = u"",
     .listed = 9,
     .pauses = 9},
    {.what = "gdocs takes a name beginning with ~$ like any other",
     .listings = {{file(u"~$export.zip", now, 0), file(u"export.zip", now - 4, 0)}},
     .verdict = ScanVerdict::found,
     .name = u"~$export.zip",
     .listed = 1,
     .pauses = 0},
    {.what = "a file that appears in the third attempt is taken then",
     .listings = {{file(u"old.zip", now - 600, 0)},
                  {file(u"old.zip", now - 600, 0)},
                  {file(u"old.zip", now - 600, 0), file(u"download.zip", now + 1, 0)}},
     .verdict = ScanVerdict::found,
     .name = u"download.zip",
     .listed = 3,
     .pauses = 2},
    {.what = "a file seen once stays chosen after it is gone",
     .anytime = true,
     .listings = {{file(u"gone.zip", now - 100, 0)}, {}},
     .verdict = ScanVerdict::found,
     .name = u"gone.zip",
     .listed = 9,
     .pauses = 9},
    {.what = "a time that could not be converted is never chosen",
     .anytime = true,
     .listings = {{file(u"unknown.zip", 0, 0)}},
     .verdict = ScanVerdict::no_file,
     .name = u"",
     .listed = 9,
     .pauses = 9},
    {.what = "a time before 1970 is never chosen",
     .word = true,
     .anytime = true,
     .listings = {{file(u"ancient.docx", 0, -86400)}},
     .verdict = ScanVerdict::no_file,
     .name = u"",
     .listed = 9,
     .pauses = 9},
    {.what = "a date after 2038 is a candidate like any other",
     .word = true,
     .anytime = true,
     .listings = {{file(u"now.docx", 0, now - 30), file(u"future.docx", 0, after_2038)}},
     .verdict = ScanVerdict::found,
     .name = u"future.docx",
     .listed = 1,
     .pauses = 0},
    // Downloads on their way: Firefox makes the final name empty and writes
    // "<name>.part"; Chromium writes "Unconfirmed <n>.crdownload", then
    // "<name>.crdownload", then renames.
    {.what = "an empty archive beside its .part waits until the download is done",
     .listings = {{file(u"Doc.zip", now + 1, now + 1, 0), file(u"Doc.zip.part", now + 1, now + 1)},
                  {file(u"Doc.zip", now + 1, now + 2, 0), file(u"Doc.zip.part", now + 1, now + 2)},
                  {file(u"Doc.zip", now + 1, now + 3, 2'000'000)}},
     .verdict = ScanVerdict::found,
     .name = u"Doc.zip",
     .listed = 3,
     .pauses = 2},
    {.what = "a download that takes longer than nine attempts is waited for",
     .listings = {{file(u"old.zip", now - 600, 0), file(u"Unconfirmed 5.crdownload", now, now)},
                  {file(u"old.zip", now - 600, 0), file(u"Unconfirmed 5.crdownload", now, now)},
                  {file(u"old.zip", now - 600, 0), file(u"Unconfirmed 5.crdownload", now, now)},
                  {file(u"old.zip", now - 600, 0), file(u"Unconfirmed 5.crdownload", now, now)},
                  {file(u"old.zip", now - 600, 0), file(u"Unconfirmed 5.crdownload", now, now)},
                  {file(u"old.zip", now - 600, 0), file(u"Unconfirmed 5.crdownload", now, now)},
                  {file(u"old.zip", now - 600, 0), file(u"Unconfirmed 5.crdownload", now, now)},
                  {file(u"old.zip", now - 600, 0), file(u"Unconfirmed 5.crdownload", now, now)},
                  {file(u"old.zip", now - 600, 0), file(u"Doc.zip.CRDOWNLOAD", now, now)},
                  {file(u"old.zip", now - 600, 0), file(u"Doc.zip.crdownload", now, now),
                   file(u"Doc.zip", now + 9, now + 9)},
                  {file(u"old.zip", now - 600, 0), file(u"Doc.zip", now + 9, now + 9)}},
     .verdict = ScanVerdict::found,
     .name = u"Doc.zip",
     .listed = 11,
     .pauses = 10},
    {.what = "a download that never ends gives up after 60 seconds",
     .word = true,
     .listings = {{file(u"novel.docx", 0, now, 0)}},
     .verdict = ScanVerdict::still_downloading,
     .name = u"",
     .listed = 120,
     .pauses = 120,
     .downloading = u"novel.docx"},
    {.what = "anytime does not take an older file while a download is on its way",
     .anytime = true,
     .listings = {{file(u"old.zip", now - 600, 0), file(u"Doc.zip", now, now),
                   file(u"Doc.zip.part", now, now)}},
     .verdict = ScanVerdict::still_downloading,
     .name = u"old.zip",
     .listed = 120,
     .pauses = 120,
     .downloading = u"Doc.zip"},
    {.what = "stale partial downloads and an old empty archive hold nothing up",
     .listings = {{file(u"a.zip", now - 30, 0), file(u"b.zip", now - 60, now - 60, 0),
                   file(u"b.zip.part", now - 600, now - 600),
                   file(u"c.crdownload", now - 21, now - 21)}},
     .verdict = ScanVerdict::too_old,
     .name = u"a.zip",
     .listed = 9,
     .pauses = 9},
};

// The folder the scan sees through its services, and what it asked of them.
struct FakeFolder {
    // Must hold at least one listing, because fake_list takes size() - 1 as the last index. The
    // default is one empty listing, a folder with nothing in it.
    std::vector<Listing> listings = {{}};  // one per listing; the last repeats
    // What the files say of themselves at each listing (the last repeats);
    // a file not in it says what the listing said.
    std::vector<Listing> themselves = {{}};
    // From here on some fields are script and some are record: the scan's calls fill in looked_at,
    // and the tests read it afterwards.
    std::vector<std::u16string> looked_at = {};  // the files asked
    int woken_after_ms = 0;                      // a change ends each wait this early; 0: never
    bool watch_works = true;
    // How long a wait really lasts: what it asked for, or up to the next
    // timer tick of this many microseconds (Windows: 15.6 ms).
    std::int64_t tick_us = 0;
    // Kept in microseconds because a 15.6 ms tick is no whole number of milliseconds; rounding at
    // each wait would add up over a scan.
    std::int64_t clock_us = 0;  // the monotonic clock the scan reads

    int listed = 0;
    std::u16string folder_listed = {};
    // Holds the length asked for, not the time taken, so a wait of 500 ms that a change ends after
    // 100 ms is recorded as 500.
    std::vector<int> waits = {};  // what each wait was asked for, in a row
    std::vector<host::FolderWatch> waited_on = {};
    int watches = 0;
    std::vector<host::FolderWatch> stopped = {};
};
// The services are plain functions without a context argument, so the script and the record they
// share have to be global. Each scan starts by replacing the whole object, and a test must read
// its results before the next scan does so.
FakeFolder g_folder;
// The handle fake_watch gives out. It has to differ from host::no_watch, or the tests could not
// tell a wait on the watch from a plain pause.
constexpr host::FolderWatch kWatch = 7;

// Stands still during a scan, unlike fake_now_ms: file dates are compared with this clock in
// seconds, while the length of the scan is measured on the other one.
std::int64_t fake_clock() { return now; }
// The rule is not applied here: a scripted listing reaches the scan as written, partial downloads
// and lock files included, so the cases test what the scan itself passes over.
bool fake_list(const std::u16string& folder, const intake::ScanRule&, Listing& listing) {
    g_folder.folder_listed = folder;
    // The index is the count before this call, so the first listing is number 0. With three
    // listings scripted, the fourth call has index 3 and gets the last one, index 2, again.
    const std::size_t at = static_cast<std::size_t>(g_folder.listed++);
    listing = g_folder.listings[std::min(at, g_folder.listings.size() - 1)];
    return true;
}
// A refused watch is counted too, so a test can tell a folder that would not be watched from one
// the scan did not try to watch.
host::FolderWatch fake_watch(const std::u16string&) {
    ++g_folder.watches;
    return g_folder.watch_works ? kWatch : host::no_watch;
}
// Moves the fake clock instead of sleeping, and returns true when a change ended the wait early.
// Asked for 500 ms with woken_after_ms at 100, it adds 100,000 microseconds and returns true;
// asked for 100 ms with woken_after_ms at 300, it runs its full 100 ms and returns false.
bool fake_wait(host::FolderWatch watch, int ms) {
    g_folder.waits.push_back(ms);
    g_folder.waited_on.push_back(watch);
    const int took = g_folder.woken_after_ms > 0 ? std::min(ms, g_folder.woken_after_ms) : ms;
    std::int64_t us = std::int64_t{took} * 1000;
    const std::int64_t tick = g_folder.tick_us;
    // Rounds up to whole ticks: 500 ms is 32.05 ticks of 15,600 microseconds, so it lasts 33
    // ticks, or 514.8 ms. The minimum of one tick makes a wait of 0 ms move the clock as well. The
    // return value below still compares the time before rounding, so a late tick does not pass for
    // a change.
    if (tick > 0) us = std::max<std::int64_t>(1, (us + tick - 1) / tick) * tick;
    g_folder.clock_us += us;
    return took < ms;
}
std::int64_t fake_now_ms() { return g_folder.clock_us / 1000; }
// Answers for the listing the scan has just been given. fake_list has already counted it, so after
// the third listing the index is 3 - 1 = 2; the max keeps a call before the first listing at index
// 0. An empty result means the file has nothing to add to its listing.
std::optional<FolderEntry> fake_file_entry(const std::u16string& path) {
    g_folder.looked_at.push_back(path);
    const std::size_t at = static_cast<std::size_t>(std::max(0, g_folder.listed - 1));
    const Listing& files = g_folder.themselves[std::min(at, g_folder.themselves.size() - 1)];
    for (const FolderEntry& f : files) {
        // The slash belongs to the comparison: without it, a path ending in MyDoc.zip would also
        // match an entry named Doc.zip.
        if (path.ends_with(u"/" + f.name)) return f;
    }
    return std::nullopt;
}
// Keeps each handle it is given, so a test sees a watch stopped twice, or one left running, as a
// list of the wrong length.
void fake_stop(host::FolderWatch watch) { g_folder.stopped.push_back(watch); }
constexpr intake::ScanServices kFakeFolder{
    .clock_seconds = fake_clock,
    .list = fake_list,
    .watch_folder = fake_watch,
    .wait = fake_wait,
    .stop_watching_folder = fake_stop,
    .now_ms = fake_now_ms,
    .file_entry = fake_file_entry,
};

// Runs one whole scan over a fake folder. Taking the fake by value and moving it into g_folder
// also resets the clock and the records, so nothing carries over from the scan before. The
// returned state holds what the scan saw; what it asked for stays in g_folder.
intake::ScanState scan_fake_folder(FakeFolder fake, const intake::ScanRule& rule,
                                   intake::ScanTiming timing = {}) {
    g_folder = std::move(fake);
    return intake::scan_folder(rule, u"Downloads/", timing, kFakeFolder);
}

TEST(NewestFileScan, DecisionsOverListings) {
    for (const ScanCase& c : scan_cases) {
        SCOPED_TRACE(c.what);
        const intake::ScanRule rule = c.word ? intake::word_scan_rule() : intake::gdocs_scan_rule();
        // The cases do not script what the files say of themselves, so fake_file_entry finds
        // nothing and sizes and dates come from the listings alone.
        const intake::ScanState state = scan_fake_folder({.listings = c.listings}, rule);
        // anytime goes to scan_verdict and not to the scan, which therefore cannot stop early on
        // an old file. That is why the anytime case still uses up its nine attempts.
        EXPECT_EQ(intake::scan_verdict(state, c.anytime), c.verdict);
        EXPECT_EQ(state.newest_name, c.name);
        EXPECT_EQ(g_folder.listed, c.listed);
        // Compares the whole list and not just its length: with no change waking the scan, each
        // wait must ask for the full pause.
        EXPECT_EQ(g_folder.waits,
                  std::vector<int>(static_cast<std::size_t>(c.pauses), intake::scan_pause_ms));
        EXPECT_EQ(state.downloading, c.downloading);
        EXPECT_EQ(g_folder.folder_listed, u"Downloads/");
        // Every wait is on the watch, and the watch ends with the scan.
        EXPECT_EQ(g_folder.waited_on,
                  std::vector<host::FolderWatch>(g_folder.waits.size(), kWatch));
        // One watch serves the whole scan, even one of 120 attempts. Opening a new one for each
        // wait could miss a change that falls between two of them.
        EXPECT_EQ(g_folder.watches, 1);
        EXPECT_EQ(g_folder.stopped, std::vector<host::FolderWatch>{kWatch});
    }
}

// The age of a download is the later of its creation and last-write times.
// Windows' file-system tunnelling gives a file made within 15 seconds of a
// delete under the same name the deleted file's creation time: after
// -cleanup, the next export of the same document arrives "created" as long
// ago as the first one, and only its last write says it is new. A document
// is still judged by its last write alone: saving it keeps its creation.
TEST(NewestFileScan, TheAgeOfADownloadIsTheLaterOfItsTwoTimes) {
    // Each row is judged in a single attempt, with no folder, wait or clock involved. The last row
    // is the counterpart to the second: the same kind of dates, but under the word rule, where a
    // recent creation does not help.
    const struct {
        const char* what;
        bool word;
        Listing listing;
        ScanVerdict verdict;
        std::u16string name;
    } cases[] = {
        {"a tunnelled export: created long ago, written just now",
         false,
         {file(u"Story.zip", now - 3600, now - 2)},
         ScanVerdict::found,
         u"Story.zip"},
        {"created just now, written long ago (a time the download kept)",
         false,
         {file(u"Story.zip", now - 2, now - 3600)},
         ScanVerdict::found,
         u"Story.zip"},
        {"both 21 seconds old",
         false,
         {file(u"Story.zip", now - 21, now - 21)},
         ScanVerdict::too_old,
         u"Story.zip"},
        {"written exactly 20 seconds ago, created before",
         false,
         {file(u"Story.zip", now - 21, now - 20)},
         ScanVerdict::found,
         u"Story.zip"},
        {"a creation time that could not be converted",
         false,
         {file(u"Story.zip", 0, now - 3)},
         ScanVerdict::found,
         u"Story.zip"},
        {"a last-write time that could not be converted",
         false,
         {file(u"Story.zip", now - 3, 0)},
         ScanVerdict::found,
         u"Story.zip"},
        {"the tunnelled export is newer than an untouched one of five seconds ago",
         false,
         {file(u"Other.zip", now - 5, now - 5), file(u"Story.zip", now - 3600, now - 1)},
         ScanVerdict::found,
         u"Story.zip"},
        {"the later creation wins over an earlier write",
         false,
         {file(u"Written.zip", now - 3600, now - 8), file(u"Made.zip", now - 4, now - 3600)},
         ScanVerdict::found,
         u"Made.zip"},
        {"a document just created but last saved long ago is too old",
         true,
         {file(u"novel.docx", now - 2, now - 3600)},
         ScanVerdict::too_old,
         u"novel.docx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        intake::ScanState state = intake::start_scan(now);
        const intake::ScanRule rule = c.word ? intake::word_scan_rule() : intake::gdocs_scan_rule();
        // scan_attempt returns true only when the scan may stop at once, so it must agree with a
        // verdict of found. For the tunnelled row the two times are 3600 and 2 seconds old; the
        // later one makes the age 2, within the 20 allowed, and the result is true.
        EXPECT_EQ(intake::scan_attempt(state, c.listing, rule), c.verdict == ScanVerdict::found);
        EXPECT_EQ(intake::scan_verdict(state, false), c.verdict);
        // The name is kept for a file that is too old as well, since the message to the writer has
        // to name it.
        EXPECT_EQ(state.newest_name, c.name);
    }
}

// How long the scan goes on: waits of at most half a second that add up to
// the time asked for, or to the longer one while a download is on its way.
// A wait that a change in the folder ends early counts what it took, so the
// scan then lists more often within the same time.
TEST(NewestFileScan, WaitBudget) {
    // Three folders that keep the scan going for different reasons: nothing to find, a file 600
    // seconds old that is too old unless anytime is set, and an empty archive dated now, which
    // counts as a download on its way.
    const Listing empty = {};
    const Listing old_file = {file(u"old.zip", now - 600, 0)};
    const Listing on_its_way = {file(u"Doc.zip", now, now, 0)};
    struct Case {
        const char* what;
        int scan_wait_ms;
        Listing listing;     // the same in every attempt
        int woken_after_ms;  // a change ends each wait this early; 0: never
        bool anytime;
        ScanVerdict verdict;
        int listed;
        std::vector<int> waits;  // what each wait was asked for, in a row
    };
    // Builds the expected waits: count times ms, then the tail. waits(2, 500, {200}) gives 500,
    // 500, 200, which adds up to the 1200 ms of its row.
    auto waits = [](int count, int ms, std::vector<int> tail = {}) {
        std::vector<int> all(static_cast<std::size_t>(count), ms);
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // A wait asks for 500 ms or for what is left, whichever is less. With a change every 100 ms,
    // 4500 ms are used up in 45 steps: after 40 of them 500 ms are left, so the 41st still asks
    // for 500, and the last four ask for 400, 300, 200 and 100. With a change every 300 ms, 1000
    // ms leave 700, 400 and 100; the final wait asks for 100 and is not cut short. For a download
    // the larger of 60 seconds and the time asked for applies, so 120 seconds make 240 waits.
    const Case cases[] = {
        {"the default: nine listings, nine waits of 500 ms", 4500, empty, 0, false,
         ScanVerdict::no_file, 9, waits(9, 500)},
        {"-scanwait 8: sixteen of each", 8000, empty, 0, false, ScanVerdict::no_file, 16,
         waits(16, 500)},
        {"-scanwait 1.2: the last wait is what is left", 1200, empty, 0, false,
         ScanVerdict::no_file, 3, waits(2, 500, {200})},
        {"-scanwait 1: two of each", 1000, old_file, 0, false, ScanVerdict::too_old, 2,
         waits(2, 500)},
        {"anytime takes the old file once the time is up", 2500, old_file, 0, true,
         ScanVerdict::found, 5, waits(5, 500)},
        {"a download on its way: 60 seconds by default", 4500, on_its_way, 0, false,
         ScanVerdict::still_downloading, 120, waits(120, 500)},
        {"a download on its way with -scanwait 120: the longer time", 120000, on_its_way, 0, false,
         ScanVerdict::still_downloading, 240, waits(240, 500)},
        {"changes every 100 ms: five times the listings in the same time", 4500, empty, 100, false,
         ScanVerdict::no_file, 45, waits(41, 500, {400, 300, 200, 100})},
        {"changes every 300 ms: no wait asks for more than is left", 1000, empty, 300, false,
         ScanVerdict::no_file, 4, waits(2, 500, {400, 100})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const intake::ScanState state =
            scan_fake_folder({.listings = {c.listing}, .woken_after_ms = c.woken_after_ms},
                             intake::gdocs_scan_rule(), {.scan_wait_ms = c.scan_wait_ms});
        // In the -scanwait 2.5 row the scan lists the same old file five times before the verdict
        // accepts it. Stopping at the first sight of it would miss a newer export that arrives
        // within the time.
        EXPECT_EQ(intake::scan_verdict(state, c.anytime), c.verdict);
        EXPECT_EQ(g_folder.listed, c.listed);
        EXPECT_EQ(g_folder.waits, c.waits);
    }
}

// A listing shows a growing file's size and time as they were when the
// download began (Windows updates its folder entry when the writer closes
// it): the partial downloads and empty files are asked themselves.
TEST(NewestFileScan, DownloadsOnTheirWayAreSeenFromTheFilesThemselves) {
    // Too old to be taken, and so the background to most rows: with it there, a scan that wrongly
    // ignores the download ends as too_old after nine listings instead of going on.
    const FolderEntry old_zip = file(u"old.zip", now - 600, now - 600);
    // By its listing this download was last written 40 seconds ago, which counts as stale. Only
    // what the file says of itself can show that it is still alive.
    const FolderEntry listed_part = file(u"Unconfirmed 5.crdownload", now - 40, now - 40, 100);
    // The same file as listed_part, with the same name and creation time; a row varies the last
    // write and the size, the two signs of life the scan can go by.
    auto part_itself = [](std::int64_t modified, std::uint64_t size) {
        return file(u"Unconfirmed 5.crdownload", now - 40, modified, size);
    };
    struct Case {
        const char* what;
        std::vector<Listing> listings;
        // Steps forward together with listings: the second entry is what the files say during the
        // second attempt, and the last one repeats.
        std::vector<Listing> themselves;
        ScanVerdict verdict;
        int listed;
    };
    // In the second row the last write stays 40 seconds old, so only the growth from 100 to 200 to
    // 300 bytes gives the download away. One look cannot show growth; it takes the size remembered
    // from the attempt before. The third row has the same dates but a size that stays at 100, and
    // the scan keeps to its normal nine listings. The last row is the opposite case: listed with
    // size 0, but 2,000,000 bytes by its own account, so it is taken without a wait.
    const Case cases[] = {
        {"written just now, says the file itself",
         {{old_zip, listed_part}},
         {{part_itself(now, 5'000'000)}},
         ScanVerdict::still_downloading,
         120},
        {"not written lately, but growing between two looks; then done",
         {{old_zip, listed_part},
          {old_zip, listed_part},
          {old_zip, listed_part},
          {old_zip, file(u"Doc.zip", now + 2, now + 2)}},
         {{part_itself(now - 40, 100)}, {part_itself(now - 40, 200)}, {part_itself(now - 40, 300)}},
         ScanVerdict::found,
         4},
        {"neither: a cancelled download holds nothing up",
         {{old_zip, listed_part}},
         {{part_itself(now - 40, 100)}},
         ScanVerdict::too_old,
         9},
        {"a stale partner beside a whole archive: the archive is taken",
         {{file(u"Doc.zip", now - 2, now - 2), file(u"Doc.zip.part", now - 600, now - 600)}},
         {{}},
         ScanVerdict::found,
         1},
        {"an archive listed empty that the file itself shows whole",
         {{file(u"Doc.zip", now - 2, now - 2, 0)}},
         {{file(u"Doc.zip", now - 2, now - 1, 2'000'000)}},
         ScanVerdict::found,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const intake::ScanState state = scan_fake_folder(
            {.listings = c.listings, .themselves = c.themselves}, intake::gdocs_scan_rule());
        EXPECT_EQ(intake::scan_verdict(state, false), c.verdict);
        EXPECT_EQ(g_folder.listed, c.listed);
        // Only the files on their way are asked, by their whole path.
        for (const std::u16string& path : g_folder.looked_at) {
            EXPECT_TRUE(path.starts_with(u"Downloads/")) << util::to_utf8(path);
            // old.zip is neither empty nor a partial download, so its listing is enough. Asking
            // each file in a full download folder at each attempt would cost a disk access apiece.
            EXPECT_FALSE(path.ends_with(u"old.zip")) << util::to_utf8(path);
        }
    }
}

// Each wait ending at a 15.6 ms timer tick (Windows) does not stretch the
// scan: its time is measured on the clock.
TEST(NewestFileScan, TheTimeIsMeasuredOnTheClock) {
    // Counting each wait as the 500 ms it asked for would let the error grow. In a scan of 1000 ms
    // the first wait really lasts 514.8 ms, so the second may ask for no more than the remaining
    // 486, which end after 32 ticks, at 1014 ms. Two full waits would end at 1029.6 ms.
    for (const int scan_wait_ms : {1000, 4500, 7500}) {
        SCOPED_TRACE(scan_wait_ms);
        scan_fake_folder({.tick_us = 15600}, intake::gdocs_scan_rule(),
                         {.scan_wait_ms = scan_wait_ms});
        // The fake clock starts at 0 with each scan, so its reading afterwards is the time spent.
        // It may not fall short of the time asked for, and may pass it by no more than the one
        // tick, 15.6 ms, in which the last wait ends.
        EXPECT_GE(fake_now_ms(), scan_wait_ms);
        EXPECT_LE(fake_now_ms(), scan_wait_ms + 16);
    }
}

// Without folder events, or in a folder that refuses to be watched, every
// wait is a plain pause (no watch) and the time is the same.
TEST(NewestFileScan, PlainPausesWithoutAWatch) {
    // The two rows differ in how often the watch is asked for, 0 times or once. A refusal is
    // accepted for the rest of the scan and not tried again at each wait.
    const struct {
        const char* what;
        bool folder_events;
        bool watch_works;
        int watches;
    } cases[] = {
        {"events off: the folder is not watched", false, true, 0},
        {"the watch refused", true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake folder keeps its default empty listing, so the scan uses its whole time and
        // shows all nine waits.
        const intake::ScanState state =
            scan_fake_folder({.watch_works = c.watch_works}, intake::gdocs_scan_rule(),
                             {.folder_events = c.folder_events});
        EXPECT_EQ(intake::scan_verdict(state, false), ScanVerdict::no_file);
        EXPECT_EQ(g_folder.watches, c.watches);
        EXPECT_EQ(g_folder.waits, std::vector<int>(9, intake::scan_pause_ms));
        EXPECT_EQ(g_folder.waited_on, std::vector<host::FolderWatch>(9, host::no_watch));
        // There is no watch to end in either row, so host::no_watch must not be handed to the stop
        // service.
        EXPECT_TRUE(g_folder.stopped.empty());
    }
}

// What the writer is told for each outcome of the scan.
TEST(FindNewestFile, SaysWhyNoFileWasTaken) {
    // The creation time alone makes this one fresh: its last write is 0, a time that could not be
    // converted, and the later of the two counts.
    const Listing fresh = {file(u"Doc.zip", now - 2, 0)};
    const Listing old_file = {file(u"old.zip", now - 600, 0)};
    const Listing on_its_way = {file(u"old.zip", now - 600, 0), file(u"Doc.zip", now, now, 0)};
    // A row has either a name taken or a failure message, never both. In the last row anytime
    // would allow old.zip, but the download on its way comes first, and the message names Doc.zip
    // and not the old file.
    const struct {
        Listing listing;
        bool anytime;
        std::u16string taken;
        std::u16string failure;  // empty: none
    } cases[] = {
        {fresh, false, u"Doc.zip", u""},
        {old_file, true, u"old.zip", u""},
        {old_file, false, u"", u"...file old.zip too old!"},
        {{}, false, u"", u"...no .zip file found!"},
        {on_its_way, true, u"", u"...file Doc.zip is still being downloaded!"},
    };
    for (const auto& c : cases) {
        // Set directly, because find_newest_file runs the scan itself and is given the fake
        // services as its last argument.
        g_folder = {.listings = {c.listing}};
        test_support::LineLog log;
        const std::u16string taken = intake::find_newest_file(
            intake::gdocs_scan_rule(), u"Downloads/page.zip", c.anytime, log, {}, kFakeFolder);
        EXPECT_EQ(taken, c.taken);
        // The first line repeats the path as the writer gave it, page.zip included, although only
        // its folder is scanned. A failure adds exactly one line after it.
        std::vector<std::u16string> lines = {u"...scanning Downloads/page.zip..."};
        if (!c.failure.empty()) lines.push_back(c.failure);
        EXPECT_EQ(log.lines, lines) << util::to_utf8(c.failure);
        // The returned name is empty on failure, but the caller also learns of it through the log,
        // which has to be marked as failed in just those rows.
        EXPECT_EQ(log.failed(), !c.failure.empty());
        EXPECT_EQ(g_folder.folder_listed, u"Downloads/");
    }
}

// Seconds with an optional fraction, from 1 to 120, turned into milliseconds. Digits past the
// third are dropped, so 2.0005 gives 2000, while 120.001 is 120001 ms and over the limit. A value
// out of range is refused, not moved to the nearest limit, and a point needs digits on both sides:
// 5. and .5 are both refused.
TEST(NewestFileScan, ScanWaitValues) {
    const struct {
        const char16_t* text;
        int ms;  // -1: refused
    } cases[] = {
        {u"4.5", 4500},       {u"8", 8000},    {u"1", 1000},      {u"120", 120000},
        {u"120.0", 120000},   {u"1.25", 1250}, {u"2.0005", 2000}, {u"007", 7000},
        {u"0.999", -1},       {u"0", -1},      {u"120.001", -1},  {u"121", -1},
        {u"99999999999", -1}, {u"", -1},       {u"abc", -1},      {u"4,5", -1},
        {u"-5", -1},          {u"+5", -1},     {u"5.", -1},       {u".5", -1},
        {u"4.5.1", -1},       {u"5s", -1},     {u" 5", -1},       {u"1e2", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intake::scan_wait_ms_from(c.text), c.ms) << util::to_utf8(c.text);
    }
}

// Holds the patterns and the messages together: each message names the ending its pattern looks
// for, so changing one means changing the other.
TEST(NewestFileScan, TheTwoUses) {
    const intake::ScanRule gdocs = intake::gdocs_scan_rule();
    const intake::ScanRule word = intake::word_scan_rule();
    EXPECT_EQ(gdocs.patterns, std::vector<std::u16string>{u"*.zip"});
    EXPECT_EQ(gdocs.no_file_message, u"...no .zip file found!");
    EXPECT_EQ(word.patterns, std::vector<std::u16string>{u"*.docx"});
    EXPECT_EQ(word.no_file_message, u"...no .docx file found!");
}

TEST(NewestFileScan, EveryDocumentKindOnDisk) {
    // Real listings: the patterns of the document use, lock files and an
    // empty document passed over, the newest by last-write time taken.
    TempFolder dir;
    // The three youngest candidates are traps: g.odt is empty, and the other two are lock files.
    // h.txt and i.doc are as young but have endings the document use does not read.
    struct {
        const char* name;
        std::int64_t age;
        bool empty;
    } files[] = {
        {"a.docx", 50, false}, {"b.ODT", 40, false},        {"c.rtf", 30, false},
        {"d.md", 20, false},   {"e.epub", 10, false},       {"f.markdown", 60, false},
        {"g.odt", 1, true},    {".~lock.b.ODT#", 0, false}, {"~$a.docx", 0, false},
        {"h.txt", 0, false},   {"i.doc", 0, false},
    };
    for (const auto& f : files) {
        const std::filesystem::path path = dir.path() / f.name;
        test_support::write_file(path, f.empty ? "" : "text");
        // The ages are set after writing, since writing sets the last-write time to the present.
        // The gaps of ten seconds between the documents keep their order clear even where a file
        // system stores times coarsely.
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(f.age));
    }
    const intake::ScanRule rule = intake::document_scan_rule();
    std::vector<FolderEntry> listing;
    // Listing and choosing are separate steps. g.odt and ~$a.docx match the patterns and are
    // listed; .~lock.b.ODT# is not, because its name ends in a # after the extension.
    ASSERT_TRUE(intake::list_for_scan(util::from_utf8(dir.path().string() + "/"), rule, listing));
    std::vector<std::u16string> names;
    for (const FolderEntry& e : listing) names.push_back(e.name);
    // A folder is listed in no promised order, so the names are sorted before comparing. The tilde
    // sorts after the letters, which puts ~$a.docx last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a.docx", u"b.ODT", u"c.rtf", u"d.md", u"e.epub",
                                                  u"f.markdown", u"g.odt", u"~$a.docx"}));
    // The start time does not matter here, since only the choice of the newest name is tested and
    // the result of the attempt is not used. ~$a.docx at 0 seconds and g.odt at 1 are passed over,
    // which leaves e.epub at 10.
    intake::ScanState state = intake::start_scan(0);
    intake::scan_attempt(state, listing, rule);
    EXPECT_EQ(state.newest_name, u"e.epub");
    EXPECT_TRUE(intake::is_lock_file(u".~lock.b.ODT#"));
    EXPECT_TRUE(intake::is_lock_file(u"~$a.docx"));
    // Both marks are needed: the .~lock. in front and the # at the end. Without the # it is an
    // ordinary name.
    EXPECT_FALSE(intake::is_lock_file(u".~lock.b.odt"));
}

// ---- Real listings ---------------------------------------------------------

namespace fs = std::filesystem;

// Gives null when the name is not listed. The result points into entries, so it is good only until
// the vector is filled again.
const FolderEntry* find(const std::vector<FolderEntry>& entries, const std::u16string& name) {
    for (const FolderEntry& e : entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// The file clock may count from another epoch than the system clock, so the time has to be
// converted and not just copied.
void set_write_time(const std::u16string& name, std::chrono::system_clock::time_point when) {
    fs::last_write_time(fs::path(name), fs::file_time_type::clock::from_sys(when));
}

// The folder pages.zip matches like a file and is listed with is_folder set; leaving it out is the
// scan's task. d.zip.part stays out, since the pattern has to match up to the end of the name.
TEST(FolderListing, MatchesTheExtensionInAnyLetterCase) {
    TempFolder dir;
    for (const char16_t* name : {u"a.zip", u"B.ZIP", u"c.Zip", u"d.zip.part", u"e.docx"}) {
        test_support::write_file(dir / name, "x");
    }
    fs::create_directory(fs::path(dir / u"pages.zip"));
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(host::list_folder(dir.folder(), u"*.zip", entries));
    std::vector<std::u16string> names;
    for (const FolderEntry& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    // Sorted by character code, where capitals come before small letters, so B.ZIP stands first.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"B.ZIP", u"a.zip", u"c.Zip", u"pages.zip"}));
    // Sizes tell a download that has only begun from a file.
    test_support::write_file(dir / u"a.zip", "");
    // Larger than 16 bits can hold, so a size cut short on its way into the entry would show.
    test_support::write_file(dir / u"c.Zip", std::string(70000, 'x'));
    // Fills the same vector again. The old entries have to go, or find would return the sizes from
    // before the two files were rewritten.
    ASSERT_TRUE(host::list_folder(dir.folder(), u"*.zip", entries));
    EXPECT_EQ(find(entries, u"a.zip")->size, 0u);
    EXPECT_EQ(find(entries, u"c.Zip")->size, 70000u);
    EXPECT_EQ(find(entries, u"pages.zip")->size, 0u);
    EXPECT_TRUE(find(entries, u"pages.zip")->is_folder);
    EXPECT_FALSE(find(entries, u"a.zip")->is_folder);
}

// Listed times and host::clock_seconds have to count alike, because the scan subtracts one from
// the other; a file time in UTC beside a local clock would make ages wrong by the whole time
// difference.
TEST(FolderListing, TimesAreLocalSecondsLikeTheClock) {
    TempFolder dir;
    test_support::write_file(dir / u"fresh.docx", "x");
    test_support::write_file(dir / u"hour.docx", "x");
    test_support::write_file(dir / u"future.docx", "x");
    const auto wall = std::chrono::system_clock::now();
    set_write_time(dir / u"hour.docx", wall - std::chrono::hours(1));
    // 2040-01-01: beyond 32-bit seconds.
    set_write_time(dir / u"future.docx", std::chrono::sys_days(std::chrono::year(2040) / 1 / 1));
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(host::list_folder(dir.folder(), u"*.docx", entries));
    const std::int64_t clock = host::clock_seconds();
    const FolderEntry* fresh = find(entries, u"fresh.docx");
    const FolderEntry* hour = find(entries, u"hour.docx");
    const FolderEntry* future = find(entries, u"future.docx");
    // Stops the test here if a name is missing, before the pointers are used below.
    ASSERT_TRUE(fresh && hour && future);
    // The five seconds allow for the time between writing the files and reading the clock, and for
    // times rounded to whole seconds.
    EXPECT_NEAR(static_cast<double>(fresh->created), static_cast<double>(clock), 5);
    EXPECT_NEAR(static_cast<double>(fresh->modified), static_cast<double>(clock), 5);
    EXPECT_NEAR(static_cast<double>(hour->modified), static_cast<double>(clock - 3600), 5);
    // Local calendar read as UTC: within a day of the UTC value.
    const std::int64_t utc_2040 = 2208988800;
    // The distance from UTC is less than a day everywhere, so this holds in any time zone, while a
    // value cut to 32 bits would be off by far more.
    EXPECT_NEAR(static_cast<double>(future->modified), static_cast<double>(utc_2040), 86400);
}

TEST(FolderListing, AMissingFolderCannotBeListed) {
    TempFolder dir;
    // Starts with an entry in it to show that a failed listing empties the vector as well, so a
    // caller cannot go on with the entries of an earlier folder.
    std::vector<FolderEntry> entries{{u"stale", false, 1, 1}};
    EXPECT_FALSE(host::list_folder(dir / u"missing" + host::separator(), u"*.zip", entries));
    EXPECT_TRUE(entries.empty());
    // An existing folder with no match is a success with nothing in it. The return value is what
    // tells it from a folder that could not be read.
    EXPECT_TRUE(host::list_folder(dir.folder(), u"*.zip", entries));
    EXPECT_TRUE(entries.empty());
}

// Runs with the real services, since none are passed. report.docx has just been written and is
// fresh, so the first attempt takes it; ~$report.docx is written after it and would win by date if
// it were not a lock file.
TEST(FindNewestFile, ScansTheFolderPartOfTheSourcePath) {
    TempFolder dir;
    test_support::write_file(dir / u"report.docx", "x");
    test_support::write_file(dir / u"~$report.docx", "x");
    // No final separator: the last component is dropped.
    const std::u16string source_path = dir / u"not-scanned";
    test_support::LineLog log;
    EXPECT_EQ(intake::find_newest_file(intake::word_scan_rule(), source_path, false, log),
              u"report.docx");
    EXPECT_FALSE(log.failed());
    EXPECT_EQ(log.lines, std::vector<std::u16string>{u"...scanning " + source_path + u"..."});
}

}  // namespace

namespace {

// Which folder a folder source (-gdocs, -word, -doc) stands for. A folder
// written without its final separator is that folder: scanning its parent
// would find no export and advise the wrong folder.
TEST(FolderOfSource, AnExistingFolderIsThatFolderWithOrWithoutItsSeparator) {
    using host::FileKind;
    // What is at the path decides the result, and it is passed in, so the rows need no disk. The
    // separator is passed in too, which lets Windows paths be tested on every platform. A slash
    // already in the path is accepted and kept, but a separator that has to be added is the given
    // one: C:/exports becomes C:/exports\. With neither a separator nor a folder there, as for
    // Doc.zip, the result is empty.
    const struct {
        const char16_t* path;
        FileKind at_path;
        const char16_t* folder;
    } cases[] = {
        {u"C:\\Users\\ann\\Downloads\\", FileKind::folder, u"C:\\Users\\ann\\Downloads\\"},
        {u"C:\\Users\\ann\\Downloads", FileKind::folder, u"C:\\Users\\ann\\Downloads\\"},
        {u"C:/exports", FileKind::folder, u"C:/exports\\"},
        {u"Downloads", FileKind::folder, u"Downloads\\"},
        // A file stands for its folder; so does a name that is not there.
        {u"C:\\exports\\Doc.zip", FileKind::file, u"C:\\exports\\"},
        {u"C:\\exports\\gone", FileKind::missing, u"C:\\exports\\"},
        {u"C:\\exports\\gone\\", FileKind::missing, u"C:\\exports\\gone\\"},
        {u"Doc.zip", FileKind::file, u""},
        {u"", FileKind::missing, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intake::folder_of_source(c.path, c.at_path, u'\\'), c.folder)
            << util::to_utf8(c.path);
    }
}

// The folder and document a -doc path names. A folder written without its
// separator once made the document's name a substring past the path's end.
TEST(FolderOfSource, DocumentOfSourceSplitsEveryPathItIsGiven) {
    using host::FileKind;
    const struct {
        const char16_t* path;
        FileKind at_path;
        const char16_t* folder;
        const char16_t* name;
    } cases[] = {
        {u"d:\\novel\\", FileKind::folder, u"d:\\novel\\", u""},
        {u"d:\\novel", FileKind::folder, u"d:\\novel\\", u""},
        {u"d/novel", FileKind::folder, u"d/novel\\", u""},
        {u"d:\\novel\\draft.odt", FileKind::file, u"d:\\novel\\", u"draft.odt"},
        {u"d:\\novel\\gone.odt", FileKind::missing, u"d:\\novel\\", u"gone.odt"},
        {u"C:\\", FileKind::folder, u"C:\\", u""},
        {u"\\\\server\\share", FileKind::folder, u"\\\\server\\share\\", u""},
        {u"\\\\server\\share\\draft.odt", FileKind::file, u"\\\\server\\share\\", u"draft.odt"},
        {u"draft.odt", FileKind::file, u"", u"draft.odt"},
        {u"", FileKind::missing, u"", u""},
    };
    for (const auto& c : cases) {
        const intake::SourceFile split = intake::document_of_source(c.path, c.at_path, u'\\');
        EXPECT_EQ(split.folder, c.folder) << util::to_utf8(c.path);
        EXPECT_EQ(split.name, c.name) << util::to_utf8(c.path);
    }
}

// The same rule with the kind of file looked up on a real disk: Downloads exists as a folder and
// stands for itself, while Doc.zip is a file and stands for the folder it is in.
TEST(FolderOfSource, WorkFolderAsksTheDisk) {
    TempFolder dir;
    test_support::write_file(dir / u"Doc.zip", "x");
    const std::u16string sub = dir / u"Downloads";
    std::filesystem::create_directory(std::filesystem::path(sub));
    for (const intake::SourceKind kind :
         {intake::SourceKind::gdocs, intake::SourceKind::word, intake::SourceKind::doc}) {
        EXPECT_EQ(intake::work_folder(kind, sub), sub + host::separator());
        EXPECT_EQ(intake::work_folder(kind, dir / u"Doc.zip"), dir.folder());
    }
    // A page's folder is always where the page is.
    EXPECT_EQ(intake::work_folder(intake::SourceKind::html, sub), dir.folder());
}

}  // namespace
