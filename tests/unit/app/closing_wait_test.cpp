// The closing wait: when it is needed, and whether anyone could answer it.
#include <gtest/gtest.h>

#include "app/settings.h"

using host::InputKind;

// Which wait: only where someone sees the prompt and can answer it, and
// never on a pipe alone.
TEST(ClosingWait, WhereTheEnterComesFrom) {
    using app::EnterFrom;
    const struct {
        const char* what;
        InputKind kind;
        bool window, shown;  // a console window; shown, judged by its root owner
        EnterFrom from;
    } cases[] = {
        // Shown as the host judges it: by the root owner, so that Windows
        // Terminal's hidden console window, owned by its shown one, counts.
        {"a console window", InputKind::console, true, true, EnterFrom::input},
        // A keypad app that starts the batch file with SW_HIDE.
        {"a hidden console window", InputKind::console, true, false, EnterFrom::nowhere},
        // CREATE_NO_WINDOW, or started by a program without a console.
        {"a console without a window", InputKind::console, false, false, EnterFrom::nowhere},
        // DETACHED_PROCESS: no console at all, no standard input.
        {"no standard input", InputKind::none, false, false, EnterFrom::nowhere},
        {"no standard input, a shown console", InputKind::none, true, true, EnterFrom::console},
        // A launcher's pipe that it never writes nor closes.
        {"a pipe, nobody sees the prompt", InputKind::pipe, false, false, EnterFrom::nowhere},
        {"a pipe, with a hidden console window", InputKind::pipe, true, false, EnterFrom::nowhere},
        // Node's spawn, .NET's RedirectStandardInput: Enter typed into the
        // console, or a line or the end on the pipe (echo.|).
        {"a pipe, with a console window", InputKind::pipe, true, true, EnterFrom::console_or_input},
        // <nul, or a file: the read ends at its end.
        {"a file", InputKind::disk_file, false, false, EnterFrom::input},
        {"a file, with a console window", InputKind::disk_file, true, true, EnterFrom::input},
    };
    for (const auto& c : cases) {
        const host::StandardInput input{c.kind, c.window, c.shown};
        EXPECT_EQ(app::closing_wait_from(input), c.from) << c.what;
        EXPECT_EQ(app::closing_wait_possible(input), c.from != EnterFrom::nowhere) << c.what;
    }
}

// A wait that reads the console shows its prompt, and the run's failures
// before it, in the console window too: standard output may be a file
// (a batch file's "> log.txt") or a launcher's pipe, and the window would
// be blank while it waits. A wait on other input shows nothing more.
TEST(ClosingWait, AWaitOnTheConsoleShowsTheFailuresAndThePromptThere) {
    const std::u16string prompt = u"...press [Enter] to continue";
    const std::vector<std::u16string> failures = {u"...file page.html not found!",
                                                  u"...edge not found at msedge.exe!"};
    const std::vector<std::u16string> shown = {failures[0], failures[1], prompt};
    const struct {
        const char* what;
        InputKind kind;
        bool window, shown;
        bool on_console;
    } cases[] = {
        {"standard input the console, shown", InputKind::console, true, true, true},
        {"a pipe behind a shown console", InputKind::pipe, true, true, true},
        {"no standard input, a shown console", InputKind::none, true, true, true},
        // <nul, or a file: read where standard output is read.
        {"a file, with a console window", InputKind::disk_file, true, true, false},
        {"a file, no console window", InputKind::disk_file, false, false, false},
        // No wait at all.
        {"a hidden console window", InputKind::console, true, false, false},
        {"a pipe nobody sees", InputKind::pipe, false, false, false},
    };
    for (const auto& c : cases) {
        const host::StandardInput input{c.kind, c.window, c.shown};
        EXPECT_EQ(app::closing_wait_console_lines(input, failures, prompt),
                  c.on_console ? shown : std::vector<std::u16string>{})
            << c.what;
    }
    // A run without failures shows the prompt alone.
    const host::StandardInput console{InputKind::console, true, true};
    EXPECT_EQ(app::closing_wait_console_lines(console, {}, prompt),
              std::vector<std::u16string>{prompt});
}

// The failure lines the console is shown are the run's failures, in order,
// and none of its other lines.
TEST(ClosingWait, TheReportKeepsItsFailureLines) {
    std::vector<std::u16string> kept;
    app::RunReport report(&kept);
    report.say(u"...processing page.html...");
    report.fail(u"...could not copy page.html to voxtrim.html: Permission denied!");
    report.say(u"...done");
    report.fail(u"...no triggers found!");
    EXPECT_EQ(report.failure_lines(),
              (std::vector<std::u16string>{
                  u"...could not copy page.html to voxtrim.html: Permission denied!",
                  u"...no triggers found!"}));
    EXPECT_EQ(kept.size(), 4u);
}

// Explorer opens voxtrim.exe in a console of its own: the help would flash
// away. From a console window or a batch file, cmd shares the console.
TEST(ClosingWait, ADoubleClickWaitsAfterTheHelp) {
    const struct {
        const char* what;
        std::size_t parameters;
        int console_processes;
        bool double_clicked;
    } cases[] = {
        {"opened from Explorer", 0, 1, true},
        {"typed in a console window", 0, 2, false},
        {"a batch file started by a double-click", 0, 3, false},
        {"a shortcut with parameters", 2, 1, false},
        {"no console (a keypad app's CREATE_NO_WINDOW, POSIX)", 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::started_by_double_click(c.parameters, c.console_processes), c.double_clicked)
            << c.what;
    }
    app::RunSettings help;
    help.show_help = true;
    EXPECT_FALSE(app::closing_wait_needed(help, false, false));
    EXPECT_TRUE(app::closing_wait_needed(help, false, true));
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
