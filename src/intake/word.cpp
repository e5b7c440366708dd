// The word flow: newest document, pandoc, then the HTML or markdown rewrite.
#include "host/host.h"
#include "intake/intake.h"
#include "intake/pandoc.h"
#include "intake/scan.h"
#include "rewrite/work_files.h"
#include "util/text.h"

namespace intake {

IntakeOutcome intake_word(const IntakeOptions& options, util::Reporter& report) {
    IntakeOutcome outcome;
    const std::u16string name = find_newest_file(word_scan_rule(), options.source_path,
                                                 options.anytime, report, options.scan);
    if (name.empty()) return outcome;
    const std::u16string folder = util::folder_part(options.source_path);
    const std::u16string document = folder + name;
    outcome.work_file = rewrite::work_file_in(folder, options.markdown);
    const std::u16string work_name(options.markdown ? rewrite::markdown_work_name
                                                    : rewrite::html_work_name);
    report.say(u"...converting " + name + u" to " + work_name + u" using pandoc.exe...");

    // A working file from an earlier run must not pass for pandoc's output;
    // one left read-only, or held by the browser, would also keep pandoc from
    // writing.
    if (!host::free_name(outcome.work_file)) {
        report.fail(u"...could not delete the old " + outcome.work_file + u"!");
        return outcome;
    }
    host::TimeLimit limit{options.pandoc_seconds};
    host::run_program(options.pandoc_path,
                      pandoc_arguments(outcome.work_file, document, options.markdown, options.html4,
                                       host::separator()),
                      u"", limit);
    if (limit.expired) {
        report.fail(u"...pandoc did not finish within " + util::decimal(limit.seconds) +
                    u" seconds!");
        // Whatever pandoc had written so far is no page to read.
        if (!host::delete_file(outcome.work_file) && host::file_exists(outcome.work_file)) {
            report.say(u"...could not delete " + outcome.work_file + u"!");
        }
        return outcome;
    }
    if (!host::file_exists(outcome.work_file)) {
        report.fail(options.markdown ? u"...pandoc could not create voxtrim.txt!"
                                     : u"...pandoc could not create voxtrim.html!");
        return outcome;
    }
    report.say(u"...processing...");
    outcome.rewrite = options.markdown
                          ? rewrite::rewrite_markdown(outcome.work_file, options.rewrite, report)
                          : rewrite::rewrite_html(outcome.work_file, options.rewrite, report);
    report.say(u"...done");
    return outcome;
}

}  // namespace intake
