// The last step of a run: open the working file in the browser and wait for
// its window, so that a calling batch file can tell from the exit code.
#pragma once

#include <string>
#include <vector>

#include "app/settings.h"
#include "host/host.h"

namespace intake {

// The browser window's title begins with this, in any letter case.
inline const std::u16string edge_window_pattern = u"voxtrim*";
constexpr int edge_polls = 5;
constexpr int edge_poll_pause_ms = 1000;

// True when a top-level window of any process matches edge_window_pattern.
bool edge_window_seen();

// What the hand-off needs from the platform; tests put their own in.
struct HandOffServices {
    bool (*run_program)(const std::u16string& program,
                        const std::vector<host::ProgramArgument>& arguments,
                        const std::u16string& working_folder, bool wait);
    void (*delay)(int milliseconds);
    bool (*window_seen)();
};
inline constexpr HandOffServices host_hand_off{host::run_program, host::delay,
                                               edge_window_seen};

// Starts `edge_path` on the working file (its full path, quoted as one
// argument, started in its folder, not waited for), then polls for the
// window up to edge_polls times, each after a pause. Found: "...done" and
// exit code 0. Not found: "...Edge window not found!", exit code 1 and the
// error flag.
void hand_off_to_edge(const app::RunSettings& settings, app::RunState& state,
                      const HandOffServices& services = host_hand_off);

}  // namespace intake
