// What the X11 tests share: a connection to the test's X server (the test is
// skipped when there is none), the windows the test made, and the root
// window properties it set, all gone again after the test.
#pragma once

// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace test_support {

class X11Display : public ::testing::Test {
protected:
    // `root_properties`: the root window's properties that the tests may
    // set, deleted after each one.
    explicit X11Display(std::initializer_list<const char*> root_properties)
        : root_properties_(root_properties) {}

    void SetUp() override {
        if (!std::getenv("DISPLAY") || !(d_ = XOpenDisplay(nullptr))) {
            GTEST_SKIP() << "no X display";
        }
    }
    void TearDown() override {
        if (!d_) return;
        for (Window w : made_) XDestroyWindow(d_, w);
        for (const char* name : root_properties_) {
            XDeleteProperty(d_, DefaultRootWindow(d_), atom(name));
        }
        XCloseDisplay(d_);
    }

    Atom atom(const char* name) { return XInternAtom(d_, name, False); }

    Display* d_ = nullptr;
    std::vector<Window> made_;  // destroyed after the test

private:
    std::vector<const char*> root_properties_;
};

}  // namespace test_support
