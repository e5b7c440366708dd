// The browser stand-in for Windows (and Wine): one top-level window with a
// title. See test_window_common.h for its settings.
#include <windows.h>

#include "test_window_common.h"

namespace {

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 1) return {};
    std::wstring out(static_cast<std::size_t>(size - 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
    return out;
}

std::vector<std::string> arguments() {
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) out.push_back(utf8(list[i]));
    LocalFree(list);
    return out;
}

std::string current_folder() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD got = GetCurrentDirectoryW(MAX_PATH * 4, buffer);
    return got ? utf8(buffer) : "";
}

HWND open_window(const std::string& title) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"VoxtrimTestWindow";
    RegisterClassW(&window_class);
    HWND window = CreateWindowExW(0, window_class.lpszClassName, wide(title).c_str(),
                                  WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320, 200,
                                  nullptr, nullptr, window_class.hInstance, nullptr);
    if (window) {
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
    }
    return window;
}

void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int show(const test_window::Settings& s) {
    if (!test_window::wait_for(s, s.delay_ms, [] {})) return 0;
    HWND window = open_window(s.title);
    if (!window) {
        test_window::log_line(s, "no window");
        return 1;
    }
    test_window::log_line(s, "shown");
    test_window::wait_for(s, s.stay_ms, pump);
    DestroyWindow(window);
    test_window::log_line(s, "closed");
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::vector<std::string> args = arguments();
    const test_window::Settings s = test_window::read_settings(args);
    for (const std::string& argument : args) test_window::log_line(s, "argument: " + argument);
    test_window::log_line(s, "folder: " + current_folder());
    const int status = show(s);
    test_window::log_line(s, "ended");
    return status;
}
