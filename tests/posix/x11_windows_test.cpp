// The X11 side of the window list, against a real X server (Xvfb). These
// tests create and stack windows of their own and may set the root's
// stacking list, so they run alone.
// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

#include "handoff/window_search.h"
#include "host/host.h"
#include "x11_display.h"

namespace {

class X11Windows : public test_support::X11Display {
protected:
    X11Windows() : X11Display({"_NET_CLIENT_LIST_STACKING"}) {}

    Window make(const char* utf8_title, const char* latin1_title, long pid) {
        Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 50, 50, 0, 0, 0);
        if (utf8_title) {
            XChangeProperty(d_, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(utf8_title),
                            static_cast<int>(std::char_traits<char>::length(utf8_title)));
        }
        if (latin1_title) XStoreName(d_, w, latin1_title);
        if (pid) {
            XChangeProperty(d_, w, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
        }
        XMapWindow(d_, w);
        made_.push_back(w);
        return w;
    }

    // The walk as find_window makes it: top first, one step at a time.
    static std::vector<host::WindowHandle> walk() {
        std::vector<host::WindowHandle> order;
        for (auto w = host::top_window(); w != 0 && order.size() < 1000; w = host::next_window(w)) {
            order.push_back(w);
        }
        return order;
    }

};

TEST_F(X11Windows, RootChildrenTopFirstWithTitlesAndProcess) {
    const Window plain = make(nullptr, "caf\xE9 page", 0);
    const Window named = make("voxtrim \xE2\x80\x93 caf\xC3\xA9", "ignored", 4242);
    XRaiseWindow(d_, plain);
    XSync(d_, False);

    const std::vector<host::WindowHandle> order = walk();
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], plain);
    EXPECT_EQ(order[1], named);

    EXPECT_EQ(host::window_title(named, 511), u"voxtrim \u2013 caf\u00E9");
    EXPECT_EQ(host::window_process(named), 4242u);
    EXPECT_EQ(host::window_title(plain, 511), u"caf\u00E9 page");
    EXPECT_EQ(host::window_process(plain), 0u);
    EXPECT_EQ(host::window_title(named, 3), u"vox");

    handoff::FoundWindow found;
    ASSERT_TRUE(handoff::find_window(u"VOXTRIM*", 1, 0, &found));
    EXPECT_EQ(found.window, named);
    EXPECT_EQ(found.process_id, 4242u);
    EXPECT_FALSE(handoff::find_window(u"voxtrim*", 1, 4243));
}

TEST_F(X11Windows, WindowManagerStackingListComesFirst) {
    const Window bottom = make("voxtrim bottom", nullptr, 1);
    const Window top = make("voxtrim top", nullptr, 2);
    make("voxtrim unmanaged", nullptr, 3);
    // As a window manager keeps it: bottom to top, its clients only.
    const unsigned long stacking[] = {bottom, top};
    XChangeProperty(d_, DefaultRootWindow(d_), atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(stacking), 2);
    XSync(d_, False);

    EXPECT_EQ(walk(), (std::vector<host::WindowHandle>{top, bottom}));
    handoff::FoundWindow found;
    ASSERT_TRUE(handoff::find_window(u"voxtrim*", 1, 0, &found));
    EXPECT_EQ(found.title, u"voxtrim top");
}

TEST_F(X11Windows, AWindowThatIsGoneEndsTheWalk) {
    const Window w = make("short-lived", nullptr, 0);
    XDestroyWindow(d_, w);
    made_.clear();
    XSync(d_, False);
    EXPECT_EQ(host::next_window(w), 0u);
    EXPECT_EQ(host::window_title(w, 511), u"");
    EXPECT_EQ(host::window_process(w), 0u);
}

}  // namespace
