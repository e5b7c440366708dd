// The browser stand-in for Linux: one X11 top-level window with a title and
// the process id in _NET_WM_PID. See test_window_common.h for its settings.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include "test_window_common.h"

namespace {

void set_title_and_pid(Display* d, Window w, const std::string& title) {
    XStoreName(d, w, title.c_str());
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    const long pid = static_cast<long>(getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

std::string current_folder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

int show(const test_window::Settings& s) {
    if (!test_window::wait_for(s, s.delay_ms, [] {})) return 0;

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        test_window::log_line(s, "no display");
        return 1;
    }
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 320, 200, 0, 0,
                                         WhitePixel(d, DefaultScreen(d)));
    set_title_and_pid(d, w, s.title);
    XMapWindow(d, w);
    XSync(d, False);
    test_window::log_line(s, "shown");
    test_window::wait_for(s, s.stay_ms, [d] {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
        }
    });
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    test_window::log_line(s, "closed");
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
