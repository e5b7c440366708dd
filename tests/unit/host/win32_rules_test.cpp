// The Windows host's decisions, over what the system would report.
#include <gtest/gtest.h>

#include "host/win32_rules.h"

namespace {

// A window on another virtual desktop, or of a suspended app, is visible to
// IsWindowVisible but cloaked: it is not the browser window the user sees.
TEST(Win32Rules, CloakedWindowsAreNotShown) {
    const struct {
        const char* what;
        bool visible;
        std::optional<std::uint32_t> cloaked;
        bool shown;
    } cases[] = {
        {"visible, not cloaked", true, 0u, true},
        {"visible, no window manager to ask", true, std::nullopt, true},
        {"on another virtual desktop (DWM_CLOAKED_SHELL)", true, 2u, false},
        {"cloaked by its app (DWM_CLOAKED_APP)", true, 1u, false},
        {"cloaked because its owner is (DWM_CLOAKED_INHERITED)", true, 4u, false},
        {"hidden", false, 0u, false},
        {"hidden, no window manager", false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::shown_on_this_desktop(c.visible, c.cloaked), c.shown) << c.what;
    }
}

TEST(Win32Rules, TheWindowIsInFrontItselfOrThroughWhatItOwns) {
    const host::WindowHandle browser = 10, dialog = 11, other = 20;
    const struct {
        const char* what;
        host::WindowHandle foreground, root_owner;
        bool in_front;
    } cases[] = {
        {"the browser itself", browser, browser, true},
        {"a dialog the browser owns", dialog, browser, true},
        {"another program's window", other, other, false},
        {"nothing in front", 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::window_in_front(c.foreground, c.root_owner, browser), c.in_front) << c.what;
    }
    EXPECT_FALSE(host::window_in_front(0, 0, 0));
}

// Input is shared only with a thread that answered within 100 ms: a word
// processor still saving would stall voxtrim, a hung one hang it.
TEST(Win32Rules, InputIsSharedOnlyWithAThreadThatAnswers) {
    const struct {
        const char* what;
        host::ForegroundThread thread;
        bool attach;
    } cases[] = {
        {"another program's thread that answered", {true, false, true}, true},
        {"busy or hung: no answer in 100 ms", {true, false, false}, false},
        {"our own thread", {true, true, true}, false},
        {"no window in front", {false, false, false}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(host::may_attach_input(c.thread), c.attach) << c.what;
}

TEST(Win32Rules, ABreakawayThatTheJobRefusesIsStartedWithout) {
    EXPECT_TRUE(host::start_again_without_breakaway(5));     // ERROR_ACCESS_DENIED
    EXPECT_FALSE(host::start_again_without_breakaway(2));    // ERROR_FILE_NOT_FOUND
    EXPECT_FALSE(host::start_again_without_breakaway(193));  // ERROR_BAD_EXE_FORMAT
}

// A notification that breaks (the folder deleted or renamed, the share
// gone) is given up for plain pauses; it could stay signalled and make the
// scan list the folder without a pause.
TEST(Win32Rules, AFolderWatchThatBreaksIsGivenUp) {
    using host::FolderWaitEnd;
    const struct {
        const char* what;
        FolderWaitEnd end;
        bool armed_again;
        bool changed, keep;
    } cases[] = {
        {"a change, armed again", FolderWaitEnd::changed, true, true, true},
        {"a change, the folder gone since", FolderWaitEnd::changed, false, true, false},
        {"nothing happened", FolderWaitEnd::timed_out, false, false, true},
        {"the wait failed", FolderWaitEnd::failed, false, false, false},
    };
    for (const auto& c : cases) {
        const host::AfterFolderWait next = host::after_folder_wait(c.end, c.armed_again);
        EXPECT_EQ(next.changed, c.changed) << c.what;
        EXPECT_EQ(next.keep_watching, c.keep) << c.what;
    }
}

// Controlled folder access refuses with "access denied" and nothing more:
// only that refusal gets the advice, no other reason a file may fail for.
TEST(Win32Rules, AFolderThatRefusesAccessGetsTheAdviceOfControlledFolderAccess) {
    const std::u16string advice =
        u"...Windows may be protecting this folder (Controlled folder access): allow voxtrim.exe "
        u"and pandoc.exe under Windows Security \u203a Ransomware protection \u203a Controlled "
        u"folder access, or keep the manuscript outside Documents";
    const struct {
        const char* what;
        std::uint32_t error;
        bool advised;
    } cases[] = {
        {"ERROR_ACCESS_DENIED", 5, true},
        {"ERROR_FILE_NOT_FOUND", 2, false},
        {"ERROR_PATH_NOT_FOUND", 3, false},
        {"ERROR_WRITE_PROTECT (a locked medium)", 19, false},
        {"ERROR_SHARING_VIOLATION (held by another program)", 32, false},
        {"ERROR_NETWORK_ACCESS_DENIED (a share's own permissions)", 65, false},
        {"ERROR_DISK_FULL", 112, false},
        {"ERROR_ALREADY_EXISTS (a folder in the way)", 183, false},
        {"ERROR_VIRUS_INFECTED (the file itself, not the folder)", 225, false},
        {"ERROR_DELETE_PENDING", 303, false},
        {"no error", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::protected_folder_advice(c.error), c.advised ? advice : u"") << c.what;
    }
}

// QuickEdit off for the run, with ENABLE_EXTENDED_FLAGS so that the change
// takes; the mode the console had comes back afterwards; a console whose
// QuickEdit is off already, or a handle that is no console, is left alone.
TEST(Win32Rules, QuickEditIsOffWhileTheRunWorksAndComesBackAfterwards) {
    const struct {
        const char* what;
        std::optional<std::uint32_t> mode;
        bool change;
        std::uint32_t during_run, afterwards;
    } cases[] = {
        // ENABLE_PROCESSED_INPUT | LINE | ECHO | INSERT | QUICK_EDIT |
        // EXTENDED_FLAGS | AUTO_POSITION: a Windows 10 console's default.
        {"a console with QuickEdit on", 0x1F7u, true, 0x1B7u, 0x1F7u},
        {"QuickEdit on, insert mode off", 0x0C7u, true, 0x087u, 0x0C7u},
        {"QuickEdit on, nothing else", 0x0C0u, true, 0x080u, 0x0C0u},
        {"QuickEdit off already", 0x1B7u, false, 0, 0},
        // Without the extended flags the QuickEdit bit tells nothing.
        {"the QuickEdit bit without the extended flags", 0x047u, false, 0, 0},
        {"a mode of nothing", 0u, false, 0, 0},
        {"no console (a file, a pipe)", std::nullopt, false, 0, 0},
    };
    for (const auto& c : cases) {
        const host::ConsoleInputModes modes = host::quick_edit_off(c.mode);
        EXPECT_EQ(modes.change, c.change) << c.what;
        if (!c.change) continue;
        EXPECT_EQ(modes.during_run, c.during_run) << c.what;
        EXPECT_EQ(modes.afterwards, c.afterwards) << c.what;
    }
}

}  // namespace
