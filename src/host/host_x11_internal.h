// What the X11 host files share; nothing outside src/host/ sees it.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace host::x11 {

// Opened on first use and kept for the run; null without a display. Errors
// about windows that vanished in between are ignored.
Display* display();

Atom atom(Display* d, const char* name);

// A property of 32-bit items (windows, cardinals) as a list, empty when the
// window has no such property of that type.
std::vector<unsigned long> long_property(Display* d, Window w, const char* name, Atom type);

// The top-level windows, top first: the window manager's client windows in
// its stacking order when it keeps that list, else the root's children.
std::vector<unsigned long> windows_in_order(Display* d);

}  // namespace host::x11
