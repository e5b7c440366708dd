#include <gtest/gtest.h>

#include <vector>

#include "handoff/hand_off.h"
#include "util/text.h"

namespace {

using handoff::Desktop;
using handoff::DesktopWindow;

// A visible window of the program that the hand-off starts ("browser").
DesktopWindow shown(host::WindowHandle window, std::u16string title,
                    std::u16string program = u"browser") {
    return {window, std::move(title), std::move(program), true};
}

const Desktop kNone;
const Desktop kStale = {shown(7, u"voxtrim.html - Browser")};
const Desktop kStaleRetitled = {shown(7, u"voxtrim.html and 1 more page - Browser")};
const Desktop kFreshOverStale = {shown(9, u"voxtrim.html - Browser"),
                                 shown(7, u"voxtrim.html - Browser")};
constexpr host::ProcessHandle kHeld = 42;

// The desktop the hand-off sees, and what it asked of the platform.
struct Fake {
    host::ProgramRun start{true, {}};
    // What each look at the desktop shows: the first is the one before the
    // start; the last one stays.
    std::vector<Desktop> desktops = {kNone};
    std::u16string page_title;
    // What the started program runs at each look; "" once it has ended.
    std::vector<std::u16string> running;
    // The titles the settle wait reads in turn; the last one stays.
    std::vector<std::u16string> titles = {u"voxtrim.html - Browser"};
    host::Elevation ours = host::Elevation::not_elevated;
    host::Elevation browsers = host::Elevation::not_elevated;
    bool comes_to_front = true;
    bool key_goes_out = true;
    bool watch_works = true;
    std::vector<int> woken_after;
    // How long a wait really lasts: what it asked for, or (Windows without a
    // finer timer) up to the next tick of this many microseconds.
    std::int64_t tick_us = 0;
    std::int64_t clock_us = 0;  // the monotonic clock the hand-off reads

    std::u16string program;
    std::vector<host::ProgramArgument> arguments;
    std::u16string working_folder;
    bool wait = true;
    int starts = 0;
    std::vector<int> pauses;
    int watches = 0;
    int watch_stops = 0;
    int looks = 0;
    std::vector<std::u16string> looked_for;  // the page title each look had
    std::vector<std::u16string> pages_read;
    std::size_t running_reads = 0;
    std::vector<host::ProcessHandle> let_go;
    std::size_t title_reads = 0;
    std::vector<host::WindowHandle> brought;
    int keys = 0;
};
Fake g;

host::ProgramRun fake_run(const std::u16string& program,
                          const std::vector<host::ProgramArgument>& arguments,
                          const std::u16string& working_folder, bool wait) {
    g.program = program;
    g.arguments = arguments;
    g.working_folder = working_folder;
    g.wait = wait;
    ++g.starts;
    host::ProgramRun run = g.start;
    if (run.started && !g.running.empty()) run.process = kHeld;
    return run;
}
// Each wait runs its course unless `woken_after` says that a window changes
// this many ms into the next wait; the clock moves on by what it took.
bool fake_wait(int ms) {
    g.pauses.push_back(ms);
    int took = ms;
    if (!g.woken_after.empty()) {
        took = std::min(ms, g.woken_after.front());
        g.woken_after.erase(g.woken_after.begin());
    }
    std::int64_t us = std::int64_t{took} * 1000;
    if (g.tick_us > 0) us = std::max<std::int64_t>(1, (us + g.tick_us - 1) / g.tick_us) * g.tick_us;
    g.clock_us += us;
    return took < ms;
}
std::int64_t fake_now() { return g.clock_us / 1000; }
bool fake_watch() {
    ++g.watches;
    return g.watch_works;
}
void fake_stop_watching() { ++g.watch_stops; }
Desktop fake_desktop(const std::u16string& page_title) {
    g.looked_for.push_back(page_title);
    const std::size_t at = static_cast<std::size_t>(g.looks++);
    return g.desktops[std::min(at, g.desktops.size() - 1)];
}
std::u16string fake_page_title(const std::u16string& page) {
    g.pages_read.push_back(page);
    return g.page_title;
}
std::u16string fake_running(host::ProcessHandle process) {
    EXPECT_EQ(process, kHeld);
    return g.running[std::min(g.running_reads++, g.running.size() - 1)];
}
void fake_let_go(host::ProcessHandle process) { g.let_go.push_back(process); }
host::Elevation fake_own_elevation() { return g.ours; }
host::Elevation fake_window_elevation(host::WindowHandle) { return g.browsers; }
std::u16string fake_title(host::WindowHandle) {
    return g.titles[std::min(g.title_reads++, g.titles.size() - 1)];
}
bool fake_front(host::WindowHandle window) {
    g.brought.push_back(window);
    return g.comes_to_front;
}
bool fake_key() {
    ++g.keys;
    return g.key_goes_out;
}
constexpr handoff::HandOffServices kFake{
    .run_program = fake_run,
    .watch_windows = fake_watch,
    .wait = fake_wait,
    .now_ms = fake_now,
    .stop_watching_windows = fake_stop_watching,
    .desktop = fake_desktop,
    .title = fake_title,
    .page_title = fake_page_title,
    .running_program = fake_running,
    .let_go = fake_let_go,
    .own_elevation = fake_own_elevation,
    .window_elevation = fake_window_elevation,
    .bring_to_front = fake_front,
    .press_read_aloud_key = fake_key,
    // No `windows`: the hand-off sees the desktop through `desktop` and
    // `title` alone.
};

struct HandedOff {
    handoff::HandOffOutcome outcome;
    util::LineLog log;
};

HandedOff hand_off(Fake fake, bool read_aloud = false,
                   const std::u16string& work_file = host::current_folder() + u"voxtrim.html",
                   bool window_events = true) {
    g = std::move(fake);
    HandedOff h;
    h.outcome =
        handoff::hand_off_to_edge({u"browser", work_file, read_aloud, window_events}, h.log, kFake);
    return h;
}

// The desktop before the start, then `polls` looks that show `early`, then
// `late` for good.
std::vector<Desktop> desktops(const Desktop& before, const Desktop& early, int polls,
                              const Desktop& late) {
    std::vector<Desktop> list = {before};
    list.insert(list.end(), static_cast<std::size_t>(polls), early);
    list.push_back(late);
    return list;
}

std::vector<int> repeated(int count, int ms) {
    return std::vector<int>(static_cast<std::size_t>(count), ms);
}

TEST(HandOffToEdge, PollsUntilANewOrRetitledWindowIsSeen) {
    struct Case {
        const char* what;
        std::vector<Desktop> desktops;
        int polls;
        bool found;
    };
    const Case cases[] = {
        {"new at once", desktops(kNone, kNone, 0, kStale), 1, true},
        {"new at the third poll", desktops(kNone, kNone, 2, kStale), 3, true},
        {"new at the fifth poll", desktops(kNone, kNone, 4, kStale), 5, true},
        {"too late", desktops(kNone, kNone, 5, kStale), 5, false},
        {"never", {kNone}, 5, false},
        {"earlier page retitled at the third poll", desktops(kStale, kStale, 2, kStaleRetitled), 3,
         true},
        {"new window over the earlier page", desktops(kStale, kStale, 1, kFreshOverStale), 2, true},
        // Some browsers open the tab in the old window and leave its title.
        {"earlier page unchanged: the last poll", {kStale}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fake fake;
        fake.desktops = c.desktops;
        const HandedOff h = hand_off(fake);
        EXPECT_EQ(g.looks, 1 + c.polls);
        EXPECT_EQ(g.pauses, repeated(c.polls, 1000));
        EXPECT_EQ(h.outcome.window_found, c.found);
        EXPECT_EQ(h.outcome.succeeded, c.found);
        EXPECT_EQ(h.log.failed(), !c.found);
        const std::vector<std::u16string> lines = {
            u"...launching Edge...", c.found ? u"...done" : u"...Edge window not found!"};
        EXPECT_EQ(h.log.lines, lines);
        EXPECT_TRUE(g.brought.empty());
        EXPECT_EQ(g.keys, 0);
    }
}

// A window that is created, shown or retitled ends the wait for the next
// look early; the five seconds stay five seconds of waiting.
TEST(HandOffToEdge, WindowEventsBringTheLooksForward) {
    struct Case {
        const char* what;
        std::vector<Desktop> desktops;
        std::vector<int> woken_after;
        bool found;
        std::vector<int> asked;
    };
    std::vector<int> every_300 = repeated(17, 300);
    std::vector<int> to_the_end = repeated(14, 1000);
    to_the_end.insert(to_the_end.end(), {800, 500, 200});
    const Case cases[] = {
        {"new at the second event",
         desktops(kNone, kNone, 1, kStale),
         {300, 200},
         true,
         {1000, 1000}},
        {"events without a new window: not found after five seconds",
         {kNone},
         every_300,
         false,
         to_the_end},
        {"the earlier page unchanged: still only at the end",
         {kStale},
         every_300,
         true,
         to_the_end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fake fake;
        fake.desktops = c.desktops;
        fake.woken_after = c.woken_after;
        const HandedOff h = hand_off(fake);
        EXPECT_EQ(h.outcome.window_found, c.found);
        EXPECT_EQ(g.pauses, c.asked);
        EXPECT_EQ(g.looks, 1 + static_cast<int>(c.asked.size()));
    }
}

// Unrelated window events while the title settles: each wait counts only
// what it took, so the title must still stay the same for 300 ms.
TEST(HandOffToEdge, TheSteadyTitleWaitCountsWhatEachWaitTook) {
    Fake fake;
    fake.desktops = {kNone, kStale};
    fake.woken_after = repeated(1 + 30, 10);
    const HandedOff h = hand_off(fake, true);
    EXPECT_TRUE(h.outcome.succeeded);
    EXPECT_EQ(g.title_reads, 30u);
    EXPECT_EQ(g.keys, 1);
}

// The desktop is watched from before the first look to the end, once, in
// every outcome; not at all without window events, and not stopped when it
// could not be had.
TEST(HandOffToEdge, TheWatchSpansTheWholeHandOff) {
    struct Case {
        const char* what;
        bool window_events, watch_works, starts, found;
        int watches, stops;
    };
    const Case cases[] = {
        {"found", true, true, true, true, 1, 1},
        {"not found", true, true, true, false, 1, 1},
        {"the start failed", true, true, false, false, 1, 1},
        {"no events on this desktop", true, false, true, true, 1, 0},
        {"events turned off", false, true, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fake fake;
        fake.watch_works = c.watch_works;
        if (!c.starts) fake.start = {false, u"Permission denied"};
        fake.desktops = c.found ? std::vector<Desktop>{kNone, kStale} : std::vector<Desktop>{kNone};
        const HandedOff h =
            hand_off(fake, true, host::current_folder() + u"voxtrim.html", c.window_events);
        EXPECT_EQ(h.outcome.succeeded, c.found);
        EXPECT_EQ(g.watches, c.watches);
        EXPECT_EQ(g.watch_stops, c.stops);
    }
}

// Windows ends each wait at a timer tick, 15.6 ms apart: a wait of 10 ms
// lasts 15.6. The budgets are measured on the clock, so that five seconds
// stay five seconds, and the title's 300 ms stay 300 ms.
TEST(HandOffToEdge, BudgetsAreTimeOnTheClockNotTheWaitsAskedFor) {
    constexpr std::int64_t tick_us = 15600;
    struct Case {
        const char* what;
        bool read_aloud;
        std::vector<std::u16string> running;  // the started program, look by look
        std::vector<Desktop> desktops;
        std::int64_t from_ms, to_ms;  // when the hand-off ends, on the clock
    };
    const Case cases[] = {
        // The browser runs all along: looks at it every 10 ms.
        {"no window while the browser runs", false, {u"browser"}, {kNone}, 5000, 5016},
        {"no window, the browser gone at once", false, {u""}, {kNone}, 5000, 5016},
        {"no window, -readaloud's quick looks", true, {u"browser"}, {kNone}, 5000, 5016},
        // Found at the first look, after 100 ms (109.2), then 300 ms of the
        // same title, looked at every 50 ms (62.4): 312 ms, not 374.
        {"the title settles in 300 ms", true, {u""}, {kNone, kStale}, 100 + 300, 110 + 312},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fake fake;
        fake.tick_us = tick_us;
        fake.running = c.running;
        fake.desktops = c.desktops;
        hand_off(fake, c.read_aloud);
        const std::int64_t ended = g.clock_us / 1000;
        EXPECT_GE(ended, c.from_ms);
        EXPECT_LE(ended, c.to_ms);
    }
}

TEST(HandOffToEdge, AStartThatFailsIsReportedWithoutPolls) {
    Fake fake;
    fake.start = {false, u"Permission denied"};
    fake.desktops = {kStale};
    const HandedOff h = hand_off(fake, true);
    EXPECT_FALSE(h.outcome.window_found);
    EXPECT_FALSE(h.outcome.succeeded);
    EXPECT_TRUE(h.log.failed());
    EXPECT_TRUE(g.pauses.empty());
    EXPECT_EQ(g.looks, 1);  // the look before the start only
    EXPECT_EQ(h.log.lines,
              (std::vector<std::u16string>{u"...launching Edge...",
                                           u"...could not start browser: Permission denied!"}));
}

TEST(HandOffToEdge, ReadAloudPressesTheKeyInTheNewWindowOnceItsTitleSettles) {
    Fake fake;
    fake.desktops = desktops(kStale, kStale, 3, kFreshOverStale);
    // Still loading at the first look, then back to the page's title.
    fake.titles = {u"Loading - Browser", u"voxtrim.html - Browser"};
    const HandedOff h = hand_off(fake, true);
    EXPECT_TRUE(h.outcome.succeeded);
    EXPECT_EQ(h.log.lines, (std::vector<std::u16string>{u"...launching Edge...",
                                                        u"...read-aloud key sent", u"...done"}));
    // Four quick polls, then looks at the title: two changes, then 300 ms
    // of the same title.
    std::vector<int> pauses = repeated(4, 100);
    const std::vector<int> title_looks = repeated(2 + 300 / 50, 50);
    pauses.insert(pauses.end(), title_looks.begin(), title_looks.end());
    EXPECT_EQ(g.pauses, pauses);
    EXPECT_EQ(g.brought, std::vector<host::WindowHandle>{9});
    EXPECT_EQ(g.keys, 1);
}

TEST(HandOffToEdge, ReadAloudGoesOnAfterTwoSecondsOfChangingTitles) {
    Fake fake;
    fake.desktops = {kNone, kStale};
    fake.titles.clear();
    for (int i = 0; i < 50; ++i) {
        fake.titles.push_back(u"voxtrim a");
        fake.titles.push_back(u"voxtrim b");
    }
    const HandedOff h = hand_off(fake, true);
    EXPECT_TRUE(h.outcome.succeeded);
    EXPECT_EQ(g.title_reads, static_cast<std::size_t>(2000 / 50));
    EXPECT_EQ(g.keys, 1);
}

TEST(HandOffToEdge, ReadAloudFailuresAreReported) {
    using host::Elevation;
    struct Case {
        Elevation browsers, ours;
        bool comes_to_front, key_goes_out;
        std::size_t brought;
        int keys;
        const char16_t* last_line;
    };
    const Case cases[] = {
        {Elevation::not_elevated, Elevation::not_elevated, false, true, 1, 0,
         u"...could not bring the Edge window to the front!"},
        {Elevation::not_elevated, Elevation::not_elevated, true, false, 1, 1,
         u"...could not send the read-aloud key!"},
        // Windows would take the keys and drop them without a word.
        {Elevation::elevated, Elevation::not_elevated, true, true, 0, 0,
         u"...cannot send keys to a browser that runs as administrator!"},
        {Elevation::unknown, Elevation::not_elevated, true, true, 0, 0,
         u"...cannot send keys to a browser that runs as administrator!"},
    };
    for (const Case& c : cases) {
        Fake fake;
        fake.desktops = {kNone, kStale};
        fake.browsers = c.browsers;
        fake.ours = c.ours;
        fake.comes_to_front = c.comes_to_front;
        fake.key_goes_out = c.key_goes_out;
        const HandedOff h = hand_off(fake, true);
        EXPECT_TRUE(h.outcome.window_found);
        EXPECT_FALSE(h.outcome.succeeded);
        EXPECT_TRUE(h.log.failed());
        EXPECT_EQ(g.brought.size(), c.brought);
        EXPECT_EQ(g.keys, c.keys);
        EXPECT_EQ(h.log.lines, (std::vector<std::u16string>{u"...launching Edge...", c.last_line}));
    }
}

TEST(KeysCannotReach, ABrowserRunningAsAdministratorFromAVoxtrimThatDoesNot) {
    using host::Elevation;
    const struct {
        Elevation window, ours;
        bool blocked;
    } cases[] = {
        {Elevation::not_elevated, Elevation::not_elevated, false},
        {Elevation::elevated, Elevation::not_elevated, true},
        {Elevation::unknown, Elevation::not_elevated, true},
        {Elevation::elevated, Elevation::unknown, true},
        {Elevation::not_elevated, Elevation::unknown, false},
        {Elevation::elevated, Elevation::elevated, false},
        {Elevation::unknown, Elevation::elevated, false},
        {Elevation::not_elevated, Elevation::elevated, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(handoff::keys_cannot_reach(c.window, c.ours), c.blocked)
            << static_cast<int>(c.window) << " " << static_cast<int>(c.ours);
    }
}

TEST(HandOffToEdge, ReadAloudPollsTenTimesASecondForFiveSeconds) {
    Fake fake;
    const HandedOff h = hand_off(fake, true);
    EXPECT_FALSE(h.outcome.window_found);
    EXPECT_EQ(g.pauses, repeated(50, 100));
    EXPECT_EQ(g.keys, 0);
}

TEST(HandOffToEdge, StartsTheBrowserOnceOnTheWholePath) {
    const std::u16string folder = host::current_folder() + u"my pages" + host::separator();
    Fake fake;
    fake.desktops = {kNone, kStale};
    hand_off(fake, false, folder + u"voxtrim.html");
    EXPECT_EQ(g.starts, 1);
    EXPECT_EQ(g.program, u"browser");
    ASSERT_EQ(g.arguments.size(), 1u);
    EXPECT_EQ(g.arguments[0].text, folder + u"voxtrim.html");
    EXPECT_TRUE(g.arguments[0].quoted);
    // In the browser's own folder ("browser" has none: the current one).
    EXPECT_EQ(g.working_folder, u"");
    EXPECT_FALSE(g.wait);
}

TEST(HandOffToEdge, ARelativeWorkingFileIsMadeWhole) {
    Fake fake;
    fake.desktops = {kNone, kStale};
    hand_off(fake, false, u"voxtrim.html");
    ASSERT_EQ(g.arguments.size(), 1u);
    EXPECT_EQ(g.arguments[0].text, host::current_folder() + u"voxtrim.html");
}

// Which windows may end the wait: only the browser's, visible, showing the
// page by its file name or its title.
TEST(HandOffToEdge, OnlyAVisibleWindowOfTheBrowserShowingThePageEndsTheWait) {
    const DesktopWindow notepad = shown(4, u"voxtrim.bat - Notepad", u"notepad");
    DesktopWindow hidden = shown(9, u"voxtrim.html - Browser");
    hidden.visible = false;
    struct Case {
        const char* what;
        std::u16string page_title;
        std::vector<Desktop> desktops;
        bool found;
    };
    const Case cases[] = {
        {"an editor's window from before; the browser opens none", u"", {{notepad}}, false},
        {"a new browser window over the editor's",
         u"",
         {{notepad}, {notepad}, {shown(9, u"voxtrim.html - Browser"), notepad}},
         true},
        {"a new hidden browser window", u"", {{}, {hidden}}, false},
        {"a new browser window titled after the page",
         u"The Lighthouse Keeper",
         {{}, {shown(9, u"The Lighthouse Keeper - Browser")}},
         true},
        {"the same for a page without a title",
         u"",
         {{}, {shown(9, u"The Lighthouse Keeper - Browser")}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fake fake;
        fake.page_title = c.page_title;
        fake.desktops = c.desktops;
        const HandedOff h = hand_off(fake);
        EXPECT_EQ(h.outcome.window_found, c.found);
        EXPECT_EQ(h.log.lines.back(), c.found ? u"...done" : u"...Edge window not found!");
        // Every look had the page's title to go by.
        EXPECT_EQ(g.looked_for, std::vector<std::u16string>(g.looked_for.size(), c.page_title));
    }
}

TEST(HandOffToEdge, ThePageTitleIsReadFromAnHtmlPageOnly) {
    for (const char16_t* name : {u"voxtrim.html", u"VOXTRIM.HTM", u"voxtrim.txt"}) {
        const std::u16string page = host::current_folder() + name;
        Fake fake;
        fake.page_title = u"The Lighthouse Keeper";
        fake.desktops = {{}, {shown(9, u"The Lighthouse Keeper - Browser")}};
        const bool html = std::u16string(name) != u"voxtrim.txt";
        const HandedOff h = hand_off(fake, false, name);
        EXPECT_EQ(g.pages_read,
                  html ? std::vector<std::u16string>{page} : std::vector<std::u16string>{});
        EXPECT_EQ(h.outcome.window_found, html) << util::to_utf8(name);
    }
}

// A wrapper script execs the browser, which may hand the page to one that
// runs already and end: the pauses watch what the started program runs, and
// its windows count from then on, also after it has ended.
TEST(HandOffToEdge, TheStartedProgramIsWatchedWhileItRunsAndLetGoOnce) {
    const std::u16string chromium = u"/usr/lib/chromium/chromium";
    const Desktop earlier = {shown(7, u"voxtrim - Chromium", chromium)};
    Fake ended;
    ended.running = {u"/usr/bin/dash", chromium, u""};
    ended.desktops = {earlier};
    HandedOff h = hand_off(ended);
    // Taken at the last poll: it was there before, unchanged.
    EXPECT_TRUE(h.outcome.window_found);
    EXPECT_EQ(g.pauses, (std::vector<int>{10, 10, 980, 1000, 1000, 1000, 1000}));
    EXPECT_EQ(g.let_go, std::vector<host::ProcessHandle>{kHeld});

    Fake running;
    running.running = {chromium};
    running.desktops = {{}, {}, {shown(9, u"voxtrim - Chromium", chromium)}};
    h = hand_off(running);
    EXPECT_TRUE(h.outcome.window_found);
    EXPECT_EQ(g.pauses, repeated(2 * 1000 / 10, 10));
    EXPECT_EQ(g.let_go, std::vector<host::ProcessHandle>{kHeld});
}

}  // namespace
