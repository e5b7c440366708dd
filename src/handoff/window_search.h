// The search for a top-level window by title pattern and process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "handoff/services.h"
#include "host/host.h"

namespace handoff {

// At most this many title units take part in matching (a 512-unit buffer
// with its terminating zero).
constexpr std::size_t window_title_units = 511;
// One search looks at no more visible windows than this. Hidden ones do not
// count: a desktop holds hundreds of them (tooltips, input methods, tray
// icons), many ahead of the browser's window.
constexpr int window_search_cap = 500;

// What one window means to the walk.
enum class WindowVerdict { pass_over, found, stop };

// The decision for one window. With a `process` only that process's windows
// are found, without one any process's. With neither a process nor a
// pattern no window can be found, and the walk stops at once.
WindowVerdict judge_window(const std::u16string& title, std::uint32_t window_process,
                           const std::u16string& pattern, bool ignore_case,
                           std::optional<std::uint32_t> process);

// The window a search found; all empty when it found none.
struct FoundWindow {
    host::WindowHandle window = 0;
    std::uint32_t process_id = 0;
    std::u16string title;
};

// Walks the windows from the topmost down (the list as it was when the walk
// began) and stops at the first one that `judge_window` accepts, looking at
// no more than `window_search_cap` visible ones. True when a window was
// found; `found` (when given) describes it.
bool find_window(const std::u16string& pattern, bool ignore_case,
                 std::optional<std::uint32_t> process, FoundWindow* found = nullptr,
                 const HandOffServices& services = host_hand_off);

// The same walk, to its end or its cap: every window it accepts, top first.
std::vector<FoundWindow> find_windows(const std::u16string& pattern, bool ignore_case,
                                      std::optional<std::uint32_t> process,
                                      const HandOffServices& services = host_hand_off);

// The title of one window as the walk reads it.
std::u16string read_title(host::WindowHandle window,
                          const HandOffServices& services = host_hand_off);

}  // namespace handoff
