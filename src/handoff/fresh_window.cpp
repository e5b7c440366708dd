#include "handoff/fresh_window.h"

#include <algorithm>

namespace handoff {

namespace {

bool seen_before(const WindowSightings& before, const WindowSighting& window) {
    return std::find(before.begin(), before.end(), window) != before.end();
}

}  // namespace

std::optional<WindowSighting> pick_window(const WindowSightings& before, const WindowSightings& now,
                                          bool last_look, bool started) {
    for (const WindowSighting& window : now) {
        if (!seen_before(before, window)) return window;
    }
    if (started && last_look && !now.empty()) return now.front();
    return std::nullopt;
}

TitleState note_title(TitleWait& wait, const std::u16string& title, int step_ms) {
    wait.waited_ms += step_ms;
    if (title == wait.title) {
        wait.steady_ms += step_ms;
    } else {
        wait.title = title;
        wait.steady_ms = 0;
    }
    if (wait.steady_ms >= title_steady_ms) return TitleState::settled;
    return wait.waited_ms >= title_wait_limit_ms ? TitleState::timed_out : TitleState::changing;
}

}  // namespace handoff
