// Which browser window a hand-off may take as the sign that the new page is
// up, and when its title has settled. Plain decisions over what the polls
// saw, so that they are tested without a desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace handoff {

// A window whose title matched, as one look at the desktop saw it.
struct WindowSighting {
    host::WindowHandle window = 0;
    std::u16string title;
    bool operator==(const WindowSighting&) const = default;
};
using WindowSightings = std::vector<WindowSighting>;

// The window that a look at the desktop takes, if any; `last_look` when
// the time to look is up.
// `before` holds the matching windows right before the browser was started,
// `now` those of this poll, top first. A window that is new, or whose title
// changed (a browser that adds a tab to its window retitles it), is taken
// at once, the topmost such. One that was there already, unchanged, may
// be an earlier run's page: it is taken only at the last look, and only
// when the browser did start, because some browsers open the new tab in
// the old window without a change of title.
std::optional<WindowSighting> pick_window(const WindowSightings& before, const WindowSightings& now,
                                          bool last_look, bool started);

// The wait for a title that has stopped changing: a page that is still
// loading retitles its window.
constexpr int title_steady_ms = 300;
constexpr int title_wait_limit_ms = 2000;
constexpr int title_look_ms = 50;

// Times are milliseconds on a clock that only goes forward
// (host::monotonic_ms): a look may come later than asked.
struct TitleWait {
    std::u16string title;       // the last title seen
    std::int64_t since_ms = 0;  // when it was first seen so
    std::int64_t begun_ms = 0;  // when the wait began
};
enum class TitleState { changing, settled, timed_out };

// The wait for a window that showed `title` at `now_ms`.
TitleWait start_title_wait(const std::u16string& title, std::int64_t now_ms);
// Notes the title seen at `now_ms`.
TitleState note_title(TitleWait& wait, const std::u16string& title, std::int64_t now_ms);

}  // namespace handoff
