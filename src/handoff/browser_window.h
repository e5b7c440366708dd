// Which windows are the browser's, showing the working page: the rules,
// plain decisions over what a look at the desktop read, and the look itself.
#pragma once

#include <string>
#include <vector>

#include "handoff/fresh_window.h"
#include "handoff/services.h"
#include "handoff/window_search.h"
#include "host/host.h"

namespace handoff {

// A window title that begins with this, in any letter case, may show the
// working file (the browser shows a page without a title by its file name).
inline const std::u16string work_file_title = u"voxtrim";

// How program files are compared: by their file name in any letter case
// (Windows, where one program has many spellings of its path: short names,
// "\\?\", mapped drives), or as whole paths (POSIX, where both sides are
// resolved by the system and a name alone could be anyone's).
enum class ProgramNaming { file_name, whole_path };

// What tells the browser's windows from the rest.
struct BrowserIdentity {
    // The browser's program files: the path it was started with, and what
    // the started process was last seen running.
    std::vector<std::u16string> programs;
    ProgramNaming naming = ProgramNaming::whole_path;
    // The working page's title as the browser shows it; empty when it has
    // none.
    std::u16string page_title;
};

// True when both name the same program file. An empty one is no program.
bool same_program(const std::u16string& a, const std::u16string& b, ProgramNaming naming);

// True when a window with this title may show the working page: it begins
// with "voxtrim" or with the page's title (both in any letter case, and only
// as much of the page's title as a window title is read).
bool title_shows_page(const std::u16string& window_title, const std::u16string& page_title);

// True when the window is the browser's, visible, and may show the page. A
// window whose program cannot be told never counts: nothing shows that it is
// the browser's, and taking another program's window would make the batch
// file press its keys there.
bool window_counts(const DesktopWindow& window, const BrowserIdentity& browser);

// The windows of a look that count, top first.
WindowSightings counting_windows(const Desktop& desktop, const BrowserIdentity& browser);

// One look at the desktop: the windows top first, down to the
// window_search_cap'th visible one, each with its title and visibility, and
// the program of those that are visible and whose title may show the page.
Desktop look_at_desktop(const std::u16string& page_title,
                        const HandOffServices& services = host_hand_off);

}  // namespace handoff
