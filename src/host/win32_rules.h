// Decisions of the Windows host over what the system reported, as plain
// functions, so that they are compiled and tested on every platform: which
// window counts as shown and as in front, when it is safe to borrow another
// thread's input, when a start is tried again, and when a folder watch is
// given up.
#pragma once

#include <cstdint>
#include <optional>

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

}  // namespace host
