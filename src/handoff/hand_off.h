// The last step of a run: open the working file in the browser, wait for a
// window that shows it, and on request press the read-aloud key in it, so
// that a calling batch file can tell from the exit code.
#pragma once

#include <string>
#include <vector>

#include "handoff/browser_window.h"
#include "handoff/fresh_window.h"
#include "handoff/page_title.h"
#include "host/host.h"
#include "util/reporter.h"

namespace handoff {

// How long the window is looked for (polls times pause_ms), and the longest
// wait between two looks. A window created, shown or retitled ends a wait
// early. Pressing the key is worth the quicker looks, within the same five
// seconds.
struct PollTiming {
    int polls;
    int pause_ms;
};
constexpr PollTiming edge_polls{5, 1000};
constexpr PollTiming read_aloud_polls{50, 100};
// While the started program runs, the pauses are spent looking at what it
// runs this often: a browser that hands the page to one already running may
// end within a fraction of a second of becoming the browser.
constexpr int program_look_ms = 10;

// Edge's read-aloud key is Control+Shift+this.
constexpr char read_aloud_letter = 'u';

// The platform's side of the hand-off: a look at the desktop (see
// look_at_desktop), a window's title as the search reads it, and
// Control+Shift+read_aloud_letter pressed into the window in front.
Desktop desktop_now(const std::u16string& page_title);
std::u16string current_title(host::WindowHandle window);
bool press_read_aloud_key();

// What the hand-off needs from the platform; tests put their own in.
struct HandOffServices {
    host::ProgramRun (*run_program)(const std::u16string& program,
                                    const std::vector<host::ProgramArgument>& arguments,
                                    const std::u16string& working_folder, bool wait);
    // The watch on the desktop's windows, and a wait that it may end early
    // (see "Waiting for changes" in host.h).
    bool (*watch_windows)();
    int (*wait)(int milliseconds);
    void (*stop_watching_windows)();
    Desktop (*desktop)(const std::u16string& page_title);
    std::u16string (*title)(host::WindowHandle window);
    std::u16string (*page_title)(const std::u16string& page);
    std::u16string (*running_program)(host::ProcessHandle process);
    void (*let_go)(host::ProcessHandle process);
    host::Elevation (*own_elevation)();
    host::Elevation (*window_elevation)(host::WindowHandle window);
    bool (*bring_to_front)(host::WindowHandle window);
    bool (*press_read_aloud_key)();
};
inline constexpr HandOffServices host_hand_off{
    .run_program = host::run_program,
    .watch_windows = host::watch_windows,
    .wait = host::wait_for_window_change,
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
};

// True when keys that voxtrim sends cannot reach the window: its process
// runs as administrator and voxtrim does not. One that cannot be asked
// counts as such: voxtrim may ask any process of its user that runs as it
// does.
bool keys_cannot_reach(host::Elevation window, host::Elevation ours);

struct HandOffOptions {
    std::u16string browser;     // the program to start
    std::u16string work_file;   // the page it is started on
    bool read_aloud = false;    // press the read-aloud key in its window
    bool window_events = true;  // wake at window events, not only after each pause
};

struct HandOffOutcome {
    bool window_found = false;
    bool succeeded = false;  // "...done": the exit code may be 0
};

// Reads the page's title, notes the windows that count already, starts the
// browser on the working file (its full path, quoted as one argument,
// started in its folder, not waited for), then polls for a window that
// counts (see window_counts) and is new or retitled (see pick_window). With
// `read_aloud`, waits for its title to settle, brings it to the front and
// presses the read-aloud key in it. Every failure is reported as one: a
// start that the platform refused, no window, a window that would not come
// to the front, a key that could not be sent.
HandOffOutcome hand_off_to_edge(const HandOffOptions& options, util::Reporter& report,
                                const HandOffServices& services = host_hand_off);

}  // namespace handoff
