#include "app/run.h"

#include "app/check.h"
#include "app/help.h"
#include "handoff/hand_off.h"
#include "intake/pandoc.h"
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
        report.fail(u"...unknown sourcetype! (must be html, gdocs, word or doc)");
    }
    if (s.source_kind == SourceKind::doc) {
        if (intake::names_folder(s.source_path)) {
            if (!is_folder(s.source_path)) report.fail(u"...folder " + s.source_path + u" not found!");
        } else if (!host::file_exists(s.source_path)) {
            report.fail(u"...file " + s.source_path + u" not found!");
        } else if (intake::pandoc_reader_for(s.source_path).empty()) {
            report.fail(intake::not_a_document(s.source_path));
        }
    }
    if (s.source_kind == SourceKind::html && !host::file_exists(s.source_path)) {
        report.fail(u"...file " + s.source_path + u" not found!");
    }
    if (folder_source && !is_folder(s.source_path)) {
        report.fail(u"...folder " + s.source_path + u" not found!");
    }
    if (s.source_kind == SourceKind::word || s.source_kind == SourceKind::doc) {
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
        if (s.cleanup) intake::clean_up_before(s.source_kind, s.source_path, report);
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
