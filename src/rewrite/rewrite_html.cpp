// The HTML rewrite: working file -> scratch file (typography), scratch file
// -> working file (paragraph filter), then the scratch file goes and the
// outcome is reported.
#include "rewrite/rewrite_html.h"
#include "host/host.h"
#include "rewrite/lexicon.h"
#include "rewrite/paragraph_filter.h"
#include "rewrite/rewrite.h"
#include "rewrite/typography.h"
#include "rewrite/work_files.h"
#include "util/text.h"

namespace rewrite {

namespace {

RewriteOutcome outcome_of(RewriteState& rs) {
    return {rs.text_kept,
            rs.dash_count,
            rs.markers_found,
            rs.lexicon_replacements,
            std::move(rs.section_paragraphs),
            rs.paragraphs_changed};
}

void closing_report(const RewriteOutcome& outcome, const RewriteOptions& options,
                    util::Reporter& report) {
    if (!report_changes(outcome, options, report)) return;
    if (!outcome.text_kept) {
        report.fail(u"...no triggers found!");
    } else if (outcome.dashes_replaced > 0) {
        report.say(u"..." + util::decimal(outcome.dashes_replaced) +
                   u" instances of '--' replaced With '&mdash'");
    }
}

// -changed: the working file without the paragraphs heard at the last
// reading, through the scratch file, which then takes its name.
void leave_out_of_file(const std::u16string& work_file,
                       const std::vector<std::pair<std::uint64_t, std::uint64_t>>& stretches,
                       util::Reporter& report) {
    const std::u16string scratch = scratch_file_for(work_file);
    ReaderSlot in;
    WriterSlot out;
    if (!in.open(work_file) || !out.create(scratch)) {
        report.fail(u"...could not write " + scratch + u"!");
        return;
    }
    leave_out(in, out, stretches);
    in.close();
    if (!out.close() || !host::replace_file(scratch, work_file)) {
        host::delete_file(scratch);
        report.fail(u"...could not write " + work_file + u"!");
    }
}

}  // namespace

bool report_changes(const RewriteOutcome& outcome, const RewriteOptions& options,
                    util::Reporter& report) {
    if (!options.changed_since || outcome.section_paragraphs.empty()) return true;
    const std::u16string since =
        u" since the last reading on " +
        util::format_date(u"%dd/%mm/%yy %hh:%ii:%ss", options.changed_since->when);
    if (outcome.paragraphs_changed == 0) {
        report.fail(u"...nothing changed" + since + u"!");
        return false;
    }
    report.say(u"..." + util::decimal(outcome.paragraphs_changed) + u" of " +
               util::decimal(static_cast<std::int64_t>(outcome.section_paragraphs.size())) +
               u" paragraphs changed" + since);
    return true;
}

RewriteOutcome rewrite_html(const std::u16string& work_file, const RewriteOptions& options,
                            util::Reporter& report) {
    RewriteState rs;
    rewrite_through_scratch(
        work_file,
        [&](ReaderSlot& in, WriterSlot& out) {
            normalize_typography(in, out, options.keep_accent);
            return true;
        },
        [&](ReaderSlot& in, WriterSlot& out) {
            filter_paragraphs(in, out, options, rs, report);
            return true;
        },
        report);
    if (!rs.left_out.empty()) leave_out_of_file(work_file, rs.left_out, report);
    const RewriteOutcome outcome = outcome_of(rs);
    closing_report(outcome, options, report);
    if (options.lexicon && outcome.text_kept) {
        report.say(lexicon_count_line(outcome.lexicon_replacements));
    }
    return outcome;
}

RewriteOutcome rewrite_html_bytes(std::string_view page, std::string& result,
                                  const RewriteOptions& options, util::Reporter& report) {
    std::string normalized;
    ReaderSlot in;
    WriterSlot out;
    in.open_memory(page);
    out.create_memory(&normalized);
    normalize_typography(in, out, options.keep_accent);
    out.close();
    in.open_memory(normalized);
    normalized = std::string();
    result.clear();
    out.create_memory(&result);
    RewriteState rs;
    filter_paragraphs(in, out, options, rs, report);
    out.close();
    if (!rs.left_out.empty()) {
        in.open_memory(result);
        result.clear();
        out.create_memory(&result);
        leave_out(in, out, rs.left_out);
        out.close();
    }
    return outcome_of(rs);
}

}  // namespace rewrite
