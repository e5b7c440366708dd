#include "intake/hand_off.h"

#include "util/text.h"
#include "util/window_search.h"

namespace intake {

namespace {

bool is_absolute(const std::u16string& path) {
    if (!path.empty() && host::is_separator(path[0])) return true;
    // A drive letter, on the platform whose folders end in a backslash.
    return host::separator() == u'\\' && path.size() >= 2 && path[1] == u':';
}

// The browser starts in the working file's folder, so a name relative to
// ours would point elsewhere for it.
std::u16string full_path(const std::u16string& path) {
    return is_absolute(path) ? path : host::current_folder() + path;
}

}  // namespace

bool edge_window_seen() { return util::find_window(edge_window_pattern, 1, 0); }

void hand_off_to_edge(const app::RunSettings& settings, app::RunState& state,
                      const HandOffServices& services) {
    app::say(u"...launching Edge...");
    const std::u16string page = full_path(state.work_file);
    // Whether the start worked is not asked: the window search tells.
    services.run_program(settings.edge_path, {{page, true}}, util::folder_part(page),
                         false);
    for (int poll = 0; poll < edge_polls && !state.window_found; ++poll) {
        services.delay(edge_poll_pause_ms);
        state.window_found = services.window_seen();
    }
    if (state.window_found) {
        app::say(u"...done");
        state.exit_code = 0;
    } else {
        app::say(u"...Edge window not found!");
        state.exit_code = 1;
        state.error = true;
    }
}

}  // namespace intake
