// Bringing a window to the front and pressing keys on Windows.
//
// Windows lets a process take the foreground only in some cases: the
// foreground process started it, it had the last input, or the Alt key is
// down. voxtrim runs from a batch file that a keypad app started in the
// background, so a plain SetForegroundWindow may be refused. The documented
// ways are tried in turn, each checked with GetForegroundWindow.
#include <vector>

#include "host/host.h"
#include "host/host_win32_internal.h"
#include "host/key_chord.h"

namespace host {

namespace {

HWND to_window(WindowHandle window) { return reinterpret_cast<HWND>(window); }

// Activating another thread's window finishes asynchronously: give it a
// moment before deciding.
bool in_front(HWND window) {
    for (int tries = 0; tries < 25; ++tries) {
        if (GetForegroundWindow() == window) return true;
        Sleep(20);
    }
    return false;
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

// While Alt is down the system lets any process set the foreground. It is
// let go behind a Control stroke, so that its release opens no menu.
bool set_foreground_with_alt(HWND window) {
    if (!send_strokes({{VK_MENU, true}})) return false;
    const bool done = set_foreground(window);
    send_strokes({{VK_CONTROL, true}, {VK_MENU, false}, {VK_CONTROL, false}});
    return done;
}

// Attached to the input of the foreground window's thread, our thread may
// activate a window as that thread could.
bool set_foreground_attached(HWND window) {
    const DWORD ours = GetCurrentThreadId();
    const DWORD theirs = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const bool attached = theirs != 0 && theirs != ours && AttachThreadInput(ours, theirs, TRUE);
    BringWindowToTop(window);
    SetForegroundWindow(window);
    if (attached) AttachThreadInput(ours, theirs, FALSE);
    return in_front(window);
}

}  // namespace

bool bring_to_front(WindowHandle handle) {
    HWND window = to_window(handle);
    if (!IsWindow(window)) return false;
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    return set_foreground(window) || set_foreground_with_alt(window) ||
           set_foreground_attached(window);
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

}  // namespace host
