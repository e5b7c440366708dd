#include "app/check_failure.h"

#include "app/check.h"
#include "app/check_document.h"
#include "app/check_page.h"
#include "host/host.h"
#include "util/text.h"

namespace app {

intake::ScanRule scan_rule_of(SourceKind kind) {
    return kind == SourceKind::gdocs ? intake::gdocs_scan_rule()
           : kind == SourceKind::doc ? intake::document_scan_rule()
                                     : intake::word_scan_rule();
}

CheckFact newest_file_fact(SourceKind kind, const intake::ScanState& scan, std::int64_t now,
                           bool anytime) {
    const bool gdocs = kind == SourceKind::gdocs;
    const std::u16string what = gdocs ? u".zip" : kind == SourceKind::doc ? u"document" : u".docx";
    const std::u16string fact = u"newest " + what + u" file " + scan.newest_name + u", saved " +
                                util::format_date(u"%dd/%mm/%yy %hh:%ii:%ss", scan.newest_date) +
                                u", " + age_text(now - scan.newest_date) + u" ago";
    if (anytime) return {fact + u", taken whatever its age (-anytime)", {}, false};
    if (scan.newest_date >= scan.threshold) return {fact + u", fresh enough", {}, false};
    return {fact + u", too old (a run takes only a file of the last 20 seconds)",
            gdocs ? u"start voxtrim right after the download, or add -anytime"
                  : u"start voxtrim right after saving, or add -anytime",
            true};
}

std::optional<CheckFact> no_export_fact(const std::u16string& archive_name,
                                        const intake::UnpackedPage& first) {
    using Stop = intake::UnpackedPage::Stop;
    if (first.stop == Stop::none) return std::nullopt;
    const std::u16string inside =
        first.stop == Stop::not_a_page
            ? u"it begins with " + (first.entry.empty() ? u"nothing" : first.entry)
            : std::u16string(u"it cannot be read as a zip archive");
    return CheckFact{archive_name + u" is no Google Docs export (" + inside +
                         u"): the export may still be on its way",
                     u"start voxtrim once its download has finished, or let it wait longer "
                     u"with -scanwait <seconds>",
                     false};
}

std::u16string run_line(const CheckFact& fact) {
    return u"..." + fact.fact + (fact.what_to_do.empty() ? u"" : u" - " + fact.what_to_do);
}

namespace {

bool folder_source(const RunSettings& s) {
    return s.source_kind == SourceKind::gdocs || s.source_kind == SourceKind::word ||
           (s.source_kind == SourceKind::doc && intake::names_folder(s.source_path));
}

// Nothing of the document was read: -check's look at its page.
void explain_unread(const RunSettings& s, const std::u16string& document, util::Reporter& report) {
    const FetchedPage fetched = fetch_page(s, document);
    if (!fetched.fetched) return;
    const bool converted = s.source_kind == SourceKind::word || s.source_kind == SourceKind::doc;
    const PageLook look = look_inside_page(fetched.page, rewrite_options(s, nullptr), converted);
    for (const NearMiss& miss : look.near_misses) report.say(u"..." + near_miss_line(miss));
    if (!look.why_unread.empty()) report.say(u"..." + look.why_unread);
}

}  // namespace

std::optional<CheckFact> too_old_fact(const RunSettings& s, const intake::ScanServices& services) {
    if (!folder_source(s)) return std::nullopt;
    const std::u16string folder = intake::work_folder(s.source_kind, s.source_path);
    const intake::ScanState scan = intake::scan_once(scan_rule_of(s.source_kind), folder, services);
    if (intake::scan_verdict(scan, s.anytime) != intake::ScanVerdict::too_old) return std::nullopt;
    if (s.source_kind == SourceKind::gdocs) {
        std::optional<CheckFact> no_export =
            no_export_fact(scan.newest_name, intake::look_at_export(folder + scan.newest_name));
        if (no_export) return no_export;
    }
    return newest_file_fact(s.source_kind, scan, services.clock_seconds(), s.anytime);
}

void explain_failed_run(const RunSettings& s, const intake::IntakeOutcome& outcome,
                        util::Reporter& report) {
    if (outcome.document.empty()) {
        if (const std::optional<CheckFact> fact = too_old_fact(s)) report.say(run_line(*fact));
    } else if (!outcome.rewrite.text_kept) {
        explain_unread(s, outcome.document, report);
    }
}

}  // namespace app
