// Top-level windows on Windows, in Z order.
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_win32_internal.h"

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

bool window_visible(WindowHandle window) { return IsWindowVisible(to_window(window)) != FALSE; }

}  // namespace host
