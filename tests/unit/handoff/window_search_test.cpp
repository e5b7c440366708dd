#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "handoff/window_search.h"

namespace {

using handoff::WindowVerdict;

// No process asked for: the windows of any process.
constexpr std::optional<std::uint32_t> kAnyProcess;

// A desktop made up by the test: handle i + 1 is g_windows[i], topmost first.
struct FakeWindow {
    std::u16string title;
    std::uint32_t process;
    bool visible = true;
};
std::vector<FakeWindow> g_windows;
int g_title_reads = 0;

std::vector<host::WindowHandle> fake_list() {
    std::vector<host::WindowHandle> list;
    for (std::size_t i = 0; i < g_windows.size(); ++i) list.push_back(i + 1);
    return list;
}
// Like the X11 side, hands back the whole title; the search must cut it.
std::u16string fake_title(host::WindowHandle w, std::size_t) {
    ++g_title_reads;
    return g_windows[w - 1].title;
}
std::uint32_t fake_process(host::WindowHandle w) { return g_windows[w - 1].process; }
bool fake_visible(host::WindowHandle w) { return g_windows[w - 1].visible; }
std::u16string fake_program(host::WindowHandle) { return u"browser"; }
constexpr handoff::HandOffServices kFake{
    .windows = {fake_list, fake_title, fake_process, fake_visible, fake_program}};

bool search(const std::u16string& pattern, std::optional<std::uint32_t> process,
            handoff::FoundWindow* found = nullptr) {
    g_title_reads = 0;
    return handoff::find_window(pattern, true, process, found, kFake);
}

std::vector<FakeWindow> filler(int count) {
    return std::vector<FakeWindow>(static_cast<std::size_t>(count), FakeWindow{u"Terminal", 7});
}

struct VerdictCase {
    const char16_t* title;
    std::uint32_t window_process;
    const char16_t* pattern;
    std::optional<std::uint32_t> process;
    WindowVerdict expected;
};

TEST(JudgeWindow, ArgumentRules) {
    const VerdictCase cases[] = {
        // Nothing to look for: the walk ends at once, whatever the window.
        {u"voxtrim", 5, u"", kAnyProcess, WindowVerdict::stop},
        {u"voxtrim", 0, u"", kAnyProcess, WindowVerdict::stop},
        {u"x", 0xFFFFFFFFu, u"", kAnyProcess, WindowVerdict::stop},
        // Any process: the pattern alone decides, also for a window whose
        // process cannot be told.
        {u"voxtrim", 5, u"voxtrim*", kAnyProcess, WindowVerdict::found},
        {u"voxtrim", 0, u"voxtrim*", kAnyProcess, WindowVerdict::found},
        {u"My voxtrim page", 5, u"voxtrim*", kAnyProcess, WindowVerdict::pass_over},
        {u"", 5, u"*", kAnyProcess, WindowVerdict::pass_over},
        {u"", 5, u"voxtrim*", kAnyProcess, WindowVerdict::pass_over},
        // One process: its windows, and of those the ones the pattern
        // accepts; no pattern accepts every one.
        {u"voxtrim", 5, u"voxtrim*", 5u, WindowVerdict::found},
        {u"voxtrim", 6, u"voxtrim*", 5u, WindowVerdict::pass_over},
        {u"other", 5, u"voxtrim*", 5u, WindowVerdict::pass_over},
        {u"other", 5, u"", 5u, WindowVerdict::found},
        {u"", 5, u"", 5u, WindowVerdict::found},
        {u"voxtrim", 6, u"", 5u, WindowVerdict::pass_over},
        // The largest process id is a process like any other.
        {u"x", 0xFFFFFFFFu, u"", 0xFFFFFFFFu, WindowVerdict::found},
    };
    for (const VerdictCase& c : cases) {
        EXPECT_EQ(handoff::judge_window(c.title, c.window_process, c.pattern, true, c.process),
                  c.expected)
            << "title '"
            << std::string(c.title, c.title + std::char_traits<char16_t>::length(c.title))
            << "' process " << c.window_process << " wanted "
            << (c.process ? std::to_string(*c.process) : "any");
    }
}

TEST(FindWindow, TopmostMatchWinsAndIsReported) {
    g_windows = {{u"Terminal", 7},
                 {u"My voxtrim page", 8},
                 {u"VOXTRIM - Browser", 9},
                 {u"voxtrim.html", 10}};
    handoff::FoundWindow found;
    ASSERT_TRUE(search(u"voxtrim*", kAnyProcess, &found));
    EXPECT_EQ(found.window, 3u);
    EXPECT_EQ(found.process_id, 9u);
    EXPECT_EQ(found.title, u"VOXTRIM - Browser");
}

TEST(FindWindow, NothingFoundLeavesEmptyResults) {
    g_windows = {{u"Terminal", 7}, {u"", 8}};
    handoff::FoundWindow found{42, 42, u"stale"};
    EXPECT_FALSE(search(u"voxtrim*", kAnyProcess, &found));
    EXPECT_EQ(found.window, 0u);
    EXPECT_EQ(found.process_id, 0u);
    EXPECT_EQ(found.title, u"");
    g_windows.clear();
    EXPECT_FALSE(search(u"*", kAnyProcess, &found));
    EXPECT_EQ(g_title_reads, 0);
}

TEST(FindWindow, LooksAtNoMoreThanFiveHundredWindows) {
    g_windows = filler(499);
    g_windows.push_back({u"voxtrim", 1});
    EXPECT_TRUE(search(u"voxtrim*", kAnyProcess));

    g_windows = filler(500);
    g_windows.push_back({u"voxtrim", 1});
    EXPECT_FALSE(search(u"voxtrim*", kAnyProcess));
    // The 501st window is read, but not tested.
    EXPECT_EQ(g_title_reads, 501);
}

TEST(FindWindow, HiddenWindowsDoNotUseUpTheCap) {
    // A real desktop: hundreds of hidden tooltip and tray windows ahead.
    g_windows = std::vector<FakeWindow>(700, FakeWindow{u"", 4, false});
    const std::vector<FakeWindow> shown = filler(499);
    g_windows.insert(g_windows.end(), shown.begin(), shown.end());
    g_windows.push_back({u"voxtrim.html - Browser", 1});
    EXPECT_TRUE(search(u"voxtrim*", kAnyProcess));

    // Hidden windows are still looked at: one may be the page.
    g_windows.insert(g_windows.begin() + 3, FakeWindow{u"voxtrim - hidden", 2, false});
    handoff::FoundWindow found;
    ASSERT_TRUE(search(u"voxtrim*", kAnyProcess, &found));
    EXPECT_EQ(found.process_id, 2u);

    // The 501st visible window ends the walk, as before.
    g_windows = std::vector<FakeWindow>(700, FakeWindow{u"", 4, false});
    g_windows.insert(g_windows.end(), 501, FakeWindow{u"Terminal", 7});
    g_windows.push_back({u"voxtrim", 1});
    EXPECT_FALSE(search(u"voxtrim*", kAnyProcess));
    EXPECT_EQ(g_title_reads, 1201);
}

TEST(FindWindows, EveryMatchTopFirstWithinTheCap) {
    g_windows = {{u"voxtrim - a", 1}, {u"Terminal", 7}, {u"VOXTRIM - b", 2, false}};
    std::vector<handoff::FoundWindow> all =
        handoff::find_windows(u"voxtrim*", true, kAnyProcess, kFake);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].title, u"voxtrim - a");
    EXPECT_EQ(all[1].window, 3u);

    g_windows = filler(500);
    g_windows.insert(g_windows.begin(), FakeWindow{u"voxtrim - top", 1});
    g_windows.push_back({u"voxtrim - beyond", 2});
    all = handoff::find_windows(u"voxtrim*", true, kAnyProcess, kFake);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].title, u"voxtrim - top");
}

TEST(FindWindow, EmptyPatternStopsOrWalksByProcess) {
    g_windows = filler(600);
    g_windows[3].process = 99;
    // Nothing to look for: either walk ends at the first window.
    EXPECT_FALSE(search(u"", kAnyProcess));
    EXPECT_EQ(g_title_reads, 1);
    g_title_reads = 0;
    EXPECT_TRUE(handoff::find_windows(u"", true, kAnyProcess, kFake).empty());
    EXPECT_EQ(g_title_reads, 1);
    // A process alone: its windows, down to the cap.
    handoff::FoundWindow found;
    EXPECT_TRUE(search(u"", 99u, &found));
    EXPECT_EQ(found.window, 4u);
    g_title_reads = 0;
    const std::vector<handoff::FoundWindow> all = handoff::find_windows(u"", true, 99u, kFake);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].window, 4u);
    EXPECT_EQ(g_title_reads, 501);
}

TEST(FindWindow, ProcessAndPatternTogether) {
    g_windows = {{u"voxtrim - other", 3}, {u"Settings", 5}, {u"voxtrim - mine", 5}};
    handoff::FoundWindow found;
    ASSERT_TRUE(search(u"voxtrim*", 5u, &found));
    EXPECT_EQ(found.title, u"voxtrim - mine");
    EXPECT_FALSE(search(u"voxtrim*", 4u));
}

TEST(FindWindow, OnlyTheFirst511UnitsOfATitleCount) {
    const std::u16string long_title = u"voxtrim" + std::u16string(600, u'x') + u" end";
    g_windows = {{long_title, 1}};
    handoff::FoundWindow found;
    ASSERT_TRUE(search(u"voxtrim*", kAnyProcess, &found));
    EXPECT_EQ(found.title, long_title.substr(0, 511));
    EXPECT_FALSE(search(u"* end", kAnyProcess));

    // 511 units exactly: the end still takes part.
    g_windows = {{u"voxtrim" + std::u16string(500, u'x') + u" end", 1}};
    EXPECT_TRUE(search(u"* end", kAnyProcess));
}

TEST(FindWindow, TitleEndsAtAZeroUnit) {
    g_windows = {{std::u16string(u"voxtrim\0 tail", 13), 1}};
    handoff::FoundWindow found;
    ASSERT_TRUE(search(u"voxtrim", kAnyProcess, &found));
    EXPECT_EQ(found.title, u"voxtrim");
}

}  // namespace
