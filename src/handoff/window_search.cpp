#include "handoff/window_search.h"

#include "handoff/title_pattern.h"

namespace handoff {

std::u16string read_title(host::WindowHandle window, const WindowSource& windows) {
    // Cut as a fixed buffer would hold it: to its limit, and at the first
    // zero unit.
    std::u16string title = windows.title(window, window_title_units);
    if (title.size() > window_title_units) title.resize(window_title_units);
    const std::size_t zero = title.find(u'\0');
    if (zero != std::u16string::npos) title.resize(zero);
    return title;
}

namespace {

// Walks from the topmost window down, handing each one that `judge_window`
// accepts to `take`, which says whether to go on.
template <typename Take>
void walk(const std::u16string& pattern, bool ignore_case, std::int64_t process_id,
          const WindowSource& windows, Take take) {
    int visible = 0;
    for (const host::WindowHandle window : windows.list()) {
        std::u16string title = read_title(window, windows);
        const std::uint32_t process = windows.process(window);
        if (windows.visible(window) && ++visible > window_search_cap) break;
        const WindowVerdict verdict =
            judge_window(title, process, pattern, ignore_case, process_id);
        if (verdict == WindowVerdict::stop) break;
        if (verdict == WindowVerdict::found &&
            !take(FoundWindow{window, process, std::move(title)})) {
            break;
        }
    }
}

}  // namespace

WindowVerdict judge_window(const std::u16string& title, std::uint32_t window_process,
                           const std::u16string& pattern, bool ignore_case,
                           std::int64_t process_id) {
    if (process_id == 0 && pattern.empty()) return WindowVerdict::stop;
    bool found = false;
    if (process_id > 0) {
        // The title is looked at only for windows of the wanted process.
        found = static_cast<std::int64_t>(window_process) == process_id &&
                (pattern.empty() || match_pattern(title, pattern, ignore_case));
    } else {
        found = !pattern.empty() && match_pattern(title, pattern, ignore_case);
    }
    return found ? WindowVerdict::found : WindowVerdict::pass_over;
}

bool find_window(const std::u16string& pattern, bool ignore_case, std::int64_t process_id,
                 FoundWindow* found, const WindowSource& windows) {
    FoundWindow result;
    walk(pattern, ignore_case, process_id, windows, [&result](FoundWindow window) {
        result = std::move(window);
        return false;
    });
    if (found) *found = result;
    return result.window != 0;
}

std::vector<FoundWindow> find_windows(const std::u16string& pattern, bool ignore_case,
                                      std::int64_t process_id, const WindowSource& windows) {
    std::vector<FoundWindow> all;
    walk(pattern, ignore_case, process_id, windows, [&all](FoundWindow window) {
        all.push_back(std::move(window));
        return true;
    });
    return all;
}

}  // namespace handoff
