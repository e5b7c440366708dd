// The last step of a run: open the working file in the browser, wait for a
// window that shows it, and on request press the read-aloud key in it, so
// that a calling batch file can tell from the exit code.
#pragma once

#include <string>

#include "handoff/browser_window.h"
#include "handoff/fresh_window.h"
#include "handoff/services.h"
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
// browser on the working file (its full path, quoted as one argument; the
// browser started in its own folder, not waited for), then polls for a window that
// counts (see window_counts) and is new or retitled (see pick_window). With
// `read_aloud`, waits for its title to settle, brings it to the front and
// presses the read-aloud key in it. Every failure is reported as one: a
// start that the platform refused, no window, a window that would not come
// to the front, a key that could not be sent.
HandOffOutcome hand_off_to_edge(const HandOffOptions& options, util::Reporter& report,
                                const HandOffServices& services = host_hand_off);

}  // namespace handoff
