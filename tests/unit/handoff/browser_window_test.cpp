#include "handoff/browser_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/text.h"

namespace {

using handoff::BrowserIdentity;
using handoff::DesktopWindow;
using handoff::ProgramNaming;

const std::u16string kEdge = u"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe";
const std::u16string kChromium = u"/usr/lib/chromium/chromium";

TEST(SameProgram, ByFileNameInAnyCaseOnWindowsByWholePathOnPosix) {
    struct Case {
        std::u16string a, b;
        ProgramNaming naming;
        bool same;
    };
    const auto name = ProgramNaming::file_name;
    const auto path = ProgramNaming::whole_path;
    const Case cases[] = {
        {kEdge, u"msedge.exe", name, true},
        {kEdge, u"\\\\?\\C:\\PROGRA~2\\Microsoft\\Edge\\Application\\MSEDGE.EXE", name, true},
        {kEdge, u"C:\\Windows\\System32\\notepad.exe", name, false},
        {u"Z:\\build\\tests\\win32_test_window.exe", u"Z:\\tmp\\case\\notepad.exe", name, false},
        {u"msedge.exe", u"msedge.exe.bak", name, false},
        {kChromium, kChromium, path, true},
        // The wrapper script has the browser's name, but is not its program.
        {u"/usr/bin/chromium", kChromium, path, false},
        {u"/usr/lib/Chromium/chromium", kChromium, path, false},
        // No program is nobody's.
        {u"", u"", name, false},
        {u"", u"", path, false},
        {kEdge, u"", name, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handoff::same_program(c.a, c.b, c.naming), c.same)
            << util::to_utf8(c.a) << " / " << util::to_utf8(c.b);
    }
}

TEST(TitleShowsPage, VoxtrimOrThePagesTitleAtTheStartInAnyCase) {
    struct Case {
        std::u16string window, page;
        bool shows;
    };
    const std::u16string keeper = u"The Lighthouse Keeper";
    const std::u16string long_title(600, u'x');
    const Case cases[] = {
        {u"voxtrim.html - Chromium", u"", true},
        {u"VOXTRIM - Personal - Microsoft Edge", keeper, true},
        {u"voxtrim.bat - Notepad", u"", true},
        {u"My voxtrim page", u"", false},
        {u"The Lighthouse Keeper - Chromium", u"", false},
        {u"The Lighthouse Keeper - Chromium", keeper, true},
        {u"the lighthouse keeper and 1 more page - Microsoft Edge", keeper, true},
        {u"The Lighthouse - Chromium", keeper, false},
        {u"Notes on The Lighthouse Keeper", keeper, false},
        // The page's title is text, not a pattern.
        {u"Why? * | - Chromium", u"Why? * |", true},
        {u"Whyx - Chromium", u"Why?", false},
        // Only as much as a window title is read of it.
        {long_title.substr(0, 511), long_title, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handoff::title_shows_page(c.window, c.page), c.shows)
            << util::to_utf8(c.window) << " / " << util::to_utf8(c.page);
    }
}

TEST(WindowCounts, VisibleWindowsOfTheBrowsersProgramThatMayShowThePage) {
    const BrowserIdentity posix{
        {u"/tmp/browser.sh", kChromium}, ProgramNaming::whole_path, u"The Lighthouse Keeper"};
    const BrowserIdentity windows{{kEdge}, ProgramNaming::file_name, u""};
    struct Case {
        const char* what;
        DesktopWindow window;
        const BrowserIdentity& browser;
        bool counts;
    };
    const Case cases[] = {
        {"the browser's, by the page's title",
         {1, u"The Lighthouse Keeper - Chromium", kChromium, true},
         posix,
         true},
        {"the browser's, by the file name",
         {1, u"voxtrim.html - Chromium", kChromium, true},
         posix,
         true},
        {"the browser's, hidden", {1, u"voxtrim.html - Chromium", kChromium, false}, posix, false},
        {"the browser's, another page", {1, u"Untitled - Chromium", kChromium, true}, posix, false},
        {"an editor", {1, u"voxtrim.bat - Notepad", u"/usr/bin/mousepad", true}, posix, false},
        {"a program that cannot be told", {1, u"voxtrim.html - Chromium", u"", true}, posix, false},
        {"Edge under another spelling",
         {1, u"voxtrim.html - Microsoft Edge",
          u"C:\\PROGRA~2\\MICROS~1\\Edge\\APPLIC~1\\MSEDGE.EXE", true},
         windows,
         true},
        {"Notepad on Windows",
         {1, u"voxtrim.bat - Notepad", u"C:\\Windows\\notepad.exe", true},
         windows,
         false},
        {"no page title: the page's name only",
         {1, u"The Lighthouse Keeper - Edge", kEdge, true},
         windows,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(handoff::window_counts(c.window, c.browser), c.counts);
    }
}

// A made-up desktop: handle i + 1 is g_windows[i], topmost first.
std::vector<DesktopWindow> g_windows;
std::vector<host::WindowHandle> g_program_reads;

std::vector<host::WindowHandle> fake_list() {
    std::vector<host::WindowHandle> list;
    for (std::size_t i = 0; i < g_windows.size(); ++i) list.push_back(i + 1);
    return list;
}
std::u16string fake_title(host::WindowHandle w, std::size_t) { return g_windows[w - 1].title; }
std::uint32_t fake_process(host::WindowHandle) { return 0; }
bool fake_visible(host::WindowHandle w) { return g_windows[w - 1].visible; }
std::u16string fake_program(host::WindowHandle w) {
    g_program_reads.push_back(w);
    return g_windows[w - 1].program;
}
constexpr handoff::HandOffServices kFake{
    .windows = {fake_list, fake_title, fake_process, fake_visible, fake_program}};

TEST(LookAtDesktop, ReadsTheProgramOnlyWhereItMayDecideAndCountsTopFirst) {
    g_windows = {{0, u"voxtrim - hidden", kChromium, false},
                 {0, u"Terminal", u"/usr/bin/xterm", true},
                 {0, u"voxtrim.bat - Notepad", u"/usr/bin/mousepad", true},
                 {0, u"Keeper - Chromium", kChromium, true},
                 {0, u"voxtrim.html - Chromium", kChromium, true}};
    g_program_reads.clear();
    const handoff::Desktop desktop = handoff::look_at_desktop(u"Keeper", kFake);
    ASSERT_EQ(desktop.size(), 5u);
    EXPECT_EQ(g_program_reads, (std::vector<host::WindowHandle>{3, 4, 5}));
    EXPECT_EQ(desktop[0].program, u"");
    EXPECT_FALSE(desktop[0].visible);
    EXPECT_EQ(desktop[3].program, kChromium);

    const BrowserIdentity browser{{kChromium}, ProgramNaming::whole_path, u"Keeper"};
    EXPECT_EQ(
        handoff::counting_windows(desktop, browser),
        (handoff::WindowSightings{{4, u"Keeper - Chromium"}, {5, u"voxtrim.html - Chromium"}}));
}

TEST(LookAtDesktop, EndsAtTheFiveHundredthVisibleWindow) {
    g_windows.assign(700, DesktopWindow{0, u"", u"", false});
    g_windows.insert(g_windows.end(), 500, DesktopWindow{0, u"Terminal", u"/usr/bin/xterm", true});
    g_windows.push_back({0, u"voxtrim.html - Chromium", kChromium, true});
    EXPECT_EQ(handoff::look_at_desktop(u"", kFake).size(), 1200u);
    g_windows.erase(g_windows.begin() + 700);
    const handoff::Desktop desktop = handoff::look_at_desktop(u"", kFake);
    ASSERT_EQ(desktop.size(), 1200u);
    EXPECT_EQ(desktop.back().title, u"voxtrim.html - Chromium");
}

}  // namespace
