#include "app/run.h"

#include "app/help.h"
#include "host/host.h"
#include "intake/intake.h"
#include "intake/hand_off.h"
#include "rewrite/rewrite.h"
#include "util/text.h"

namespace app {

namespace {

bool is_folder(const std::u16string& name) {
    return host::file_size(name) == -2;
}

bool known_source(const std::u16string& kind) {
    return kind == u"word" || kind == u"gdocs" || kind == u"html";
}

}  // namespace

void validate(RunSettings& s, RunState& state) {
    auto fail = [&](const std::u16string& message) {
        say(message);
        state.error = true;
    };
    if (!known_source(s.source_kind)) {
        fail(u"...unknown sourcetype! (must be html, gdocs or word)");
    }
    if (s.source_kind == u"html" && !host::file_exists(s.source_path)) {
        fail(u"...file " + s.source_path + u" not found!");
    }
    if ((s.source_kind == u"word" || s.source_kind == u"gdocs") &&
        !is_folder(s.source_path)) {
        fail(u"...folder " + s.source_path + u" not found!");
    }
    if (s.source_kind == u"word") {
        if (!s.pandoc_path.empty() && host::is_separator(s.pandoc_path.back())) {
            s.pandoc_path += host::pandoc_program_name();
        }
        if (!host::file_exists(s.pandoc_path)) {
            fail(u"...pandoc not found at " + s.pandoc_path + u"!");
        }
    }
    if (s.use_edge && !host::file_exists(s.edge_path)) {
        fail(u"...edge not found at " + s.edge_path + u"!");
    }
}

void clean_up_before(const RunSettings& s, RunState& state) {
    const std::u16string folder = util::folder_part(s.source_path);
    for (const char16_t* name : {u"voxtrim.html", u"voxtrim.txt"}) {
        state.work_file = folder + name;
        if (!host::file_exists(state.work_file)) continue;
        // The user may have named a working file as the source itself.
        if (s.source_kind == u"html" &&
            host::same_file(state.work_file, s.source_path)) {
            continue;
        }
        say(u"...clean up - delete " + state.work_file);
        host::delete_file(state.work_file);
    }
}

void html_flow(const RunSettings& s, RunState& state) {
    say(u"...processing " + s.source_path + u"...");
    state.work_file = util::folder_part(s.source_path) + u"voxtrim.html";
    // The rewrite empties and then deletes its scratch file: a page of that
    // name would be lost.
    if (host::same_file(s.source_path, state.work_file + u".tmp")) {
        say(u"...cannot process " + s.source_path +
            u": the rewrite uses that name for its scratch file!");
        state.error = true;
        return;
    }
    if (!host::same_file(s.source_path, state.work_file) &&
        !host::copy_file(s.source_path, state.work_file)) {
        say(u"...could not copy " + s.source_path + u" to " + state.work_file +
            u"!");
        state.error = true;
        return;
    }
    rewrite::rewrite_html(s, state);
    say(u"...done");
}

int run(ParameterReader& reader, RunSettings& s, RunState& state) {
    parse_command_line(reader, s, state);
    if (s.show_help) {
        print_help();
    } else if (!state.error) {
        validate(s, state);
        if (s.cleanup) clean_up_before(s, state);
        if (!state.error) {
            if (s.source_kind == u"html") {
                html_flow(s, state);
            } else if (s.source_kind == u"gdocs") {
                intake::intake_gdocs(s, state);
            } else {
                intake::intake_word(s, state);
            }
        }
        if (!state.error && s.use_edge && state.triggers_found) {
            intake::hand_off_to_edge(s, state);
        }
    }
    closing_wait(s, state);
    return state.exit_code;
}

}  // namespace app
