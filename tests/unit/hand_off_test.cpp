#include <gtest/gtest.h>

#include <vector>

#include "handoff/hand_off.h"

namespace {

// What the hand-off asked of the platform.
struct Calls {
    std::u16string program;
    std::vector<host::ProgramArgument> arguments;
    std::u16string working_folder;
    bool wait = true;
    int starts = 0;
    std::vector<int> pauses;
    int searches = 0;
    int window_at = 0;  // the search that sees the window; 0: none does
};
Calls g;

bool fake_run(const std::u16string& program, const std::vector<host::ProgramArgument>& arguments,
              const std::u16string& working_folder, bool wait) {
    g.program = program;
    g.arguments = arguments;
    g.working_folder = working_folder;
    g.wait = wait;
    ++g.starts;
    return false;  // a failed start must not matter: only the window counts
}
void fake_delay(int ms) { g.pauses.push_back(ms); }
bool fake_seen() { return ++g.searches == g.window_at; }
constexpr handoff::HandOffServices kFake{fake_run, fake_delay, fake_seen};

struct HandedOff {
    handoff::HandOffOutcome outcome;
    util::LineLog log;
};

HandedOff hand_off(const std::u16string& work_file, int window_at) {
    g = Calls{};
    g.window_at = window_at;
    HandedOff h;
    h.outcome = handoff::hand_off_to_edge({u"browser", work_file}, h.log, kFake);
    return h;
}

TEST(HandOffToEdge, PollsUntilTheWindowIsSeen) {
    struct Case {
        int window_at;
        int searches;
        bool found;
    };
    const Case cases[] = {{1, 1, true}, {3, 3, true}, {5, 5, true}, {6, 5, false}, {0, 5, false}};
    for (const Case& c : cases) {
        const HandedOff h = hand_off(host::current_folder() + u"voxtrim.html", c.window_at);
        SCOPED_TRACE(c.window_at);
        EXPECT_EQ(g.searches, c.searches);
        EXPECT_EQ(g.pauses, std::vector<int>(static_cast<std::size_t>(c.searches), 1000));
        EXPECT_EQ(h.outcome.window_found, c.found);
        EXPECT_EQ(h.log.failed(), !c.found);
        const std::vector<std::u16string> lines = {
            u"...launching Edge...", c.found ? u"...done" : u"...Edge window not found!"};
        EXPECT_EQ(h.log.lines, lines);
    }
}

TEST(HandOffToEdge, StartsTheBrowserOnceOnTheWholePath) {
    const std::u16string folder = host::current_folder() + u"my pages" + host::separator();
    hand_off(folder + u"voxtrim.html", 1);
    EXPECT_EQ(g.starts, 1);
    EXPECT_EQ(g.program, u"browser");
    ASSERT_EQ(g.arguments.size(), 1u);
    EXPECT_EQ(g.arguments[0].text, folder + u"voxtrim.html");
    EXPECT_TRUE(g.arguments[0].quoted);
    EXPECT_EQ(g.working_folder, folder);
    EXPECT_FALSE(g.wait);
}

TEST(HandOffToEdge, ARelativeWorkingFileIsMadeWhole) {
    hand_off(u"voxtrim.html", 1);
    ASSERT_EQ(g.arguments.size(), 1u);
    EXPECT_EQ(g.arguments[0].text, host::current_folder() + u"voxtrim.html");
    EXPECT_EQ(g.working_folder, host::current_folder());
}

}  // namespace
