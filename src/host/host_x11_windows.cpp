// Top-level windows on POSIX, through X11.
//
// The order comes from the window manager's stacking list when there is one
// (its client windows carry the titles; the root's children would be its
// frames), else from the root's children. Both lists run bottom to top.
// No display means no windows.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_x11_internal.h"
#include "util/text.h"

namespace host {

namespace x11 {

namespace {

// A window may vanish between two calls; its errors are no reason to end.
int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

Display* display() {
    static Display* open = nullptr;
    if (!open) {
        open = XOpenDisplay(nullptr);
        if (open) XSetErrorHandler(ignore_error);
    }
    return open;
}

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

std::vector<unsigned long> long_property(Display* d, Window w, const char* name, Atom type) {
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(d, w, atom(d, name), 0, 1L << 20, False, type, &actual_type, &format,
                           &count, &left, &data) == Success &&
        actual_type == type && format == 32 && data) {
        // Xlib hands 32-bit items over as longs.
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

// Top first.
std::vector<unsigned long> windows_in_order(Display* d) {
    const Window root = DefaultRootWindow(d);
    std::vector<unsigned long> list =
        long_property(d, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    if (list.empty()) {
        Window root_back, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(d, root, &root_back, &parent, &children, &count) && children) {
            list.assign(children, children + count);
        }
        if (children) XFree(children);
    }
    std::reverse(list.begin(), list.end());
    return list;
}

}  // namespace x11

namespace {

using x11::atom;
using x11::display;
using x11::long_property;

std::u16string latin1(const unsigned char* bytes, std::size_t size) {
    return std::u16string(bytes, bytes + size);
}

// WM_NAME in whatever encoding its owner chose.
std::u16string legacy_title(Display* d, Window w) {
    XTextProperty text{};
    if (!XGetWMName(d, w, &text) || !text.value) return {};
    std::u16string title;
    if (text.encoding == XA_STRING) {
        title = latin1(text.value, text.nitems);
    } else {
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(d, &text, &list, &count) >= Success && list) {
            if (count > 0 && list[0]) title = util::from_utf8(list[0]);
            XFreeStringList(list);
        } else {
            title = util::from_utf8(std::string(reinterpret_cast<char*>(text.value), text.nitems));
        }
    }
    XFree(text.value);
    return title;
}

std::u16string utf8_title(Display* d, Window w, bool& present) {
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::u16string title;
    present = XGetWindowProperty(d, w, atom(d, "_NET_WM_NAME"), 0, 1L << 16, False,
                                 atom(d, "UTF8_STRING"), &actual_type, &format, &count, &left,
                                 &data) == Success &&
              actual_type != None && format == 8 && data;
    if (present) title = util::from_utf8(std::string(reinterpret_cast<char*>(data), count));
    if (data) XFree(data);
    return title;
}

}  // namespace

std::vector<WindowHandle> window_list() {
    Display* d = display();
    if (!d) return {};
    const std::vector<unsigned long> list = x11::windows_in_order(d);
    return std::vector<WindowHandle>(list.begin(), list.end());
}

std::u16string window_title(WindowHandle window, std::size_t max_units) {
    Display* d = display();
    if (!d || window == 0) return {};
    bool present = false;
    std::u16string title = utf8_title(d, window, present);
    if (!present) title = legacy_title(d, window);
    if (title.size() > max_units) title.resize(max_units);
    return title;
}

std::uint32_t window_process(WindowHandle window) {
    Display* d = display();
    if (!d || window == 0) return 0;
    const std::vector<unsigned long> pid = long_property(d, window, "_NET_WM_PID", XA_CARDINAL);
    return pid.empty() ? 0 : static_cast<std::uint32_t>(pid[0]);
}

std::u16string window_program(WindowHandle window) {
    Display* d = display();
    if (!d || window == 0) return {};
    // _NET_WM_PID is a process id on the machine that WM_CLIENT_MACHINE
    // names: on any other, the same number is some other process.
    XTextProperty machine{};
    if (XGetWMClientMachine(d, window, &machine) && machine.value) {
        const std::string name(reinterpret_cast<char*>(machine.value), machine.nitems);
        XFree(machine.value);
        if (util::from_utf8(name) != host_name()) return {};
    }
    return process_program(window_process(window));
}

bool window_visible(WindowHandle window) {
    Display* d = display();
    XWindowAttributes attributes{};
    if (!d || window == 0 || !XGetWindowAttributes(d, window, &attributes)) return false;
    if (attributes.map_state == IsViewable) return true;
    const Atom wm_state = atom(d, "WM_STATE");
    const std::vector<unsigned long> state = long_property(d, window, "WM_STATE", wm_state);
    return !state.empty() && state[0] == IconicState;
}

}  // namespace host
