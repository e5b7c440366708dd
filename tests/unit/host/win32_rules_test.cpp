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

}  // namespace
