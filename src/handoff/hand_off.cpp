#include "handoff/hand_off.h"

#include <optional>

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

std::optional<WindowSighting> poll_for_window(const WindowSightings& before, PollTiming timing,
                                              const HandOffServices& services) {
    for (int poll = 0; poll < timing.polls; ++poll) {
        services.delay(timing.pause_ms);
        std::optional<WindowSighting> window =
            pick_window(before, services.windows(), poll, timing.polls, true);
        if (window) return window;
    }
    return std::nullopt;
}

// Waits, a little at a time, until the window's title has stayed the same
// for a while, or gives up waiting and goes on.
void wait_for_steady_title(const WindowSighting& window, const HandOffServices& services) {
    TitleWait wait{window.title};
    TitleState state = TitleState::changing;
    while (state == TitleState::changing) {
        services.delay(title_look_ms);
        state = note_title(wait, services.title(window.window), title_look_ms);
    }
}

}  // namespace

WindowSightings edge_windows() {
    WindowSightings windows;
    for (FoundWindow& found : find_windows(edge_window_pattern, 1, 0)) {
        windows.push_back({found.window, std::move(found.title)});
    }
    return windows;
}

std::u16string current_title(host::WindowHandle window) { return read_title(window); }

bool press_read_aloud_key() { return host::press_control_shift(read_aloud_letter); }

HandOffOutcome hand_off_to_edge(const HandOffOptions& options, util::Reporter& report,
                                const HandOffServices& services) {
    HandOffOutcome outcome;
    report.say(u"...launching Edge...");
    const std::u16string page = full_path(options.work_file);
    // An earlier run's page may still be open: only what changes from here on
    // shows the new one.
    const WindowSightings before = services.windows();
    const host::ProgramRun run =
        services.run_program(options.browser, {{page, true}}, util::folder_part(page), false);
    if (!run.started) {
        report.fail(u"...could not start " + options.browser + u": " + run.failure + u"!");
        return outcome;
    }
    const std::optional<WindowSighting> window =
        poll_for_window(before, options.read_aloud ? read_aloud_polls : edge_polls, services);
    outcome.window_found = window.has_value();
    if (!window) {
        report.fail(u"...Edge window not found!");
        return outcome;
    }
    if (options.read_aloud) {
        wait_for_steady_title(*window, services);
        if (!services.bring_to_front(window->window)) {
            report.fail(u"...could not bring the Edge window to the front!");
            return outcome;
        }
        if (!services.press_read_aloud_key()) {
            report.fail(u"...could not send the read-aloud key!");
            return outcome;
        }
        report.say(u"...read-aloud key sent");
    }
    report.say(u"...done");
    outcome.succeeded = true;
    return outcome;
}

}  // namespace handoff
