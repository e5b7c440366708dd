// The search for a top-level window by title pattern and process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

namespace handoff {

// At most this many title units take part in matching (a 512-unit buffer
// with its terminating zero).
constexpr std::size_t window_title_units = 511;
// One search looks at no more visible windows than this. Hidden ones do not
// count: a desktop holds hundreds of them (tooltips, input methods, tray
// icons), many ahead of the browser's window.
constexpr int window_search_cap = 500;
// Where the walk gets its windows from: the host's desktop, or a list that a
// test makes up.
struct WindowSource {
    std::vector<host::WindowHandle> (*list)();  // top first
    std::u16string (*title)(host::WindowHandle window, std::size_t max_units);
    std::uint32_t (*process)(host::WindowHandle window);
    bool (*visible)(host::WindowHandle window);
    std::u16string (*program)(host::WindowHandle window);
};
inline constexpr WindowSource host_windows{host::window_list, host::window_title,
                                           host::window_process, host::window_visible,
                                           host::window_program};

// What one window means to the walk.
enum class WindowVerdict { pass_over, found, stop };

// The decision for one window. `process_id` above 0 asks for that process;
// 0 or below for any. With `process_id` 0 and no pattern the walk stops at
// once; with a negative one and no pattern nothing is ever found.
WindowVerdict judge_window(const std::u16string& title, std::uint32_t window_process,
                           const std::u16string& pattern, bool ignore_case,
                           std::int64_t process_id);

// The window a search found; all empty when it found none.
struct FoundWindow {
    host::WindowHandle window = 0;
    std::uint32_t process_id = 0;
    std::u16string title;
};

// Walks the windows from the topmost down (the list as it was when the walk
// began) and stops at the first one that
// `judge_window` accepts, looking at no more than `window_search_cap`
// visible ones. True when a window was found; `found` (when given)
// describes it.
bool find_window(const std::u16string& pattern, bool ignore_case, std::int64_t process_id,
                 FoundWindow* found = nullptr, const WindowSource& windows = host_windows);

// The same walk, to its end or its cap: every window it accepts, top first.
std::vector<FoundWindow> find_windows(const std::u16string& pattern, bool ignore_case,
                                      std::int64_t process_id,
                                      const WindowSource& windows = host_windows);

// The title of one window as the walk reads it.
std::u16string read_title(host::WindowHandle window, const WindowSource& windows = host_windows);

}  // namespace handoff
