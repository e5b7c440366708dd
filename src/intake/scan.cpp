#include "intake/scan.h"

#include <algorithm>

#include "util/text.h"

namespace intake {

ScanState start_scan(std::int64_t clock_now) {
    ScanState state;
    state.threshold = clock_now - freshness_seconds;
    return state;
}

namespace {

constexpr std::u16string_view partial_endings[] = {u".part", u".crdownload"};

bool ends_with_ignoring_case(const std::u16string& name, std::u16string_view ending) {
    if (name.size() < ending.size()) return false;
    const std::u16string_view tail = std::u16string_view(name).substr(name.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(), [](char16_t a, char16_t b) {
        return (a >= u'A' && a <= u'Z' ? a - u'A' + u'a' : a) == b;
    });
}

// The partial download of `entry`'s name ("Doc.zip.part" for "Doc.zip"),
// if the listing holds one. Browsers add the ending to the name as it is.
const host::FolderEntry* partner_of(const host::FolderEntry& entry,
                                    const std::vector<host::FolderEntry>& listing) {
    for (const host::FolderEntry& other : listing) {
        if (!other.name.starts_with(entry.name)) continue;
        const std::u16string_view rest = std::u16string_view(other.name).substr(entry.name.size());
        for (std::u16string_view ending : partial_endings) {
            if (rest.size() == ending.size() && ends_with_ignoring_case(other.name, ending)) {
                return &other;
            }
        }
    }
    return nullptr;
}

}  // namespace

bool is_partial_download(const std::u16string& name) {
    for (std::u16string_view ending : partial_endings) {
        if (ends_with_ignoring_case(name, ending)) return true;
    }
    return false;
}

bool scan_attempt(ScanState& state, const std::vector<host::FolderEntry>& listing,
                  const ScanRule& rule) {
    state.downloading.clear();
    for (const host::FolderEntry& entry : listing) {
        if (entry.is_folder) continue;
        const bool partial = is_partial_download(entry.name);
        // A partial download written to lately: a file is on its way, even
        // when its final name is not known yet.
        if (partial && entry.modified >= state.threshold && state.downloading.empty()) {
            state.downloading = entry.name;
        }
        if (partial || (rule.skip_tilde_dollar && entry.name.starts_with(u"~$"))) continue;
        const std::int64_t date =
            rule.time_kind == TimeKind::created ? entry.created : entry.modified;
        const host::FolderEntry* partner = entry.size == 0 ? &entry : partner_of(entry, listing);
        if (partner) {
            if (date >= state.threshold || partner->modified >= state.threshold) {
                state.downloading = entry.name;
            }
            continue;
        }
        // Equal dates keep the first one listed.
        if (date > state.newest_date) {
            state.newest_name = entry.name;
            state.newest_date = date;
        }
    }
    return !state.newest_name.empty() && state.newest_date >= state.threshold;
}

ScanVerdict scan_verdict(const ScanState& state, bool anytime) {
    const bool fresh = !state.newest_name.empty() && state.newest_date >= state.threshold;
    if (!fresh && !state.downloading.empty()) return ScanVerdict::still_downloading;
    if (state.newest_name.empty()) return ScanVerdict::no_file;
    if (!anytime && state.newest_date < state.threshold) return ScanVerdict::too_old;
    return ScanVerdict::found;
}

bool list_for_scan(const std::u16string& folder, const ScanRule& rule,
                   std::vector<host::FolderEntry>& listing) {
    std::vector<host::FolderEntry> partials;
    const bool listed = host::list_folder(folder, rule.pattern, listing);
    // A folder that cannot be listed just makes this attempt empty.
    if (!listed) listing.clear();
    for (const char16_t* partial : {u"*.part", u"*.crdownload"}) {
        if (host::list_folder(folder, partial, partials)) {
            listing.insert(listing.end(), partials.begin(), partials.end());
        }
    }
    return listed;
}

ScanState scan_once(const ScanRule& rule, const std::u16string& source_path) {
    ScanState scan = start_scan(host::clock_seconds());
    std::vector<host::FolderEntry> listing;
    list_for_scan(util::folder_part(source_path), rule, listing);
    scan_attempt(scan, listing, rule);
    return scan;
}

std::u16string find_newest_file(const ScanRule& rule, const std::u16string& source_path,
                                bool anytime, util::Reporter& report) {
    report.say(u"...scanning " + source_path + u"...");
    const std::u16string folder = util::folder_part(source_path);
    ScanState scan = start_scan(host::clock_seconds());
    std::vector<host::FolderEntry> listing;
    run_scan_attempts(
        scan, rule,
        [&]() -> const std::vector<host::FolderEntry>& {
            list_for_scan(folder, rule, listing);
            return listing;
        },
        [] { host::delay(scan_pause_ms); });
    switch (scan_verdict(scan, anytime)) {
    case ScanVerdict::found:
        return scan.newest_name;
    case ScanVerdict::no_file:
        report.fail(rule.no_file_message);
        break;
    case ScanVerdict::too_old:
        report.fail(u"...file " + scan.newest_name + u" too old!");
        break;
    case ScanVerdict::still_downloading:
        report.fail(u"...file " + scan.downloading + u" is still being downloaded!");
        break;
    }
    return {};
}

ScanRule gdocs_scan_rule() {
    return {u"*.zip", TimeKind::created, false, u"...no .zip file found!"};
}

ScanRule word_scan_rule() {
    return {u"*.docx", TimeKind::modified, true, u"...no .docx file found!"};
}

}  // namespace intake
