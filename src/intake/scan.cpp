#include "intake/scan.h"

#include <algorithm>

#include "util/text.h"
#include "util/time_budget.h"

namespace intake {

ScanBudget scan_budget(int scan_wait_ms) {
    ScanBudget budget;
    budget.wait_ms = scan_wait_ms;
    budget.download_wait_ms = std::max(default_download_wait_ms, scan_wait_ms);
    return budget;
}

int scan_wait_ms_from(const std::u16string& text) {
    int whole = 0, fraction = 0, fraction_scale = 1000, digits = 0;
    bool in_fraction = false;
    for (char16_t c : text) {
        if (c == u'.' && !in_fraction && digits > 0) {
            in_fraction = true;
            digits = 0;
            continue;
        }
        if (c < u'0' || c > u'9') return -1;
        const int digit = c - u'0';
        ++digits;
        if (!in_fraction) {
            whole = whole * 10 + digit;
            if (whole > longest_scan_wait_ms / 1000) return -1;
        } else if (fraction_scale > 1) {
            fraction_scale /= 10;
            fraction += digit * fraction_scale;
        }
    }
    // "8." and "" are no number.
    if (digits == 0) return -1;
    const int ms = whole * 1000 + fraction;
    return ms >= shortest_scan_wait_ms && ms <= longest_scan_wait_ms ? ms : -1;
}

ScanState start_scan(std::int64_t clock_now) {
    ScanState state;
    state.threshold = clock_now - freshness_seconds;
    state.recent_since = state.threshold;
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

bool grew(const ScanState& state, const host::FolderEntry& entry) {
    for (const PartialSize& seen : state.partial_sizes) {
        if (seen.name == entry.name) return entry.size > seen.size;
    }
    return false;
}

// A partial download that is being written: lately, or since the last look.
bool on_its_way(const ScanState& state, const host::FolderEntry& partial) {
    return partial.modified >= state.recent_since || grew(state, partial);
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
    std::vector<PartialSize> sizes;
    for (const host::FolderEntry& entry : listing) {
        if (entry.is_folder) continue;
        const bool partial = is_partial_download(entry.name);
        if (partial || entry.size == 0) sizes.push_back({entry.name, entry.size});
        // A partial download being written: a file is on its way, even when
        // its final name is not known yet.
        if (partial && on_its_way(state, entry) && state.downloading.empty()) {
            state.downloading = entry.name;
        }
        if (partial || (rule.skip_lock_files && is_lock_file(entry.name))) continue;
        // A download is as new as the later of its two times. Windows gives
        // a file made (or renamed into place) within 15 seconds of a delete
        // under the same name the old file's creation time (file-system
        // tunnelling): the next export of a document whose last one
        // -cleanup deleted arrives "created" minutes ago. Its last write is
        // when the download finished.
        const std::int64_t date = rule.time_kind == TimeKind::created
                                      ? std::max(entry.created, entry.modified)
                                      : entry.modified;
        const host::FolderEntry* partner = partner_of(entry, listing);
        const bool partner_busy = partner && on_its_way(state, *partner);
        if (entry.size == 0 || partner_busy) {
            if (partner_busy || on_its_way(state, entry)) state.downloading = entry.name;
            continue;
        }
        // Equal dates keep the first one listed.
        if (date > state.newest_date) {
            state.newest_name = entry.name;
            state.newest_date = date;
        }
    }
    state.partial_sizes = std::move(sizes);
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
    std::vector<host::FolderEntry> more;
    listing.clear();
    bool listed = true;
    // A folder that cannot be listed just makes this attempt empty.
    for (const std::u16string& pattern : rule.patterns) {
        if (host::list_folder(folder, pattern, more)) {
            listing.insert(listing.end(), more.begin(), more.end());
        } else {
            listed = false;
        }
    }
    for (const char16_t* partial : {u"*.part", u"*.crdownload"}) {
        if (host::list_folder(folder, partial, more)) {
            listing.insert(listing.end(), more.begin(), more.end());
        }
    }
    return listed;
}

bool worth_a_closer_look(const host::FolderEntry& entry) {
    return !entry.is_folder && (entry.size == 0 || is_partial_download(entry.name));
}

namespace {

// One listing of `folder`, with what the files on their way say of
// themselves in place of what the listing showed.
void list_closely(const std::u16string& folder, const ScanRule& rule,
                  std::vector<host::FolderEntry>& listing, const ScanServices& services) {
    services.list(folder, rule, listing);
    for (host::FolderEntry& entry : listing) {
        if (!worth_a_closer_look(entry)) continue;
        std::optional<host::FolderEntry> itself = services.file_entry(folder + entry.name);
        if (!itself || itself->is_folder) continue;
        itself->name = entry.name;
        entry = std::move(*itself);
    }
}

}  // namespace

ScanState scan_once(const ScanRule& rule, const std::u16string& source_path,
                    const ScanServices& services) {
    ScanState scan = start_scan(services.clock_seconds());
    std::vector<host::FolderEntry> listing;
    list_closely(util::folder_part(source_path), rule, listing, services);
    scan_attempt(scan, listing, rule);
    return scan;
}

ScanState scan_folder(const ScanRule& rule, const std::u16string& folder, const ScanTiming& timing,
                      const ScanServices& services) {
    ScanState scan = start_scan(services.clock_seconds());
    const ScanBudget budget = scan_budget(timing.scan_wait_ms);
    // Watched before the first listing, so that nothing that lands after it
    // goes unnoticed.
    const host::FolderWatch watch =
        timing.folder_events ? services.watch_folder(folder) : host::no_watch;
    std::vector<host::FolderEntry> listing;
    const std::int64_t begun = services.now_ms();
    for (;;) {
        list_closely(folder, rule, listing, services);
        scan.recent_since = services.clock_seconds() - freshness_seconds;
        if (scan_attempt(scan, listing, rule)) break;
        const util::TimeBudget time{
            begun, scan.downloading.empty() ? budget.wait_ms : budget.download_wait_ms};
        if (time.spent(services.now_ms())) break;
        services.wait(watch, std::min(budget.pause_ms, time.left(services.now_ms())));
        if (time.spent(services.now_ms())) break;
    }
    if (watch != host::no_watch) services.stop_watching_folder(watch);
    return scan;
}

std::u16string find_newest_file(const ScanRule& rule, const std::u16string& source_path,
                                bool anytime, util::Reporter& report, const ScanTiming& timing,
                                const ScanServices& services) {
    report.say(u"...scanning " + source_path + u"...");
    const ScanState scan = scan_folder(rule, util::folder_part(source_path), timing, services);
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
    return {{u"*.zip"}, TimeKind::created, false, u"...no .zip file found!"};
}

ScanRule word_scan_rule() {
    return {{u"*.docx"}, TimeKind::modified, true, u"...no .docx file found!"};
}

ScanRule document_scan_rule() {
    return {{u"*.docx", u"*.odt", u"*.rtf", u"*.md", u"*.markdown", u"*.epub"},
            TimeKind::modified,
            true,
            u"...no .docx, .odt, .rtf, .md or .epub file found!"};
}

bool is_lock_file(const std::u16string& name) {
    return name.starts_with(u"~$") || (name.starts_with(u".~lock.") && name.ends_with(u"#"));
}

}  // namespace intake
