// Bringing a window to the front and pressing keys on POSIX, through X11.
//
// With a window manager, the window is activated by asking the manager
// (_NET_ACTIVE_WINDOW), which also raises it and switches to its desktop;
// without one, voxtrim raises it and gives it the input focus itself. Keys
// go through the XTEST extension, as if typed on the keyboard.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

#include "host/host.h"
#include "host/host_x11_internal.h"
#include "host/key_chord.h"

namespace host {

namespace {

using x11::atom;
using x11::long_property;

// A window manager that follows the desktop conventions announces itself
// with a check window that names itself, and lists what it supports.
bool manager_activates_windows(Display* d) {
    const Window root = DefaultRootWindow(d);
    const std::vector<unsigned long> check =
        long_property(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty() ||
        long_property(d, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) != check) {
        return false;
    }
    const std::vector<unsigned long> supported = long_property(d, root, "_NET_SUPPORTED", XA_ATOM);
    return std::find(supported.begin(), supported.end(), atom(d, "_NET_ACTIVE_WINDOW")) !=
           supported.end();
}

void ask_manager_to_activate(Display* d, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(d, "_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    // Source 2: the user asked for it (a key on the keypad), so the manager's
    // guard against windows that steal the focus does not apply.
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(d);
}

bool is_active(Display* d, Window window) {
    const std::vector<unsigned long> active =
        long_property(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return !active.empty() && active[0] == window;
}

// The window and the windows around it, up to the root (left out). None and
// PointerRoot (the focus following the pointer) have no line.
WindowLine line_of(Display* d, Window window) {
    WindowLine line;
    const Window root = DefaultRootWindow(d);
    // The depth cap guards against a tree that changes while it is walked.
    while (window != None && window != PointerRoot && window != root && line.size() < 64) {
        line.push_back(window);
        Window tree_root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, window, &tree_root, &parent, &children, &count)) break;
        if (children) XFree(children);
        window = parent;
    }
    return line;
}

bool keys_land_in(Display* d, Window window) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return host::keys_land_in(window, line_of(d, focus), line_of(d, window));
}

// The manager acts on its own time, later still on a busy machine: give it
// two seconds, measured on the clock, before deciding.
template <typename Check>
bool within_a_moment(Check check) {
    const std::int64_t begun = monotonic_ms();
    for (;;) {
        if (check()) return true;
        if (monotonic_ms() - begun >= 2000) return false;
        delay(20);
    }
}

// The modifier keys (Shift, Control, Alt, Super...; not Caps Lock) that are
// down now.
std::vector<Key> held_modifiers(Display* d) {
    char keys[32] = {};
    XQueryKeymap(d, keys);
    std::vector<Key> held;
    XModifierKeymap* map = XGetModifierMapping(d);
    if (!map) return held;
    for (int modifier = 0; modifier < 8; ++modifier) {
        if (modifier == LockMapIndex) continue;
        for (int i = 0; i < map->max_keypermod; ++i) {
            const unsigned code = map->modifiermap[modifier * map->max_keypermod + i];
            const bool down = code != 0 && (keys[code / 8] >> (code % 8)) & 1;
            if (down && std::find(held.begin(), held.end(), code) == held.end()) {
                held.push_back(code);
            }
        }
    }
    XFreeModifiermap(map);
    return held;
}

}  // namespace

bool bring_to_front(WindowHandle handle) {
    Display* d = x11::display();
    if (!d || handle == 0) return false;
    const Window window = handle;
    if (manager_activates_windows(d)) {
        ask_manager_to_activate(d, window);
        // The manager may name the window active before it has moved the
        // focus, or while it still gives the focus to a window that was
        // mapped just before: the keys go where the focus is.
        return within_a_moment([&] { return is_active(d, window) && keys_land_in(d, window); });
    }
    XRaiseWindow(d, window);
    // Refused (BadMatch) for a window that is not viewable.
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
    return within_a_moment([&] { return keys_land_in(d, window); });
}

bool press_control_shift(char letter) {
    Display* d = x11::display();
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!d || letter < 'a' || letter > 'z' ||
        !XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) {
        return false;
    }
    const Key control = XKeysymToKeycode(d, XK_Control_L);
    const Key shift = XKeysymToKeycode(d, XK_Shift_L);
    const Key key = XKeysymToKeycode(d, static_cast<KeySym>(XK_a + (letter - 'a')));
    if (control == 0 || shift == 0 || key == 0) return false;
    for (const KeyStroke& stroke : control_shift_strokes(control, shift, key, held_modifiers(d))) {
        XTestFakeKeyEvent(d, stroke.key, stroke.down ? True : False, CurrentTime);
    }
    XSync(d, False);
    return true;
}

Elevation own_elevation() { return Elevation::not_elevated; }

Elevation window_elevation(WindowHandle) { return Elevation::not_elevated; }

}  // namespace host
