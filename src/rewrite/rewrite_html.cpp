// The HTML rewrite: working file -> scratch file (typography), scratch file
// -> working file (paragraph filter), then the scratch file goes and the
// outcome is reported.
#include "host/host.h"
#include "rewrite/html_passes.h"
#include "rewrite/lexicon.h"
#include "rewrite/rewrite.h"
#include "rewrite/work_files.h"
#include "util/text.h"

namespace rewrite {

namespace {

RewriteOutcome outcome_of(const RewriteState& rs) {
    return {rs.text_kept, rs.dash_count, rs.markers_found, rs.lexicon_replacements};
}

void closing_report(const RewriteOutcome& outcome, util::Reporter& report) {
    if (!outcome.text_kept) {
        report.fail(u"...no triggers found!");
    } else if (outcome.dashes_replaced > 0) {
        report.say(u"..." + util::decimal(outcome.dashes_replaced) +
                   u" instances of '--' replaced With '&mdash'");
    }
}

}  // namespace

RewriteOutcome rewrite_html(const std::u16string& work_file, const RewriteOptions& options,
                            util::Reporter& report) {
    RewriteState rs;
    rewrite_through_scratch(
        work_file,
        [&](ReaderSlot& in, WriterSlot& out) {
            normalize_typography(in, out);
            return true;
        },
        [&](ReaderSlot& in, WriterSlot& out) {
            filter_paragraphs(in, out, options, rs, report);
            return true;
        },
        report);
    const RewriteOutcome outcome = outcome_of(rs);
    closing_report(outcome, report);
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
    normalize_typography(in, out);
    out.close();
    in.open_memory(normalized);
    normalized = std::string();
    result.clear();
    out.create_memory(&result);
    RewriteState rs;
    filter_paragraphs(in, out, options, rs, report);
    out.close();
    return outcome_of(rs);
}

}  // namespace rewrite
