#include "app/run.h"

#include "app/check.h"
#include "app/help.h"
#include "handoff/hand_off.h"
#include "host/host.h"
#include "rewrite/lexicon.h"
#include "rewrite/work_files.h"
#include "util/text.h"

namespace app {

namespace {

bool is_folder(const std::u16string& name) { return host::file_size(name) == -2; }

void hand_off(const RunSettings& s, RunState& state, util::Reporter& report) {
    const handoff::HandOffOutcome outcome =
        handoff::hand_off_to_edge({s.edge_path, state.work_file, s.read_aloud}, report);
    state.window_found = outcome.window_found;
    state.exit_code = outcome.succeeded ? 0 : 1;
}

}  // namespace

void validate(RunSettings& s, util::Reporter& report) {
    const bool folder_source =
        s.source_kind == SourceKind::word || s.source_kind == SourceKind::gdocs;
    if (s.source_kind == SourceKind::none) {
        report.fail(u"...unknown sourcetype! (must be html, gdocs or word)");
    }
    if (s.source_kind == SourceKind::html && !host::file_exists(s.source_path)) {
        report.fail(u"...file " + s.source_path + u" not found!");
    }
    if (folder_source && !is_folder(s.source_path)) {
        report.fail(u"...folder " + s.source_path + u" not found!");
    }
    if (s.source_kind == SourceKind::word) {
        s.pandoc_path = pandoc_to_use(s);
        if (!host::file_exists(s.pandoc_path)) {
            report.fail(u"...pandoc not found at " + s.pandoc_path + u"!");
        }
    }
    if (s.use_edge) s.edge_path = edge_to_use(s);
    if (s.use_edge && !host::file_exists(s.edge_path)) {
        report.fail(u"...edge not found at " + s.edge_path + u"!");
    }
    if (s.read_aloud && !s.use_edge) report.fail(u"...-readaloud needs -edge!");
    if (s.use_lexicon) s.lexicon = rewrite::load_lexicon(s.lexicon_path, report);
}

void clean_up_before(const RunSettings& s, RunState& state, util::Reporter& report) {
    const std::u16string folder = util::folder_part(s.source_path);
    for (bool markdown : {false, true}) {
        state.work_file = rewrite::work_file_in(folder, markdown);
        if (!host::file_exists(state.work_file)) continue;
        // The user may have named a working file as the source itself.
        if (s.source_kind == SourceKind::html && host::same_file(state.work_file, s.source_path)) {
            continue;
        }
        // The flows replace what stays; a run that goes on is no failure.
        if (host::delete_file(state.work_file)) {
            report.say(u"...clean up - delete " + state.work_file);
        } else {
            report.say(u"...could not delete " + state.work_file + u"!");
        }
    }
}

int run(ParameterReader& reader, RunSettings& s, RunState& state,
        std::vector<std::u16string>* keep) {
    RunReport report(state, keep);
    parse_command_line(reader, s, report);
    if (s.show_help) {
        print_help(report);
    } else if (!state.error && s.check) {
        // Changes nothing: no clean-up, no working file, no browser.
        state.exit_code = check_run(s, report);
    } else if (!state.error) {
        validate(s, report);
        if (s.cleanup) clean_up_before(s, state, report);
        if (!state.error) {
            const intake::IntakeOutcome outcome =
                intake::intake(s.source_kind, intake_options(s), report);
            state.work_file = outcome.work_file;
            state.triggers_found = outcome.rewrite.text_kept;
        }
        if (!state.error && s.use_edge && state.triggers_found) {
            hand_off(s, state, report);
        }
    }
    closing_wait(s, state, report);
    return state.exit_code;
}

}  // namespace app
