// The closing wait: when it is needed, and whether anyone could answer it.
#include <gtest/gtest.h>

#include "app/settings.h"

using host::InputKind;

TEST(ClosingWait, OnlyWhereSomeoneCanAnswer) {
    const struct {
        const char* what;
        InputKind kind;
        bool window;
        bool possible;
    } cases[] = {
        {"a console window", InputKind::console, true, true},
        // CREATE_NO_WINDOW, or started by a program without a console.
        {"a console without a window", InputKind::console, false, false},
        // DETACHED_PROCESS: no console at all, no standard input.
        {"no standard input", InputKind::none, false, false},
        {"a file or pipe", InputKind::redirected, false, true},
        {"a file or pipe, with a console window", InputKind::redirected, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::closing_wait_possible({c.kind, c.window}), c.possible) << c.what;
    }
}

TEST(ClosingWait, NeededAfterAnErrorOrWhenAskedFor) {
    const struct {
        bool wait, nowait, error, needed;
    } cases[] = {
        {false, false, false, false}, {false, false, true, true}, {false, true, true, false},
        {true, false, false, true},   {true, true, true, true},   {true, true, false, true},
    };
    for (const auto& c : cases) {
        app::RunSettings settings;
        app::RunState state;
        settings.wait = c.wait;
        settings.nowait = c.nowait;
        state.error = c.error;
        EXPECT_EQ(app::closing_wait_needed(settings, state), c.needed)
            << c.wait << c.nowait << c.error;
    }
}
