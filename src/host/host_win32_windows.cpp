// Top-level windows on Windows, in Z order, and the wait for them to change.
#include <dwmapi.h>

#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_win32_internal.h"
#include "host/wait_clock.h"
#include "host/win32_rules.h"

namespace host {

namespace {

HWND to_window(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle to_handle(HWND window) { return reinterpret_cast<WindowHandle>(window); }

BOOL CALLBACK add_window(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<WindowHandle>*>(list)->push_back(to_handle(window));
    return TRUE;
}

}  // namespace

std::vector<WindowHandle> window_list() {
    // EnumWindows takes its list of the desktop's windows, in Z order, before
    // it calls back; GetWindow steps would end early at a window that closes.
    std::vector<WindowHandle> list;
    EnumWindows(add_window, reinterpret_cast<LPARAM>(&list));
    return list;
}

std::u16string window_title(WindowHandle window, std::size_t max_units) {
    // Room for the title and its terminating zero; the rest stays blank.
    std::wstring buffer(max_units + 2, L' ');
    const int length =
        GetWindowTextW(to_window(window), buffer.data(), static_cast<int>(max_units + 1));
    if (length <= 0) return {};
    const std::size_t end = buffer.find(L'\0');
    return win32::units(buffer.data(), end == std::wstring::npos ? 0 : end);
}

std::uint32_t window_process(WindowHandle window) {
    DWORD process = 0;
    GetWindowThreadProcessId(to_window(window), &process);
    return process;
}

std::u16string window_program(WindowHandle window) {
    return process_program(window_process(window));
}

bool window_visible(WindowHandle window) {
    const HWND handle = to_window(window);
    if (!IsWindowVisible(handle)) return false;
    // Asked only of visible windows: a desktop holds hundreds of hidden ones.
    DWORD cloaked = 0;
    std::optional<std::uint32_t> answer;
    if (SUCCEEDED(DwmGetWindowAttribute(handle, DWMWA_CLOAKED, &cloaked, sizeof cloaked))) {
        answer = cloaked;
    }
    return shown_on_this_desktop(true, answer);
}

namespace {

// The watch: WinEvent hooks out of context, whose calls arrive through this
// thread's message queue while it takes its messages.
struct WindowWatcher {
    HWINEVENTHOOK created_or_shown = nullptr;
    HWINEVENTHOOK renamed = nullptr;
};
WindowWatcher* watching = nullptr;
bool window_changed = false;

void CALLBACK on_window_event(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                              DWORD) {
    // The window itself, not a part of it (a caret, a list item), and a
    // top-level one.
    if (!window || object != OBJID_WINDOW || child != CHILDID_SELF) return;
    if (GetAncestor(window, GA_PARENT) != GetDesktopWindow()) return;
    window_changed = true;
}

HWINEVENTHOOK hook(DWORD first, DWORD last) {
    return SetWinEventHook(first, last, nullptr, on_window_event, 0, 0,
                           WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

// Takes the messages that have arrived, which calls the hook for each
// event; true when one showed a change.
bool take_events() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    const bool changed = window_changed;
    window_changed = false;
    return changed;
}

}  // namespace

bool watch_windows() {
    stop_watching_windows();
    auto* w = new WindowWatcher;
    // EVENT_OBJECT_DESTROY lies between the two and is passed over by
    // on_window_event: a window that is gone has no parent.
    w->created_or_shown = hook(EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW);
    w->renamed = hook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE);
    watching = w;
    if (!w->created_or_shown || !w->renamed) {
        stop_watching_windows();
        return false;
    }
    return true;
}

bool wait_for_window_change(int milliseconds) {
    if (!watching) {
        delay(milliseconds);
        return false;
    }
    const auto begun = std::chrono::steady_clock::now();
    bool changed = take_events();
    while (!changed) {
        const int left = milliseconds_left(begun, milliseconds);
        if (left <= 0) break;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        changed = take_events();
    }
    return changed;
}

void stop_watching_windows() {
    if (!watching) return;
    if (watching->created_or_shown) UnhookWinEvent(watching->created_or_shown);
    if (watching->renamed) UnhookWinEvent(watching->renamed);
    delete watching;
    watching = nullptr;
    window_changed = false;
}

}  // namespace host
