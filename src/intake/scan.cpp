#include "intake/scan.h"

#include "util/text.h"

namespace intake {

ScanState start_scan(std::int64_t clock_now) {
    ScanState state;
    state.threshold = clock_now - freshness_seconds;
    return state;
}

bool scan_attempt(ScanState& state, const std::vector<host::FolderEntry>& listing,
                  const ScanRule& rule) {
    for (const host::FolderEntry& entry : listing) {
        if (entry.is_folder) continue;
        if (rule.skip_tilde_dollar && entry.name.starts_with(u"~$")) continue;
        const std::int64_t date =
            rule.time_kind == TimeKind::created ? entry.created : entry.modified;
        // Equal dates keep the first one listed.
        if (date > state.newest_date) {
            state.newest_name = entry.name;
            state.newest_date = date;
        }
    }
    return !state.newest_name.empty() && state.newest_date >= state.threshold;
}

ScanVerdict scan_verdict(const ScanState& state, bool anytime) {
    if (state.newest_name.empty()) return ScanVerdict::no_file;
    if (!anytime && state.newest_date < state.threshold) return ScanVerdict::too_old;
    return ScanVerdict::found;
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
            // A folder that cannot be listed just makes this attempt empty.
            if (!host::list_folder(folder, rule.pattern, listing)) listing.clear();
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
