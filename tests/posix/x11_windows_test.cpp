// The X11 side of the window list, against a real X server (Xvfb). These
// tests create and stack windows of their own and may set the root's
// stacking list, so they run alone.
// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "handoff/window_search.h"
#include "host/host.h"
#include "util/text.h"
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

    // The list as find_window walks it: top first.
    static std::vector<host::WindowHandle> walk() { return host::window_list(); }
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
    ASSERT_TRUE(handoff::find_window(u"VOXTRIM*", true, std::nullopt, &found));
    EXPECT_EQ(found.window, named);
    EXPECT_EQ(found.process_id, 4242u);
    EXPECT_FALSE(handoff::find_window(u"voxtrim*", true, 4243u));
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
    ASSERT_TRUE(handoff::find_window(u"voxtrim*", true, std::nullopt, &found));
    EXPECT_EQ(found.title, u"voxtrim top");
}

// The program of a window's process, but only where its _NET_WM_PID means a
// process of this machine.
TEST_F(X11Windows, ProgramOfTheWindowsProcessOnThisMachine) {
    char buffer[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", buffer, sizeof buffer - 1), 0);
    const std::u16string us = util::from_utf8(buffer);
    const std::string here = util::to_utf8(host::host_name());
    const struct {
        const char* machine;  // WM_CLIENT_MACHINE; null: none
        long pid;
        std::u16string program;
    } cases[] = {
        {nullptr, static_cast<long>(getpid()), us},
        {here.c_str(), static_cast<long>(getpid()), us},
        {"elsewhere.example", static_cast<long>(getpid()), u""},
        {nullptr, 0, u""},
    };
    for (const auto& c : cases) {
        const Window w = make("voxtrim", nullptr, c.pid);
        if (c.machine) {
            XTextProperty machine{};
            char* name = const_cast<char*>(c.machine);
            ASSERT_TRUE(XStringListToTextProperty(&name, 1, &machine));
            XSetWMClientMachine(d_, w, &machine);
            XFree(machine.value);
        }
        XSync(d_, False);
        EXPECT_EQ(host::window_program(w), c.program) << (c.machine ? c.machine : "no machine");
    }
}

// A minimized window is unmapped by its window manager, which marks it
// IconicState: it counts as visible, as it does on Windows.
TEST_F(X11Windows, AMinimizedWindowIsVisibleAHiddenOneIsNot) {
    const Window minimized = make("voxtrim minimized", nullptr, 0);
    const Window hidden = make("voxtrim hidden", nullptr, 0);
    XUnmapWindow(d_, minimized);
    XUnmapWindow(d_, hidden);
    const long iconic[] = {IconicState, 0};
    XChangeProperty(d_, minimized, atom("WM_STATE"), atom("WM_STATE"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(iconic), 2);
    XSync(d_, False);
    EXPECT_TRUE(host::window_visible(minimized));
    EXPECT_FALSE(host::window_visible(hidden));
}

TEST_F(X11Windows, AWindowThatIsGoneIsNotListedAndHasNothingToRead) {
    const Window w = make("short-lived", nullptr, static_cast<long>(getpid()));
    XDestroyWindow(d_, w);
    made_.clear();
    XSync(d_, False);
    const std::vector<host::WindowHandle> list = walk();
    EXPECT_EQ(std::find(list.begin(), list.end(), w), list.end());
    EXPECT_EQ(host::window_title(w, 511), u"");
    EXPECT_EQ(host::window_process(w), 0u);
    EXPECT_EQ(host::window_program(w), u"");
}

// A wait between two looks at the desktop ends when a window is created,
// shown or retitled, also a client that the window manager lists inside its
// frame; a change of any other property lets it run its course.
TEST_F(X11Windows, AWindowWatchEndsTheWaitAtWindowsCreatedShownOrRetitled) {
    const Window before = make("voxtrim before", nullptr, 1);
    XSync(d_, False);
    ASSERT_TRUE(host::watch_windows());
    Window created = 0, client = 0;
    const struct {
        const char* what;
        std::function<void()> change;
        bool ends_the_wait;
    } changes[] = {
        {"nothing", [] {}, false},
        {"a window from before retitled", [&] { XStoreName(d_, before, "voxtrim after"); }, true},
        {"its UTF-8 title",
         [&] {
             XChangeProperty(d_, before, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                             PropModeReplace, reinterpret_cast<const unsigned char*>("caf\xC3\xA9"),
                             5);
         },
         true},
        {"another property",
         [&] {
             const long value = 7;
             XChangeProperty(d_, before, atom("_VOXTRIM_TEST"), XA_CARDINAL, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*>(&value), 1);
         },
         false},
        {"created",
         [&] {
             created = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 50, 50, 0, 0, 0);
             made_.push_back(created);
         },
         true},
        {"titled before it is shown", [&] { XStoreName(d_, created, "voxtrim.html"); }, true},
        {"shown", [&] { XMapWindow(d_, created); }, true},
        {"a client listed by the window manager",
         [&] {
             // Inside `before` as inside a frame; destroyed with it.
             client = XCreateSimpleWindow(d_, before, 0, 0, 10, 10, 0, 0, 0);
             const unsigned long stacking[] = {before, client};
             XChangeProperty(d_, DefaultRootWindow(d_), atom("_NET_CLIENT_LIST_STACKING"),
                             XA_WINDOW, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*>(stacking), 2);
         },
         true},
        {"that client retitled", [&] { XStoreName(d_, client, "voxtrim client"); }, true},
    };
    for (const auto& c : changes) {
        // What earlier changes left to be noticed.
        for (int i = 0; i < 20 && host::wait_for_window_change(50); ++i) {
        }
        c.change();
        XSync(d_, False);
        EXPECT_EQ(host::wait_for_window_change(c.ends_the_wait ? 10000 : 100), c.ends_the_wait)
            << c.what;
    }
    host::stop_watching_windows();
    // Without a watch every wait is a plain pause.
    XStoreName(d_, before, "voxtrim again");
    XSync(d_, False);
    EXPECT_FALSE(host::wait_for_window_change(20));
}

}  // namespace
