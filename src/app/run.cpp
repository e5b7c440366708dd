#include "app/run.h"

#include <exception>
#include <new>
#include <utility>

#include "app/check.h"
#include "app/check_failure.h"
#include "app/help.h"
#include "app/hints.h"
#include "app/program_places.h"
#include "app/reading_memory.h"
#include "handoff/hand_off.h"
#include "host/host.h"
#include "host/work_lock.h"
#include "intake/pandoc.h"
#include "rewrite/rewrite.h"
#include "util/text.h"

namespace app {

namespace {

void say_hints(const std::u16string& option, const std::u16string& value, util::Reporter& report) {
    for (const std::u16string& hint : value_hints(option, value)) report.say(hint);
}

// Checks the source. For a document named by -doc that includes its kind,
// so that nothing is touched for a file no reader takes.
void check_source(const RunSettings& s, util::Reporter& report) {
    switch (s.source_kind) {
    case SourceKind::none:
        report.fail(u"...unknown sourcetype! (must be html, gdocs, word or doc)");
        break;
    case SourceKind::html:
        if (!host::file_exists(s.source_path)) {
            report.fail(u"...file " + s.source_path + u" not found!");
        }
        break;
    case SourceKind::gdocs:
    case SourceKind::word:
        if (!host::folder_exists(s.source_path)) {
            report.fail(u"...folder " + s.source_path + u" not found!");
        }
        break;
    case SourceKind::doc:
        if (intake::names_folder(s.source_path)) {
            if (!host::folder_exists(s.source_path)) {
                report.fail(u"...folder " + s.source_path + u" not found!");
            }
        } else if (!host::file_exists(s.source_path)) {
            report.fail(u"...file " + s.source_path + u" not found!");
        } else if (intake::pandoc_reader_for(s.source_path).empty()) {
            report.fail(intake::not_a_document(s.source_path));
        }
        break;
    }
    if (report.failed()) say_hints(source_option(s.source_kind), s.source_path, report);
}

// -forget without -changed: the memories go, and nothing else happens.
int forget_alone(const RunSettings& s, util::Reporter& report) {
    check_source(s, report);
    if (!report.failed())
        forget_documents(s.source_kind, s.source_path, memory_folder(system_memory_place()),
                         report);
    return 1;
}

// The working file the source's flow writes.
std::u16string work_file_of(const RunSettings& s) {
    return intake::work_file_of(s.source_kind, s.source_path, s.markdown);
}

// The run after the command line: the dry run, or validation, the
// clean-up, the source's flow and the hand-off. The exit code: 0 only once
// the browser's window was seen (or a dry run found everything).
int carry_out(const RunSettings& s, RunReport& report, bool& nothing_changed) {
    if (s.show_help) {
        print_help(report);
        return 1;
    }
    if (report.failed()) return 1;
    // Changes nothing: no clean-up, no working file, no browser.
    if (s.check) return check_run(s, report);
    if (s.forget && !s.changed) return forget_alone(s, report);
    const std::optional<RunPlan> plan = prepare(s, report);
    if (!plan && !s.cleanup) return 1;
    // One run at a time in a folder (a double key press starts two): both
    // would write its voxtrim.html, and the clean-up of one deletes the
    // other's voxtrim.html and voxtrim.txt alike, so the lock is the
    // folder's, not one working file's.
    const std::u16string work_file = work_file_of(s);
    const host::WorkLock lock(intake::work_folder(s.source_kind, s.source_path) + u"voxtrim.lock");
    if (lock.gave_up()) {
        report.fail(u"...another voxtrim run is still working on " + work_file + u"!");
        return 1;
    }
    const std::u16string memories = memory_folder(system_memory_place());
    ReadingMemory memory(s.source_kind, s.changed, memories);
    // Before the clean-up deletes it.
    if (plan) memory.keep_page(work_file, s.source_path);
    // Old working files go even when the run goes no further.
    if (s.cleanup) intake::clean_up_before(s.source_kind, s.source_path, report);
    if (!plan) return 1;
    if (s.forget) forget_documents(s.source_kind, s.source_path, memories, report);
    if (report.failed()) return 1;
    intake::IntakeOptions intake = plan->intake;
    intake.before_rewrite = [&](const std::u16string& document, rewrite::RewriteOptions& options) {
        memory.before_rewrite(document, options, report);
    };
    intake::IntakeOutcome outcome = intake::intake(plan->source_kind, intake, report);
    nothing_changed = memory.after_rewrite(outcome.rewrite, report);
    // The export was read all the same: -cleanup takes it, as after a
    // reading.
    if (nothing_changed && s.cleanup && plan->source_kind == SourceKind::gdocs) {
        intake::clean_up(outcome.document, report);
    }
    if (report.failed() || !outcome.rewrite.text_kept) {
        // What -check would say of it, so that one run is enough to learn
        // what to do.
        if (report.check_explains_failure()) explain_failed_run(s, outcome, report);
        return 1;
    }
    if (plan->hand_off) {
        const handoff::HandOffOutcome handed = handoff::hand_off_to_edge(
            {plan->browser, outcome.work_file, plan->read_aloud, plan->window_events}, report);
        if (!handed.succeeded) return 1;
    }
    // A reading that was heard, or that a batch file of its own hands on.
    memory.remember_reading(std::move(outcome.rewrite), host::clock_seconds(), report);
    return plan->hand_off ? 0 : 1;
}

}  // namespace

std::optional<RunPlan> prepare(const RunSettings& s, util::Reporter& report) {
    check_source(s, report);
    RunPlan plan;
    plan.source_kind = s.source_kind;
    std::u16string pandoc;
    if (s.source_kind == SourceKind::word || s.source_kind == SourceKind::doc) {
        pandoc = pandoc_to_use(s);
        if (!host::file_exists(pandoc)) {
            report.fail(u"...pandoc not found at " + pandoc + u"!");
            if (s.pandoc_given) {
                say_hints(u"pandoc", s.pandoc_path, report);
            } else {
                report.say(pandoc_places_line());
            }
        }
    }
    if (s.use_edge) {
        plan.hand_off = true;
        plan.browser = edge_to_use(s);
        if (!host::file_exists(plan.browser)) {
            report.fail(u"...edge not found at " + plan.browser + u"!");
            if (s.edge_given) say_hints(u"edge", s.edge_path, report);
        }
    }
    plan.read_aloud = s.read_aloud;
    plan.window_events = s.wake_on_events;
    if (s.read_aloud && !s.use_edge) report.fail(u"...-readaloud needs -edge!");
    if (s.scan_wait && scan_wait_ms(s) < 0) {
        report.fail(s.scan_wait->empty() ? u"...-scanwait needs a number of seconds from 1 to 120!"
                                         : u"...-scanwait " + *s.scan_wait +
                                               u" is not a number of seconds from 1 to 120!");
    }
    std::shared_ptr<const rewrite::Lexicon> lexicon;
    if (s.use_lexicon) {
        const bool failed_before = report.failed();
        lexicon = rewrite::load_lexicon(s.lexicon_path, report);
        if (!lexicon && !failed_before) say_hints(u"lexicon", s.lexicon_path, report);
    }
    if (report.failed()) return std::nullopt;
    plan.intake = intake_options(s, pandoc, std::move(lexicon));
    return plan;
}

int guarded(util::Reporter& report, const std::function<int()>& step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        report.fail(u"...voxtrim ran out of memory!");
    } catch (const std::exception& e) {
        report.fail(u"...voxtrim stopped on an internal error (" + util::from_utf8(e.what()) +
                    u")! Please report it, with the command line.");
    } catch (...) {
        report.fail(
            u"...voxtrim stopped on an internal error! Please report it, with the command line.");
    }
    return 1;
}

int run(const std::vector<std::u16string>& parameters, std::vector<std::u16string>* keep) {
    RunReport report(keep);
    ParameterReader reader(parameters);
    RunSettings parsed = default_settings();
    bool nothing_changed = false;
    // check.bat runs the batch file itself, as the keypad does, so that the
    // line is checked as cmd delivers it; it shows what was said from a
    // file and waits itself: a wait here would show its prompt alone.
    const bool from_check_bat = host::environment_variable(u"VOXTRIM_CHECK") == u"1";
    const int exit_code = guarded(report, [&] {
        parse_command_line(reader, parsed, report);
        if (from_check_bat) parsed.check = true;
        return carry_out(parsed, report, nothing_changed);
    });
    const RunSettings& settings = parsed;
    if (report.check_explains_failure() && !from_check_bat) report.say(check_hint());
    if (from_check_bat) return exit_code;
    const bool double_clicked =
        started_by_double_click(parameters.size(), host::console_process_count());
    // Nothing new to hear is no failure to stop for.
    closing_wait(settings, report.failed() && !nothing_changed, report, double_clicked);
    return exit_code;
}

}  // namespace app
