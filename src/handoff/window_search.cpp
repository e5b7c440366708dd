#include "handoff/window_search.h"

#include "handoff/title_pattern.h"

namespace handoff {

namespace {

// The title as a fixed buffer would hold it: cut to its limit and ending at
// the first zero unit.
std::u16string read_title(const WindowSource& windows, host::WindowHandle window) {
    std::u16string title = windows.title(window, window_title_units);
    if (title.size() > window_title_units) title.resize(window_title_units);
    const std::size_t zero = title.find(u'\0');
    if (zero != std::u16string::npos) title.resize(zero);
    return title;
}

}  // namespace

WindowVerdict judge_window(const std::u16string& title, std::uint32_t window_process,
                           const std::u16string& pattern, int case_mode, std::int64_t process_id) {
    if (process_id == 0 && pattern.empty()) return WindowVerdict::stop;
    bool found = false;
    if (process_id > 0) {
        // The title is looked at only for windows of the wanted process.
        found = static_cast<std::int64_t>(window_process) == process_id &&
                (pattern.empty() || match_pattern(title, pattern, case_mode));
    } else {
        found = !pattern.empty() && match_pattern(title, pattern, case_mode);
    }
    return found ? WindowVerdict::found : WindowVerdict::pass_over;
}

bool find_window(const std::u16string& pattern, int case_mode, std::int64_t process_id,
                 FoundWindow* found, const WindowSource& windows) {
    FoundWindow result;
    int count = 0;
    for (host::WindowHandle window = windows.top(); window != 0; window = windows.next(window)) {
        std::u16string title = read_title(windows, window);
        const std::uint32_t process = windows.process(window);
        if (++count > window_search_cap) break;
        const WindowVerdict verdict = judge_window(title, process, pattern, case_mode, process_id);
        if (verdict == WindowVerdict::stop) break;
        if (verdict == WindowVerdict::found) {
            result = FoundWindow{window, process, std::move(title)};
            break;
        }
    }
    if (found) *found = result;
    return result.window != 0;
}

}  // namespace handoff
