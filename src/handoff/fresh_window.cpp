/*
 * Picks the window that may show the new page by comparing two looks, then tells from the titles
 * and times it is handed when a title has settled; the only state is the caller's TitleWait.
 */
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

TitleWait start_title_wait(const std::u16string& title, std::int64_t now_ms) {
    return {title, now_ms, now_ms};
}

TitleState note_title(TitleWait& wait, const std::u16string& title, std::int64_t now_ms) {
    if (title != wait.title) {
        wait.title = title;
        wait.since_ms = now_ms;
    }
    // Tested before the limit: in a wait begun at 0, a title unchanged from 1700 to 2000 ms is
    // settled, one changed at 1800 timed out.
    if (now_ms - wait.since_ms >= title_steady_ms) return TitleState::settled;
    return now_ms - wait.begun_ms >= title_wait_limit_ms ? TitleState::timed_out
                                                         : TitleState::changing;
}

}  // namespace handoff
