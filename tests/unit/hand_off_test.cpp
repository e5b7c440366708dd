#include <gtest/gtest.h>

#include <vector>

#include "intake/hand_off.h"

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
    std::vector<std::u16string> lines;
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
void capture(const std::u16string& line) { g.lines.push_back(line); }
constexpr intake::HandOffServices kFake{fake_run, fake_delay, fake_seen};

app::RunState hand_off(const std::u16string& work_file, int window_at) {
    g = Calls{};
    g.window_at = window_at;
    app::RunSettings settings;
    settings.use_edge = true;
    settings.edge_path = u"browser";
    app::RunState state;
    state.triggers_found = true;
    state.work_file = work_file;
    const app::LineSink old = app::set_line_sink(&capture);
    intake::hand_off_to_edge(settings, state, kFake);
    app::set_line_sink(old);
    return state;
}

TEST(HandOffToEdge, PollsUntilTheWindowIsSeen) {
    struct Case {
        int window_at;
        int searches;
        bool found;
    };
    const Case cases[] = {{1, 1, true}, {3, 3, true}, {5, 5, true}, {6, 5, false}, {0, 5, false}};
    for (const Case& c : cases) {
        const app::RunState state = hand_off(host::current_folder() + u"voxtrim.html", c.window_at);
        SCOPED_TRACE(c.window_at);
        EXPECT_EQ(g.searches, c.searches);
        EXPECT_EQ(g.pauses, std::vector<int>(c.searches, 1000));
        EXPECT_EQ(state.window_found, c.found);
        EXPECT_EQ(state.exit_code, c.found ? 0 : 1);
        EXPECT_EQ(state.error, !c.found);
        const std::vector<std::u16string> lines = {
            u"...launching Edge...", c.found ? u"...done" : u"...Edge window not found!"};
        EXPECT_EQ(g.lines, lines);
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
