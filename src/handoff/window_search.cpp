#include "handoff/window_search.h"

#include "handoff/title_pattern.h"

namespace handoff {

std::u16string read_title(host::WindowHandle window, const HandOffServices& services) {
    // Cut as a fixed buffer would hold it: to its limit, and at the first
    // zero unit.
    std::u16string title = services.windows.title(window, window_title_units);
    if (title.size() > window_title_units) title.resize(window_title_units);
    const std::size_t zero = title.find(u'\0');
    if (zero != std::u16string::npos) title.resize(zero);
    return title;
}

namespace {

// Walks from the topmost window down, handing each one that `judge_window`
// accepts to `take`, which says whether to go on.
template <typename Take>
void walk(const std::u16string& pattern, bool ignore_case, std::optional<std::uint32_t> process,
          const HandOffServices& services, Take take) {
    const WindowSource& windows = services.windows;
    int visible = 0;
    for (const host::WindowHandle window : windows.list()) {
        std::u16string title = read_title(window, services);
        const std::uint32_t window_process = windows.process(window);
        if (windows.visible(window) && ++visible > window_search_cap) break;
        const WindowVerdict verdict =
            judge_window(title, window_process, pattern, ignore_case, process);
        if (verdict == WindowVerdict::stop) break;
        if (verdict == WindowVerdict::found &&
            !take(FoundWindow{window, window_process, std::move(title)})) {
            break;
        }
    }
}

}  // namespace

WindowVerdict judge_window(const std::u16string& title, std::uint32_t window_process,
                           const std::u16string& pattern, bool ignore_case,
                           std::optional<std::uint32_t> process) {
    if (!process && pattern.empty()) return WindowVerdict::stop;
    bool found = false;
    if (process) {
        // The title is looked at only for windows of the wanted process.
        found = window_process == *process &&
                (pattern.empty() || match_pattern(title, pattern, ignore_case));
    } else {
        // Any process's: the pattern, which is not empty here, decides.
        found = match_pattern(title, pattern, ignore_case);
    }
    return found ? WindowVerdict::found : WindowVerdict::pass_over;
}

bool find_window(const std::u16string& pattern, bool ignore_case,
                 std::optional<std::uint32_t> process, FoundWindow* found,
                 const HandOffServices& services) {
    FoundWindow result;
    walk(pattern, ignore_case, process, services, [&result](FoundWindow window) {
        result = std::move(window);
        return false;
    });
    if (found) *found = result;
    return result.window != 0;
}

std::vector<FoundWindow> find_windows(const std::u16string& pattern, bool ignore_case,
                                      std::optional<std::uint32_t> process,
                                      const HandOffServices& services) {
    std::vector<FoundWindow> all;
    walk(pattern, ignore_case, process, services, [&all](FoundWindow window) {
        all.push_back(std::move(window));
        return true;
    });
    return all;
}

}  // namespace handoff
