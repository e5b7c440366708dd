// The newest-file scan: which ".zip", ".docx" or other document in the
// source folder to take.
//
// The decisions are pure functions over listings (scan_attempt,
// scan_verdict); scan_folder feeds them listings and waits through the
// services it is given, so the whole scan is tested without a folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "util/reporter.h"

namespace intake {

enum class TimeKind { created, modified };

// What differs between the gdocs and the word use of the scan.
struct ScanRule {
    std::vector<std::u16string> patterns;  // {"*.zip"}, {"*.docx"}, ...
    TimeKind time_kind;                    // which file time is compared
    // Pass over the lock files that word processors keep beside an open
    // document: Word's "~$..." and LibreOffice's ".~lock....#".
    bool skip_lock_files;
    std::u16string no_file_message;  // said when nothing matched
};

constexpr std::int64_t freshness_seconds = 20;

// How long the scan looks for a fresh file, in milliseconds from its start
// on a clock that only goes forward, with a listing at least every
// scan_pause_ms: nine pauses of half a second unless -scanwait asks for
// another time.
constexpr int scan_pause_ms = 500;
constexpr int default_scan_wait_ms = 4500;
constexpr int shortest_scan_wait_ms = 1000;
constexpr int longest_scan_wait_ms = 120000;
// While a download is on its way the scan goes on for up to 60 seconds in
// all (or the time asked for, when that is longer): a long manuscript's
// export takes a while to arrive.
constexpr int default_download_wait_ms = 60000;

struct ScanBudget {
    int wait_ms = default_scan_wait_ms;  // without a download on its way
    int download_wait_ms = default_download_wait_ms;
    int pause_ms = scan_pause_ms;  // the longest single wait
};
ScanBudget scan_budget(int scan_wait_ms);

// The milliseconds of a -scanwait value: whole or decimal seconds ("8",
// "4.5"), from shortest_scan_wait_ms to longest_scan_wait_ms; -1 for
// anything else. Digits past the milliseconds do not count.
int scan_wait_ms_from(const std::u16string& text);

// A partial download's size as one attempt saw it.
struct PartialSize {
    std::u16string name;
    std::uint64_t size = 0;
};

// Carried across all attempts of one scan, never reset between them.
struct ScanState {
    std::u16string newest_name;
    std::int64_t newest_date = 0;
    std::int64_t threshold = 0;  // clock at the start minus 20 seconds
    // A partial download written since this (the clock at the attempt
    // minus 20 seconds) is on its way.
    std::int64_t recent_since = 0;
    // The partial downloads and empty files of the last attempt: one that
    // grew since is on its way, whatever its time says.
    std::vector<PartialSize> partial_sizes;
    // A download that the last attempt saw on its way; empty when none.
    std::u16string downloading;
};

ScanState start_scan(std::int64_t clock_now);

// Whether `name` is a file a browser writes while it downloads: Firefox's
// "<name>.part", Chromium's "<name>.crdownload" or "Unconfirmed 123.crdownload".
bool is_partial_download(const std::u16string& name);

// Folds one listing into the state; true when the newest file is fresh
// enough to stop scanning. The listing holds the files of the rule's
// pattern and the partial downloads of the folder. A partial download is
// on its way when it was written since `recent_since` or grew since the
// last attempt; then `downloading` names it, or the file of its name
// beside it, which is passed over. An empty file is passed over too, and
// counts as on its way when it was written lately or its partner is. A
// partial download that is neither (a cancelled download's) holds nothing
// up: the file of its name, when it is not empty, is taken as any other.
bool scan_attempt(ScanState& state, const std::vector<host::FolderEntry>& listing,
                  const ScanRule& rule);

enum class ScanVerdict { found, no_file, too_old, still_downloading };
ScanVerdict scan_verdict(const ScanState& state, bool anytime);

// How the scan waits between its listings.
struct ScanTiming {
    int scan_wait_ms = default_scan_wait_ms;
    // Wake at a change in the folder; without, every wait is a plain pause.
    bool folder_events = true;
};

// One listing for an attempt: the files of the rule's patterns in `folder`
// and the partial downloads beside them. False when the folder could not be
// listed (the listing then holds only what partial downloads were found).
bool list_for_scan(const std::u16string& folder, const ScanRule& rule,
                   std::vector<host::FolderEntry>& listing);

// Whether the file itself is asked about an entry (host::file_entry): a
// partial download or an empty file, whose size and time a listing may
// show as they were when the download began.
bool worth_a_closer_look(const host::FolderEntry& entry);

// What the scan needs from the platform; tests put their own in.
struct ScanServices {
    std::int64_t (*clock_seconds)();
    bool (*list)(const std::u16string& folder, const ScanRule& rule,
                 std::vector<host::FolderEntry>& listing);
    // The watch on the folder, and a wait that a change in it may end early
    // (see "Waiting for changes" in host.h); the scan's time is measured on
    // `now_ms`, a clock that only goes forward.
    host::FolderWatch (*watch_folder)(const std::u16string& folder);
    bool (*wait)(host::FolderWatch watch, int milliseconds);
    void (*stop_watching_folder)(host::FolderWatch watch);
    std::int64_t (*now_ms)();
    // What a file says of itself (host::file_entry).
    std::optional<host::FolderEntry> (*file_entry)(const std::u16string& path);
};
inline constexpr ScanServices host_scan{
    .clock_seconds = host::clock_seconds,
    .list = list_for_scan,
    .watch_folder = host::watch_folder,
    .wait = host::wait_for_folder_change,
    .stop_watching_folder = host::stop_watching_folder,
    .now_ms = host::monotonic_ms,
    .file_entry = host::file_entry,
};

// A single attempt on the folder part of `source_path`, no waiting: what the
// scan would find right now (the dry run).
ScanState scan_once(const ScanRule& rule, const std::u16string& source_path,
                    const ScanServices& services = host_scan);

// The attempts on `folder`, until a fresh file turns up or the time is up:
// the budget's time from the scan's start, or while a download is on its
// way its longer one. As the scan has always done, a listing that finds
// nothing fresh is followed by a wait also when that wait uses up the time
// and no listing comes after it.
ScanState scan_folder(const ScanRule& rule, const std::u16string& folder, const ScanTiming& timing,
                      const ScanServices& services = host_scan);

// The scan of the folder part of `source_path`. Returns the bare name of
// the chosen file; on failure reports why (a failure) and returns an empty
// name.
std::u16string find_newest_file(const ScanRule& rule, const std::u16string& source_path,
                                bool anytime, util::Reporter& report, const ScanTiming& timing = {},
                                const ScanServices& services = host_scan);

// A file a folder source takes: its folder (with the final separator) and
// its bare name; the name is empty when the scan found none (and said why).
struct SourceFile {
    std::u16string folder;
    std::u16string name;
    std::u16string path() const { return folder + name; }
};
// The newest file of the rule in the folder part of `folder`, as the scan
// finds it (find_newest_file).
SourceFile newest_in_folder(const ScanRule& rule, const std::u16string& folder, bool anytime,
                            const ScanTiming& timing, util::Reporter& report);

// The uses: Google Docs exports, Word documents, and every document kind
// that pandoc reads for voxtrim (docx, odt, rtf, md, markdown, epub).
ScanRule gdocs_scan_rule();
ScanRule word_scan_rule();
ScanRule document_scan_rule();

// Whether a name is a lock file of a word processor.
bool is_lock_file(const std::u16string& name);

}  // namespace intake
