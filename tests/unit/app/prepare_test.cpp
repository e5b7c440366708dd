// Preparing a run: the validation messages of the lexicon, and the plan
// that carries what preparation read to the rewrite.
#include <gtest/gtest.h>

#include "app/run.h"
#include "rewrite/lexicon.h"
#include "test_support.h"

using namespace test_support;

TEST(Prepare, ReadsTheLexiconIntoThePlan) {
    TempFolder folder;
    write_file(folder / "page.html", "<html><head></head><body></body></html>");
    write_file(folder / "good.txt", "\xEF\xBB\xBFSiobhan = Shivawn\r\n");
    write_file(folder / "bad.txt", "; fine\r\nSiobhan = Shivawn\r\nCaer Dathyl\r\n");
    fs::create_directory(folder / "folder.txt");
    struct Case {
        std::u16string lexicon;
        Lines lines;
    };
    const Case cases[] = {
        {folder / u"good.txt", {}},
        {folder / u"missing.txt", {u"...lexicon " + (folder / u"missing.txt") + u" not found!"}},
        {folder / u"folder.txt", {u"...lexicon " + (folder / u"folder.txt") + u" not found!"}},
        {folder / u"bad.txt",
         {u"...lexicon " + (folder / u"bad.txt") +
          u", line 3: no \"=\" between written and spoken!"}},
    };
    for (const Case& c : cases) {
        app::RunSettings settings = app::default_settings();
        settings.source_kind = app::SourceKind::html;
        settings.source_path = folder / u"page.html";
        settings.use_lexicon = true;
        settings.lexicon_path = c.lexicon;
        Lines lines;
        app::RunReport report(&lines);
        const std::optional<app::RunPlan> plan = app::prepare(settings, report);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(report.failed(), !c.lines.empty());
        // The plan carries the lexicon that preparation read, to the rewrite.
        EXPECT_EQ(plan.has_value(), c.lines.empty());
        if (plan) {
            ASSERT_NE(plan->intake.rewrite.lexicon, nullptr);
            EXPECT_EQ(plan->intake.rewrite.lexicon->size(), 1u);
        }
    }
}

// What escapes a run by mistake still ends it with a line of its own and
// exit code 1, never with the program ended and no closing wait.
TEST(Guarded, AnEscapedExceptionIsAFailedRunWithALine) {
    struct Case {
        std::function<int()> step;
        const char16_t* said;
    };
    const Case cases[] = {
        {[]() -> int { throw std::out_of_range("basic_string::substr"); },
         u"...voxtrim stopped on an internal error (basic_string::substr)! Please report it, with "
         u"the command line."},
        {[]() -> int { throw std::bad_alloc(); }, u"...voxtrim ran out of memory!"},
        {[]() -> int { throw 7; },
         u"...voxtrim stopped on an internal error! Please report it, with the command line."},
    };
    for (const Case& c : cases) {
        util::LineLog log;
        EXPECT_EQ(app::guarded(log, c.step), 1);
        EXPECT_TRUE(log.failed());
        EXPECT_EQ(log.lines, Lines{c.said});
    }
    util::LineLog log;
    EXPECT_EQ(app::guarded(log, [] { return 0; }), 0);
    EXPECT_FALSE(log.failed());
    EXPECT_TRUE(log.lines.empty());
}
