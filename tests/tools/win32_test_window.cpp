// The browser stand-in for Windows (and Wine): one top-level window with a
// title. It records the keys pressed in it (WM_KEYDOWN, with the state of
// Control, Shift and Alt). See test_window_common.h for its settings.
#include <windows.h>

#include "test_window_common.h"

namespace {

const test_window::Settings* g_settings = nullptr;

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

bool down(int key) { return GetKeyState(key) < 0; }

std::string key_name(WPARAM key) {
    if (key >= 'A' && key <= 'Z') return std::string(1, static_cast<char>(key - 'A' + 'a'));
    switch (key) {
    case VK_CONTROL:
        return "Control";
    case VK_SHIFT:
        return "Shift";
    case VK_MENU:
        return "Alt";
    default:
        return "vk" + std::to_string(key);
    }
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && g_settings) {
        test_window::log_line(*g_settings, test_window::key_line(key_name(wparam), down(VK_CONTROL),
                                                                 down(VK_SHIFT), down(VK_MENU)));
        test_window::log_time(*g_settings, "key");
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND open_window(const std::string& title) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = window_proc;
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

// Hidden windows ahead of every other, as tooltips and tray icons are.
std::vector<HWND> open_hidden(int count) {
    std::vector<HWND> hidden;
    for (int i = 0; i < count; ++i) {
        hidden.push_back(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"VoxtrimTestWindow",
                                         L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr));
    }
    return hidden;
}

int held_key(const std::string& which) {
    return which == "shift"     ? VK_LSHIFT
           : which == "control" ? VK_LCONTROL
           : which == "alt"     ? VK_LMENU
                                : 0;
}

// Presses (or lets go of) the key that VOXTRIM_TEST_HOLD names; pressed, it
// returns once the system reports it down.
void hold_key(const std::string& which, bool press) {
    const int key = held_key(which);
    if (!key) return;
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(key);
    input.ki.dwFlags = press ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
    if (press)
        test_window::wait_until(10000, [key] { return (GetAsyncKeyState(key) & 0x8000) != 0; });
}

std::string held_keys() {
    std::string held;
    const struct {
        int key;
        const char* name;
    } modifiers[] = {{VK_LSHIFT, "Shift_L"},     {VK_RSHIFT, "Shift_R"}, {VK_LCONTROL, "Control_L"},
                     {VK_RCONTROL, "Control_R"}, {VK_LMENU, "Alt_L"},    {VK_RMENU, "Alt_R"},
                     {VK_LWIN, "Super_L"},       {VK_RWIN, "Super_R"}};
    for (const auto& m : modifiers) {
        if (GetAsyncKeyState(m.key) & 0x8000) held += std::string(held.empty() ? "" : " ") + m.name;
    }
    return held.empty() ? "none" : held;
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
    // The keypad's chord is down before the browser comes up.
    hold_key(s.hold, true);
    HWND window = open_window(s.title);
    if (!window) {
        hold_key(s.hold, false);
        test_window::log_line(s, "no window");
        return 1;
    }
    // Topmost: ahead of this window and of every window opened later.
    const std::vector<HWND> hidden = open_hidden(s.hidden);
    test_window::log_line(s, "shown");
    test_window::log_time(s, "shown");
    test_window::stay_open(s, pump, [window](const std::string& title) {
        SetWindowTextW(window, wide(title).c_str());
    });
    const std::string held = held_keys();
    // Whatever happened, no key stays down for the next case.
    hold_key(s.hold, false);
    for (HWND h : hidden) DestroyWindow(h);
    DestroyWindow(window);
    test_window::log_line(s, "closed");
    test_window::log_line(s, "held: " + held);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::vector<std::string> args = arguments();
    const test_window::Settings s = test_window::read_settings(args);
    g_settings = &s;
    for (const std::string& argument : args) test_window::log_line(s, "argument: " + argument);
    test_window::log_line(s, "folder: " + current_folder());
    const int status = show(s);
    test_window::log_line(s, "ended");
    return status;
}
