#include "handoff/hand_off.h"

#include "handoff/window_search.h"
#include "util/text.h"

namespace handoff {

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

bool edge_window_seen() { return find_window(edge_window_pattern, 1, 0); }

HandOffOutcome hand_off_to_edge(const HandOffOptions& options, util::Reporter& report,
                                const HandOffServices& services) {
    HandOffOutcome outcome;
    report.say(u"...launching Edge...");
    const std::u16string page = full_path(options.work_file);
    // Whether the start worked is not asked: the window search tells.
    services.run_program(options.browser, {{page, true}}, util::folder_part(page), false);
    for (int poll = 0; poll < edge_polls && !outcome.window_found; ++poll) {
        services.delay(edge_poll_pause_ms);
        outcome.window_found = services.window_seen();
    }
    if (outcome.window_found) {
        report.say(u"...done");
    } else {
        report.fail(u"...Edge window not found!");
    }
    return outcome;
}

}  // namespace handoff
