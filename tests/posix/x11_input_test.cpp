// Bringing a window to the front and pressing keys through X11, against a
// real X server (Xvfb), with and without a window manager. They move the
// focus and press keys, so they run alone.
// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "x11_display.h"

namespace {

class X11Input : public test_support::X11Display {
protected:
    X11Input() : X11Display({"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW"}) {}

    Window make(bool mapped) {
        Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 50, 50, 0, 0, 0);
        XSelectInput(d_, w, KeyPressMask | KeyReleaseMask);
        if (mapped) XMapWindow(d_, w);
        XSync(d_, False);
        made_.push_back(w);
        return w;
    }

    Window focus() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d_, &focus, &revert);
        return focus;
    }

    ::KeyCode code(KeySym sym) { return XKeysymToKeycode(d_, sym); }

    // The key presses `w` got, as "keysym[+control][+shift][+alt]".
    std::vector<std::string> presses(Window w) {
        XSync(d_, False);
        std::vector<std::string> got;
        XEvent event;
        while (XCheckWindowEvent(d_, w, KeyPressMask | KeyReleaseMask, &event)) {
            if (event.type != KeyPress) continue;
            const char* name = XKeysymToString(
                XkbKeycodeToKeysym(d_, static_cast<::KeyCode>(event.xkey.keycode), 0, 0));
            std::string line = name ? name : "?";
            if (event.xkey.state & ControlMask) line += "+control";
            if (event.xkey.state & ShiftMask) line += "+shift";
            if (event.xkey.state & Mod1Mask) line += "+alt";
            got.push_back(line);
        }
        return got;
    }

    bool key_down(KeySym sym) {
        char keys[32] = {};
        XQueryKeymap(d_, keys);
        const unsigned c = code(sym);
        return (keys[c / 8] >> (c % 8)) & 1;
    }
};

TEST_F(X11Input, WithoutAWindowManagerTheWindowGetsTheFocusItself) {
    const Window target = make(true);
    const Window other = make(true);
    XSetInputFocus(d_, other, RevertToParent, CurrentTime);
    XSync(d_, False);
    ASSERT_TRUE(host::bring_to_front(target));
    EXPECT_EQ(focus(), target);
    EXPECT_TRUE(host::window_visible(target));

    // Not viewable: it cannot be the one in front.
    const Window hidden = make(false);
    EXPECT_FALSE(host::window_visible(hidden));
    EXPECT_FALSE(host::bring_to_front(hidden));
    EXPECT_EQ(focus(), target);
}

TEST_F(X11Input, AWindowManagerIsAskedToActivateTheWindow) {
    const Window target = make(true);
    const Window check = make(false);
    const Window root = DefaultRootWindow(d_);
    XChangeProperty(d_, check, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    XChangeProperty(d_, root, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    const Atom supported[] = {atom("_NET_ACTIVE_WINDOW")};
    XChangeProperty(d_, root, atom("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), 1);
    XSync(d_, False);

    // A window manager of our own, on a connection of its own: it takes the
    // request and marks the window active, as a real one would, and moves
    // the focus there when `moves_focus`. The request is sent once it
    // listens.
    std::atomic<long> source{-1};
    std::atomic<unsigned long> asked_for{0};
    const auto activate_with_manager = [&](Window window, bool moves_focus) {
        std::atomic<bool> listening{false};
        std::thread manager([&] {
            Display* m = XOpenDisplay(nullptr);
            XSelectInput(m, DefaultRootWindow(m),
                         SubstructureRedirectMask | SubstructureNotifyMask);
            XSync(m, False);
            listening = true;
            for (int i = 0; i < 1000; ++i) {
                XEvent event;
                if (XCheckTypedEvent(m, ClientMessage, &event) &&
                    event.xclient.message_type == XInternAtom(m, "_NET_ACTIVE_WINDOW", False)) {
                    source = event.xclient.data.l[0];
                    asked_for = event.xclient.window;
                    const Window active = event.xclient.window;
                    XChangeProperty(m, DefaultRootWindow(m),
                                    XInternAtom(m, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                                    PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&active), 1);
                    if (moves_focus) XSetInputFocus(m, active, RevertToParent, CurrentTime);
                    XSync(m, False);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            XCloseDisplay(m);
        });
        while (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool in_front = host::bring_to_front(window);
        manager.join();
        return in_front;
    };
    EXPECT_TRUE(activate_with_manager(target, true));
    EXPECT_EQ(asked_for, target);
    EXPECT_EQ(source, 2);  // on the user's behalf
    EXPECT_EQ(focus(), target);

    // Marked active while the focus stays elsewhere: the keys would not land
    // there.
    const Window other = make(true);
    EXPECT_FALSE(activate_with_manager(other, false));
    EXPECT_EQ(asked_for, other);

    // A manager that does not activate it: not in front.
    EXPECT_FALSE(host::bring_to_front(make(true)));
}

TEST_F(X11Input, ControlShiftULandsOnceAndLeavesNoModifierDown) {
    const Window target = make(true);
    ASSERT_TRUE(host::bring_to_front(target));
    presses(target);
    // The keypad app still holds Alt and the right Shift.
    XTestFakeKeyEvent(d_, code(XK_Alt_L), True, CurrentTime);
    XTestFakeKeyEvent(d_, code(XK_Shift_R), True, CurrentTime);
    XSync(d_, False);
    ASSERT_TRUE(key_down(XK_Alt_L));

    ASSERT_TRUE(host::press_control_shift('u'));
    const std::vector<std::string> got = presses(target);
    EXPECT_EQ(std::count(got.begin(), got.end(), "u+control+shift"), 1)
        << ::testing::PrintToString(got);
    EXPECT_EQ(
        std::count_if(got.begin(), got.end(), [](const std::string& key) { return key[0] == 'u'; }),
        1);
    for (KeySym sym : std::vector<KeySym>{XK_Control_L, XK_Shift_L, XK_Shift_R, XK_Alt_L}) {
        EXPECT_FALSE(key_down(sym)) << XKeysymToString(sym);
    }
}

}  // namespace
