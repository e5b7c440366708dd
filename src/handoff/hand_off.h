// The last step of a run: open the working file in the browser and wait for
// its window, so that a calling batch file can tell from the exit code.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "util/reporter.h"

namespace handoff {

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
inline constexpr HandOffServices host_hand_off{host::run_program, host::delay, edge_window_seen};

struct HandOffOptions {
    std::u16string browser;    // the program to start
    std::u16string work_file;  // the page it is started on
};

struct HandOffOutcome {
    bool window_found = false;
};

// Starts the browser on the working file (its full path, quoted as one
// argument, started in its folder, not waited for), then polls for the
// window up to edge_polls times, each after a pause. Found: "...done". Not
// found: "...Edge window not found!", a failure.
HandOffOutcome hand_off_to_edge(const HandOffOptions& options, util::Reporter& report,
                                const HandOffServices& services = host_hand_off);

}  // namespace handoff
