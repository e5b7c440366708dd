// The html flow: the page is copied to the working file beside it, which is
// then rewritten.
#include "host/host.h"
#include "intake/intake.h"
#include "rewrite/work_files.h"
#include "util/text.h"

namespace intake {

IntakeOutcome intake_html(const IntakeOptions& options, util::Reporter& report) {
    const std::u16string& page = options.source_path;
    IntakeOutcome outcome;
    report.say(u"...processing " + page + u"...");
    outcome.work_file = rewrite::work_file_in(util::folder_part(page), false);
    // The rewrite empties and then deletes its scratch file: a page of that
    // name would be lost.
    if (host::same_file(page, rewrite::scratch_file_for(outcome.work_file))) {
        report.fail(u"...cannot process " + page +
                    u": the rewrite uses that name for its scratch file!");
        return outcome;
    }
    if (!host::same_file(page, outcome.work_file) && !host::copy_file(page, outcome.work_file)) {
        const host::FileRefusal refusal = host::file_refusal();
        report.fail(u"...could not copy " + page + u" to " + outcome.work_file + u": " +
                    refusal.reason + u"!");
        if (!refusal.advice.empty()) report.say(refusal.advice);
        return outcome;
    }
    outcome.document = page;
    outcome.rewrite =
        rewrite::rewrite_html(outcome.work_file, rewrite_options_for(options, page), report);
    report.say(u"...done");
    return outcome;
}

}  // namespace intake
