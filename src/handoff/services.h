// What the hand-off layer needs from the platform, in one struct: the host's
// (host_hand_off), or what a test makes up in its place. The hand-off, the
// look at the desktop and the window search take it, with the host's as the
// default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "handoff/page_title.h"
#include "host/host.h"

namespace handoff {

// What one look at the desktop read of a window.
struct DesktopWindow {
    host::WindowHandle window = 0;
    std::u16string title;
    // The program file its process runs; read only for a visible window
    // whose title may show the page, empty when it cannot be told.
    std::u16string program;
    bool visible = false;
};
using Desktop = std::vector<DesktopWindow>;

// The desktop's windows one by one, as the search (find_window), a look at
// the desktop (look_at_desktop) and a window's title (read_title) read them.
struct WindowSource {
    std::vector<host::WindowHandle> (*list)() = nullptr;  // top first
    std::u16string (*title)(host::WindowHandle window, std::size_t max_units) = nullptr;
    std::uint32_t (*process)(host::WindowHandle window) = nullptr;
    bool (*visible)(host::WindowHandle window) = nullptr;
    std::u16string (*program)(host::WindowHandle window) = nullptr;
};

// The host's side of the hand-off: a look at the desktop (look_at_desktop
// over the host's windows), a window's title as the search reads it
// (read_title), and Control+Shift+read_aloud_letter (see hand_off.h) pressed
// into the window in front.
Desktop desktop_now(const std::u16string& page_title);
std::u16string current_title(host::WindowHandle window);
bool press_read_aloud_key();

// Each entry is one thing asked of the platform. A test fills in what the
// code under test calls; what it leaves out stays null.
struct HandOffServices {
    host::ProgramRun (*run_program)(const std::u16string& program,
                                    const std::vector<host::ProgramArgument>& arguments,
                                    const std::u16string& working_folder, bool wait) = nullptr;
    // The watch on the desktop's windows, and a wait that it may end early
    // (see "Waiting for changes" in host.h); the hand-off's time is measured
    // on `now_ms`, a clock that only goes forward.
    bool (*watch_windows)() = nullptr;
    bool (*wait)(int milliseconds) = nullptr;
    std::int64_t (*now_ms)() = nullptr;
    void (*stop_watching_windows)() = nullptr;
    // The hand-off sees the desktop only through these two: a whole look at
    // a time, and the title of the window it took.
    Desktop (*desktop)(const std::u16string& page_title) = nullptr;
    std::u16string (*title)(host::WindowHandle window) = nullptr;
    std::u16string (*page_title)(const std::u16string& page) = nullptr;
    std::u16string (*running_program)(host::ProcessHandle process) = nullptr;
    void (*let_go)(host::ProcessHandle process) = nullptr;
    host::Elevation (*own_elevation)() = nullptr;
    host::Elevation (*window_elevation)(host::WindowHandle window) = nullptr;
    bool (*bring_to_front)(host::WindowHandle window) = nullptr;
    bool (*press_read_aloud_key)() = nullptr;
    // What the looks, the titles and the search read the windows with.
    WindowSource windows = {};
};

inline constexpr HandOffServices host_hand_off{
    .run_program = host::run_program,
    .watch_windows = host::watch_windows,
    .wait = host::wait_for_window_change,
    .now_ms = host::monotonic_ms,
    .stop_watching_windows = host::stop_watching_windows,
    .desktop = desktop_now,
    .title = current_title,
    .page_title = read_page_title,
    .running_program = host::running_program,
    .let_go = host::let_go,
    .own_elevation = host::own_elevation,
    .window_elevation = host::window_elevation,
    .bring_to_front = host::bring_to_front,
    .press_read_aloud_key = press_read_aloud_key,
    .windows = {.list = host::window_list,
                .title = host::window_title,
                .process = host::window_process,
                .visible = host::window_visible,
                .program = host::window_program},
};

}  // namespace handoff
