// The browser stand-in for Linux: one X11 top-level window with a title and
// the process id in _NET_WM_PID. It records the keys pressed in it. See
// test_window_common.h for its settings.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <vector>

#include "test_window_common.h"

namespace {

void set_title(Display* d, Window w, const std::string& title) {
    XStoreName(d, w, title.c_str());
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XFlush(d);
}

void set_pid(Display* d, Window w) {
    const long pid = static_cast<long>(getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

std::string current_folder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

void log_key(const test_window::Settings& s, XKeyEvent& event) {
    const KeySym sym = XLookupKeysym(&event, 0);
    const char* name = XKeysymToString(sym);
    test_window::log_line(s,
                          test_window::key_line(name ? name : "?", event.state & ControlMask,
                                                event.state & ShiftMask, event.state & Mod1Mask));
    test_window::log_time(s, "key");
}

// The names of the modifier keys (not Caps Lock) that are down.
std::string held_keys(Display* d) {
    char keys[32] = {};
    XQueryKeymap(d, keys);
    std::string held;
    XModifierKeymap* map = XGetModifierMapping(d);
    for (int i = 0; map && i < 8 * map->max_keypermod; ++i) {
        const unsigned code = map->modifiermap[i];
        if (i / map->max_keypermod == LockMapIndex || code == 0) continue;
        if (!((keys[code / 8] >> (code % 8)) & 1)) continue;
        const char* name = XKeysymToString(XkbKeycodeToKeysym(d, static_cast<KeyCode>(code), 0, 0));
        held += std::string(held.empty() ? "" : " ") + (name ? name : "?");
    }
    if (map) XFreeModifiermap(map);
    return held.empty() ? "none" : held;
}

KeyCode held_code(Display* d, const std::string& which) {
    const KeySym sym = which == "shift"     ? XK_Shift_L
                       : which == "control" ? XK_Control_L
                       : which == "alt"     ? XK_Alt_L
                                            : NoSymbol;
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
}

// Presses (or lets go of) the key that VOXTRIM_TEST_HOLD names; pressed, it
// returns once the server reports it down.
void hold_key(Display* d, const std::string& which, bool down) {
    const KeyCode code = held_code(d, which);
    if (code == 0) return;
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    XSync(d, False);
    if (!down) return;
    test_window::wait_until(10000, [&] {
        char keys[32] = {};
        XQueryKeymap(d, keys);
        return ((keys[code / 8] >> (code % 8)) & 1) != 0;
    });
}

// Waits until the window is really mapped: with a window manager, mapping
// is only a request, which the manager grants in its own time.
void wait_until_mapped(Display* d, Window w) {
    test_window::wait_until(10000, [&] {
        XEvent event;
        return XCheckTypedWindowEvent(d, w, MapNotify, &event) == True;
    });
}

int show(const test_window::Settings& s) {
    if (!test_window::wait_for(s, s.delay_ms, [] {})) return 0;

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        test_window::log_line(s, "no display");
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    const Window w = XCreateSimpleWindow(d, root, 0, 0, 320, 200, 0, 0, WhitePixel(d, 0));
    set_title(d, w, s.title);
    set_pid(d, w);
    XSelectInput(d, w, KeyPressMask | StructureNotifyMask);
    // Windows made later lie above it, unmapped: hidden.
    std::vector<Window> hidden;
    for (int i = 0; i < s.hidden; ++i) {
        hidden.push_back(XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0));
    }
    // The keypad's chord is down before the browser comes up.
    hold_key(d, s.hold, true);
    XMapWindow(d, w);
    XSync(d, False);
    wait_until_mapped(d, w);
    test_window::log_line(s, "shown");
    test_window::log_time(s, "shown");
    test_window::stay_open(
        s,
        [&] {
            // A round trip first: every event the server sent before it
            // is then in the queue.
            XSync(d, False);
            while (XPending(d)) {
                XEvent event;
                XNextEvent(d, &event);
                if (event.type == KeyPress) log_key(s, event.xkey);
            }
        },
        [&](const std::string& title) { set_title(d, w, title); });
    const std::string held = held_keys(d);
    // Whatever happened, no key stays down for the next case.
    hold_key(d, s.hold, false);
    for (Window h : hidden) XDestroyWindow(d, h);
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    test_window::log_line(s, "closed");
    test_window::log_line(s, "held: " + held);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const test_window::Settings s = test_window::read_settings(arguments);
    for (const std::string& argument : arguments) test_window::log_line(s, "argument: " + argument);
    test_window::log_line(s, "folder: " + current_folder());
    const int status = show(s);
    test_window::log_line(s, "ended");
    return status;
}
