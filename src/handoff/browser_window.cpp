/*
 * Takes a look at the desktop and judges which of its windows are the browser's and may show the
 * working page. look_at_desktop gathers handles, titles and visibility, and reads a program only
 * where the title fits; counting_windows then sifts such a look through window_counts. Looking and
 * judging are kept apart, so one look can be judged again once more of the browser's programs are
 * known.
 */
#include "handoff/browser_window.h"

#include <algorithm>

#include "handoff/title_pattern.h"

namespace handoff {

namespace {

std::u16string file_name(const std::u16string& path) {
    const std::size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

bool begins_with_any_case(const std::u16string& text, const std::u16string& start) {
    return text.size() >= start.size() &&
           host::to_lower(text.substr(0, start.size())) == host::to_lower(start);
}

}  // namespace

bool same_program(const std::u16string& a, const std::u16string& b, ProgramNaming naming) {
    // Two empty names would otherwise compare equal, and an empty one stands for a program that
    // was not read.
    if (a.empty() || b.empty()) return false;
    if (naming == ProgramNaming::whole_path) return a == b;
    return host::to_lower(file_name(a)) == host::to_lower(file_name(b));
}

bool title_shows_page(const std::u16string& window_title, const std::u16string& page_title) {
    if (match_pattern(window_title, work_file_title + u"*", true)) return true;
    // The page's title is compared as text: "*", "?" and "|" in it are no
    // wildcards.
    const std::u16string start = page_title.substr(0, window_title_units);
    // Every title begins with the empty string, so without the first test a page without a title
    // would match every window.
    return !start.empty() && begins_with_any_case(window_title, start);
}

bool window_counts(const DesktopWindow& window, const BrowserIdentity& browser) {
    if (!window.visible || !title_shows_page(window.title, browser.page_title)) return false;
    return std::any_of(browser.programs.begin(), browser.programs.end(),
                       [&](const std::u16string& program) {
                           return same_program(window.program, program, browser.naming);
                       });
}

WindowSightings counting_windows(const Desktop& desktop, const BrowserIdentity& browser) {
    WindowSightings counting;
    for (const DesktopWindow& window : desktop) {
        if (window_counts(window, browser)) counting.push_back({window.window, window.title});
    }
    return counting;
}

Desktop look_at_desktop(const std::u16string& page_title, const HandOffServices& services) {
    const WindowSource& windows = services.windows;
    Desktop desktop;
    int visible = 0;
    for (const host::WindowHandle handle : windows.list()) {
        DesktopWindow window{handle, read_title(handle, services), {}, windows.visible(handle)};
        // Hidden windows are kept but not counted against the cap; the visible one that exceeds it
        // is left out.
        if (window.visible && ++visible > window_search_cap) break;
        // The program is the costly part: read only where it may decide.
        if (window.visible && title_shows_page(window.title, page_title)) {
            window.program = windows.program(handle);
        }
        desktop.push_back(std::move(window));
    }
    return desktop;
}

}  // namespace handoff
