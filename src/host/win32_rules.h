// Decisions of the Windows host over what the system reported, as plain
// functions, so that they are compiled and tested on every platform: which
// window counts as shown and as in front, when it is safe to borrow another
// thread's input, when a start is tried again, when a folder watch is
// given up, what a folder that refuses files is told, and how QuickEdit is
// kept out of the run's way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/host.h"

namespace host {

// A window the user can see on this desktop: visible, and not cloaked by
// the desktop window manager (DWMWA_CLOAKED not 0: a window on another
// virtual desktop, a suspended app), which IsWindowVisible does not tell.
// `cloaked` is empty where the question could not be asked (no desktop
// window manager): then visibility alone decides.
bool shown_on_this_desktop(bool visible, std::optional<std::uint32_t> cloaked);

// The window is in front when the foreground window is it, or is owned by
// it at the root (GA_ROOTOWNER: a dialog or a pop-up of the browser's).
bool window_in_front(WindowHandle foreground, WindowHandle foreground_root_owner,
                     WindowHandle window);

// How long the foreground window's thread gets to answer before it counts
// as hung (IsHungAppWindow says so only after about five seconds, long
// after a word processor that is busy saving has stalled us).
constexpr int foreground_answer_ms = 100;

// What was found out about the thread of the window in front.
struct ForegroundThread {
    bool exists = false;    // there is a window in front, with a thread
    bool ours = false;      // it is voxtrim's own thread
    bool answered = false;  // it answered WM_NULL within foreground_answer_ms
};

// Whether voxtrim may attach its input to that thread to bring a window to
// the front (the last way, after the unassigned key): not to its own, and
// never to one that did not answer, whose input queue a busy or hung
// program would share with us.
bool may_attach_input(const ForegroundThread& thread);

// A start with CREATE_BREAKAWAY_FROM_JOB that the system refused because
// voxtrim's job does not allow it (ERROR_ACCESS_DENIED) is made again
// without it.
bool start_again_without_breakaway(std::uint32_t error);

// How one wait on a folder's change notification ended, and whether the
// notification could be armed again after a change.
enum class FolderWaitEnd { changed, timed_out, failed };
struct AfterFolderWait {
    bool changed = false;
    bool keep_watching = true;  // false: close it; plain pauses from now on
};
// A notification that fails, or that cannot be armed again (the folder
// deleted or renamed, the share gone), is given up: kept, it could stay
// signalled, and the scan would list the folder without a pause.
AfterFolderWait after_folder_wait(FolderWaitEnd end, bool armed_again);

// The line said after a file that Windows refused to let voxtrim make or
// replace, for the refusal's error code; empty when no advice fits.
// Controlled folder access (which guards Documents, often the one in
// OneDrive) and the "safe files" features of some virus scanners refuse
// with ERROR_ACCESS_DENIED and say nothing else: the writer only sees the
// refusal, and the folder looks as writable as ever in Explorer.
std::u16string protected_folder_advice(std::uint32_t error);

// The console input modes of a run. A click in a console window with
// QuickEdit on starts a selection, and the program's next write to the
// console blocks until a key ends it: voxtrim would stand still in the
// middle of a scan. So QuickEdit is off while the run works, and the mode
// it had comes back before the closing wait (selecting and copying the
// messages is welcome then) and at the end; the console is shared with the
// cmd that started voxtrim.
struct ConsoleInputModes {
    bool change = false;           // false: the mode is left alone
    std::uint32_t during_run = 0;  // SetConsoleMode at the start
    std::uint32_t afterwards = 0;  // SetConsoleMode before the closing wait and at the end
};
// `mode`: what GetConsoleMode said of the console input; none when the
// handle is no console. QuickEdit's own flag counts only beside
// ENABLE_EXTENDED_FLAGS, which alone lets SetConsoleMode change it.
ConsoleInputModes quick_edit_off(std::optional<std::uint32_t> mode);

}  // namespace host
