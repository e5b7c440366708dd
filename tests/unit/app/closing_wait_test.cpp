// The closing wait: when it is needed, and whether anyone could answer it.
#include <gtest/gtest.h>

#include "app/settings.h"

using host::InputKind;

TEST(ClosingWait, OnlyWhereSomeoneCanAnswer) {
    const struct {
        const char* what;
        InputKind kind;
        bool window, shown;  // a console window; shown, judged by its root owner
        bool possible;
    } cases[] = {
        // Shown as the host judges it: by the root owner, so that Windows
        // Terminal's hidden console window, owned by its shown one, counts.
        {"a console window", InputKind::console, true, true, true},
        // A keypad app that starts the batch file with SW_HIDE.
        {"a hidden console window", InputKind::console, true, false, false},
        // CREATE_NO_WINDOW, or started by a program without a console.
        {"a console without a window", InputKind::console, false, false, false},
        // DETACHED_PROCESS: no console at all, no standard input.
        {"no standard input", InputKind::none, false, false, false},
        // A launcher's pipe that it never writes nor closes.
        {"a pipe, nobody sees the prompt", InputKind::pipe, false, false, false},
        {"a pipe, with a hidden console window", InputKind::pipe, true, false, false},
        {"a pipe, with a console window", InputKind::pipe, true, true, true},
        {"a file: the read ends at its end", InputKind::disk_file, false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::closing_wait_possible({c.kind, c.window, c.shown}), c.possible) << c.what;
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
        settings.wait = c.wait;
        settings.nowait = c.nowait;
        EXPECT_EQ(app::closing_wait_needed(settings, c.error), c.needed)
            << c.wait << c.nowait << c.error;
    }
    // A dry run is read before the window closes, unless -nowait.
    app::RunSettings check;
    check.check = true;
    EXPECT_TRUE(app::closing_wait_needed(check, false));
    check.nowait = true;
    EXPECT_FALSE(app::closing_wait_needed(check, false));
}
