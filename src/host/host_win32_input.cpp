// Bringing a window to the front and pressing keys on Windows.
//
// Windows lets a process take the foreground only in some cases: the
// foreground process started it, or it had the last input. voxtrim runs from
// a batch file that a keypad app started in the background, so a plain
// SetForegroundWindow may be refused. The documented ways are tried in turn,
// each checked with GetForegroundWindow. Nothing here waits for the browser's
// own thread: a browser whose window hangs must not hang voxtrim. The window
// in front is asked once, for at most 100 ms, before voxtrim shares its
// thread's input: a busy or hung program there must not stall us either.
#include <vector>

#include "host/host.h"
#include "host/host_win32_internal.h"
#include "host/key_chord.h"
#include "host/win32_rules.h"

namespace host {

namespace {

HWND to_window(WindowHandle window) { return reinterpret_cast<HWND>(window); }

WindowHandle to_handle(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// Activating another thread's window finishes asynchronously: give it
// half a second, measured on the clock, before deciding. A dialog of the
// window's own in front counts as the window.
bool in_front(HWND window) {
    const std::int64_t begun = monotonic_ms();
    for (;;) {
        const HWND foreground = GetForegroundWindow();
        const HWND root = foreground ? GetAncestor(foreground, GA_ROOTOWNER) : nullptr;
        if (window_in_front(to_handle(foreground), to_handle(root), to_handle(window))) return true;
        if (monotonic_ms() - begun >= 500) return false;
        Sleep(20);
    }
}

bool extended_key(Key key) {
    return key == VK_RCONTROL || key == VK_RMENU || key == VK_LWIN || key == VK_RWIN;
}

bool send_strokes(const std::vector<KeyStroke>& strokes) {
    std::vector<INPUT> inputs;
    for (const KeyStroke& stroke : strokes) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(stroke.key);
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(stroke.key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags =
            (stroke.down ? 0u : static_cast<DWORD>(KEYEVENTF_KEYUP)) |
            (extended_key(stroke.key) ? static_cast<DWORD>(KEYEVENTF_EXTENDEDKEY) : 0u);
        inputs.push_back(input);
    }
    const UINT count = static_cast<UINT>(inputs.size());
    return SendInput(count, inputs.data(), sizeof(INPUT)) == count;
}

bool set_foreground(HWND window) {
    SetForegroundWindow(window);
    return in_front(window);
}

// A key that no program acts on: Windows assigns nothing to it, and no
// keyboard has it.
constexpr Key unassigned_key = 0xE8;

// The process that had the last input may set the foreground. A key that
// means nothing, down and up in one go, is that input: unlike Alt, whose
// release may open a menu, it does nothing in the window in front. Tried
// even when the key was refused: the foreground may be free anyway.
bool set_foreground_after_input(HWND window) {
    send_strokes({{unassigned_key, true}, {unassigned_key, false}});
    return set_foreground(window);
}

// Attached to the input of the foreground window's thread, our thread may
// activate a window as that thread could; only when that thread answers at
// once (may_attach_input). (No BringWindowToTop: it would wait for the
// browser's thread to answer.)
bool set_foreground_attached(HWND window) {
    const HWND foreground = GetForegroundWindow();
    const DWORD ours = GetCurrentThreadId();
    const DWORD theirs = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    ForegroundThread thread;
    thread.exists = theirs != 0;
    thread.ours = theirs == ours;
    DWORD_PTR result = 0;
    thread.answered = thread.exists && !thread.ours &&
                      SendMessageTimeoutW(foreground, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                                          static_cast<UINT>(foreground_answer_ms), &result) != 0;
    if (!may_attach_input(thread) || !AttachThreadInput(ours, theirs, TRUE)) return false;
    SetForegroundWindow(window);
    AttachThreadInput(ours, theirs, FALSE);
    return in_front(window);
}

}  // namespace

bool bring_to_front(WindowHandle handle) {
    HWND window = to_window(handle);
    if (!IsWindow(window)) return false;
    // Posted, not sent: the window's thread restores it when it gets to it.
    if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
    return set_foreground_after_input(window) || set_foreground_attached(window);
}

bool press_control_shift(char letter) {
    if (letter < 'a' || letter > 'z') return false;
    std::vector<Key> held;
    for (int key :
         {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN}) {
        if (GetAsyncKeyState(key) & 0x8000) held.push_back(static_cast<Key>(key));
    }
    // Virtual-key codes of letters are their capitals, whatever the layout.
    const Key key = static_cast<Key>(letter - 'a' + 'A');
    return send_strokes(control_shift_strokes(VK_LCONTROL, VK_LSHIFT, key, held));
}

namespace {

Elevation token_elevation(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return Elevation::unknown;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL known =
        GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    if (!known) return Elevation::unknown;
    return elevation.TokenIsElevated ? Elevation::elevated : Elevation::not_elevated;
}

}  // namespace

Elevation own_elevation() { return token_elevation(GetCurrentProcess()); }

Elevation window_elevation(WindowHandle window) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, window_process(window));
    if (!process) return Elevation::unknown;
    const Elevation elevation = token_elevation(process);
    CloseHandle(process);
    return elevation;
}

}  // namespace host
