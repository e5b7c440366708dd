// Waiting for the desktop's top-level windows to change, on X11.
//
// The watch has an X connection of its own, so that its events queue apart
// from the looks at the desktop. The root tells of windows created and
// mapped (SubstructureNotify) and of the window manager's client list
// (PropertyNotify); each client window tells of its title, process and
// iconic state (PropertyNotify), selected on it as soon as it is known.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cerrno>
#include <memory>

#include "host/host.h"
#include "host/host_x11_internal.h"
#include "host/wait_clock.h"

namespace host {

namespace {

struct WindowWatcher {
    Display* d = nullptr;
    Window root = None;
    // A change to the client list; a change to a window's title, process
    // or iconic state.
    Atom client_lists[2] = {None, None};
    Atom window_properties[4] = {None, None, None, None};

    ~WindowWatcher() {
        if (d) XCloseDisplay(d);
    }
};

std::unique_ptr<WindowWatcher> watching;

bool is_one_of(Atom atom, const Atom (&atoms)[2]) { return atom == atoms[0] || atom == atoms[1]; }
bool is_one_of(Atom atom, const Atom (&atoms)[4]) {
    for (Atom a : atoms) {
        if (atom == a) return true;
    }
    return false;
}

void watch_properties(Display* d, Window window) { XSelectInput(d, window, PropertyChangeMask); }

void watch_clients(WindowWatcher& w) {
    for (unsigned long window : x11::windows_in_order(w.d)) watch_properties(w.d, window);
}

// True when the event may show a window that the look before it did not.
bool shows_a_change(WindowWatcher& w, const XEvent& event) {
    switch (event.type) {
    case CreateNotify:
        // Its title may be set before it is mapped.
        watch_properties(w.d, event.xcreatewindow.window);
        return true;
    case MapNotify:
        return true;
    case PropertyNotify:
        if (event.xproperty.window == w.root) {
            if (!is_one_of(event.xproperty.atom, w.client_lists)) return false;
            watch_clients(w);
            return true;
        }
        return is_one_of(event.xproperty.atom, w.window_properties);
    default:
        return false;
    }
}

// Takes every event that has arrived; true when one showed a change.
bool take_events(WindowWatcher& w) {
    bool changed = false;
    while (XPending(w.d) > 0) {
        XEvent event;
        XNextEvent(w.d, &event);
        if (shows_a_change(w, event)) changed = true;
    }
    return changed;
}

}  // namespace

bool watch_windows() {
    stop_watching_windows();
    // The shared connection sets the handler that passes over errors about
    // windows that vanished in between.
    if (!x11::display()) return false;
    auto w = std::make_unique<WindowWatcher>();
    w->d = XOpenDisplay(nullptr);
    if (!w->d) return false;
    w->root = DefaultRootWindow(w->d);
    w->client_lists[0] = x11::atom(w->d, "_NET_CLIENT_LIST_STACKING");
    w->client_lists[1] = x11::atom(w->d, "_NET_CLIENT_LIST");
    w->window_properties[0] = x11::atom(w->d, "_NET_WM_NAME");
    w->window_properties[1] = XA_WM_NAME;
    w->window_properties[2] = x11::atom(w->d, "_NET_WM_PID");
    w->window_properties[3] = x11::atom(w->d, "WM_STATE");
    XSelectInput(w->d, w->root, SubstructureNotifyMask | PropertyChangeMask);
    watch_clients(*w);
    XSync(w->d, False);
    watching = std::move(w);
    return true;
}

bool wait_for_window_change(int milliseconds) {
    if (!watching) {
        delay(milliseconds);
        return false;
    }
    WindowWatcher& w = *watching;
    const auto begun = std::chrono::steady_clock::now();
    bool changed = take_events(w);
    while (!changed) {
        const int left = milliseconds_left(begun, milliseconds);
        if (left <= 0) break;
        pollfd ready{ConnectionNumber(w.d), POLLIN, 0};
        const int got = ::poll(&ready, 1, left);
        if (got < 0 && errno != EINTR) {
            delay(milliseconds_left(begun, milliseconds));
            break;
        }
        changed = take_events(w);
    }
    return changed;
}

void stop_watching_windows() { watching.reset(); }

}  // namespace host
