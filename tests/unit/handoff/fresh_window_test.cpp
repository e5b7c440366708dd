#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handoff/fresh_window.h"

namespace {

using handoff::TitleState;
using handoff::WindowSighting;
using handoff::WindowSightings;

const WindowSighting kEarlier{7, u"voxtrim.html - Personal - Browser"};
const WindowSighting kEarlierTwoTabs{7, u"voxtrim.html and 1 more page - Personal - Browser"};
const WindowSighting kNew{9, u"voxtrim.html - Personal - Browser"};
const WindowSighting kNotepad{4, u"voxtrim.bat - Notepad"};

TEST(PickWindow, NewOrRetitledAtOnceUnchangedOnlyAtTheLastLookOfAStartedBrowser) {
    struct Case {
        const char* what;
        WindowSightings before, now;
        bool last_look;
        bool started;
        std::optional<WindowSighting> expected;
    };
    const Case cases[] = {
        {"nothing at all", {}, {}, true, true, std::nullopt},
        {"a new window, first look", {}, {kNew}, false, true, kNew},
        {"the earlier page, unchanged, first look",
         {kEarlier},
         {kEarlier},
         false,
         true,
         std::nullopt},
        {"the earlier page, unchanged, a later look",
         {kEarlier},
         {kEarlier},
         false,
         true,
         std::nullopt},
        {"the earlier page, unchanged, last look", {kEarlier}, {kEarlier}, true, true, kEarlier},
        {"the earlier page at the last look, start failed",
         {kEarlier},
         {kEarlier},
         true,
         false,
         std::nullopt},
        {"a tab added to the earlier window",
         {kEarlier},
         {kEarlierTwoTabs},
         false,
         true,
         kEarlierTwoTabs},
        {"a new window below the earlier page", {kEarlier}, {kEarlier, kNew}, false, true, kNew},
        {"a new window above Notepad", {kNotepad}, {kNew, kNotepad}, false, true, kNew},
        {"Notepad alone until the end", {kNotepad}, {kNotepad}, true, true, kNotepad},
        {"the topmost of the unchanged at the end",
         {kNotepad, kEarlier},
         {kEarlier, kNotepad},
         true,
         true,
         kEarlier},
        {"the same title on another window is new", {kEarlier}, {kNew}, false, true, kNew},
        {"a window that went away is no sign", {kEarlier, kNew}, {kNew}, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(handoff::pick_window(c.before, c.now, c.last_look, c.started), c.expected);
    }
}

TEST(NoteTitle, SettlesAfter300MsOfTheSameTitleOrGivesUpAfterTwoSeconds) {
    struct Case {
        const char* what;
        std::u16string found_as;
        std::vector<std::u16string> looks;  // one every 50 ms
        std::vector<TitleState> expected;
    };
    const std::u16string a = u"voxtrim.html", b = u"Loading";
    const auto changing = TitleState::changing;
    const auto settled = TitleState::settled;
    const Case cases[] = {
        {"steady from the start",
         a,
         {a, a, a, a, a, a},
         {changing, changing, changing, changing, changing, settled}},
        {"one change restarts the count",
         a,
         {a, a, b, b, b, b, b, b, b},
         {changing, changing, changing, changing, changing, changing, changing, changing, settled}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handoff::TitleWait wait = handoff::start_title_wait(c.found_as, 1000);
        std::vector<TitleState> states;
        std::int64_t now = 1000;
        for (const std::u16string& title : c.looks) {
            states.push_back(handoff::note_title(wait, title, now += 50));
        }
        EXPECT_EQ(states, c.expected);
    }

    // Looks that come late (a wait that lasts to the next timer tick) count
    // the time they took, not the 50 ms asked for.
    handoff::TitleWait late = handoff::start_title_wait(a, 0);
    EXPECT_EQ(handoff::note_title(late, a, 250), changing);
    EXPECT_EQ(handoff::note_title(late, a, 312), settled);

    handoff::TitleWait wait = handoff::start_title_wait(a, 0);
    TitleState state = changing;
    int looks = 0;
    while (state == changing && looks < 1000) {
        ++looks;
        state = handoff::note_title(wait, looks % 2 ? b : a, looks * 50);
    }
    EXPECT_EQ(state, TitleState::timed_out);
    EXPECT_EQ(looks, 40);
}

}  // namespace
