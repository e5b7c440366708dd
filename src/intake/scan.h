// The newest-file scan: which ".zip" or ".docx" in the source folder to take.
//
// The decisions are pure functions over listings (scan_attempt,
// scan_verdict, run_scan_attempts), so they are tested without a folder;
// find_newest_file feeds them real listings from the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"
#include "util/reporter.h"

namespace intake {

enum class TimeKind { created, modified };

// What differs between the gdocs and the word use of the scan.
struct ScanRule {
    std::u16string pattern;          // "*.zip" or "*.docx"
    TimeKind time_kind;              // which file time is compared
    bool skip_tilde_dollar;          // pass over Word's "~$" lock files
    std::u16string no_file_message;  // said when nothing matched
};

constexpr int scan_attempts = 9;
constexpr int scan_pause_ms = 500;
constexpr std::int64_t freshness_seconds = 20;
// While a download is on its way the scan goes on for up to 60 seconds in
// all: a long manuscript's export takes a while to arrive.
constexpr int download_attempts = 120;

// Carried across all attempts of one scan, never reset between them.
struct ScanState {
    std::u16string newest_name;
    std::int64_t newest_date = 0;
    std::int64_t threshold = 0;  // clock at the start minus 20 seconds
    // A download that the last attempt saw on its way; empty when none.
    std::u16string downloading;
};

ScanState start_scan(std::int64_t clock_now);

// Whether `name` is a file a browser writes while it downloads: Firefox's
// "<name>.part", Chromium's "<name>.crdownload" or "Unconfirmed 123.crdownload".
bool is_partial_download(const std::u16string& name);

// Folds one listing into the state; true when the newest file is fresh
// enough to stop scanning. The listing holds the files of the rule's
// pattern and the partial downloads of the folder. A file that is empty,
// or has a partial download of its name beside it, is still on its way and
// passed over; when it, or any other partial download, is fresh,
// `downloading` names it.
bool scan_attempt(ScanState& state, const std::vector<host::FolderEntry>& listing,
                  const ScanRule& rule);

enum class ScanVerdict { found, no_file, too_old, still_downloading };
ScanVerdict scan_verdict(const ScanState& state, bool anytime);

// The attempts: `list()` returns one listing, `pause()` waits between
// attempts (also after the last one that failed, as the scan has always
// done). Nine of them, or while a download is on its way up to
// download_attempts.
template <typename List, typename Pause>
void run_scan_attempts(ScanState& state, const ScanRule& rule, List list, Pause pause) {
    for (int attempt = 0;
         attempt < scan_attempts || (!state.downloading.empty() && attempt < download_attempts);
         ++attempt) {
        if (scan_attempt(state, list(), rule)) return;
        pause();
    }
}

// One listing for an attempt: the files of the rule's pattern in `folder`
// and the partial downloads beside them. False when the folder could not be
// listed (the listing then holds only what partial downloads were found).
bool list_for_scan(const std::u16string& folder, const ScanRule& rule,
                   std::vector<host::FolderEntry>& listing);

// A single attempt on the folder part of `source_path`, no waiting: what the
// scan would find right now (the dry run).
ScanState scan_once(const ScanRule& rule, const std::u16string& source_path);

// The scan of the folder part of `source_path`. Returns the bare name of
// the chosen file; on failure reports why (a failure) and returns an empty
// name.
std::u16string find_newest_file(const ScanRule& rule, const std::u16string& source_path,
                                bool anytime, util::Reporter& report);

// The two uses.
ScanRule gdocs_scan_rule();
ScanRule word_scan_rule();

}  // namespace intake
