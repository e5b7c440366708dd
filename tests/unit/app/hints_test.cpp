#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/hints.h"
#include "app/run.h"
#include "util/text.h"

namespace {

TEST(Hints, DidYouMean) {
    struct Row {
        std::u16string typed;
        std::u16string meant;  // empty: no option is close enough
    };
    const Row rows[] = {
        {u"gdoc", u"gdocs"},     // cut short
        {u"clean", u"cleanup"},  // cut short, two letters and more
        {u"lex", u"lexicon"},    // cut short to three letters
        {u"gdcos", u"gdocs"},    // two neighbours swapped
        {u"readalound", u"readaloud"},
        {u"mdahs", u"mdash"},
        {u"anytme", u"anytime"},
        {u"nowiat", u"nowait"},
        {u"Gdocs", u"gdocs"},  // letter case ignored
        {u"chek", u"check"},
        {u"changd", u"changed"},
        {u"keepacent", u"keepaccent"},
        {u"keep", u""},      // keephash or keepaccent: a tie
        {u"?", u""},         // an alias is accepted, never guessed at
        {u"html5", u""},     // html4 or html: a tie
        {u"wrod", u"word"},  // a swap in a short word
        {u"do", u"doc"},
        {u"edg", u"edge"},
        {u"ed", u""},  // edge? doc? too short to say
        {u"wat", u"wait"},
        {u"bogus", u""},
        {u"x", u""},
        {u"documents\\novel\\", u""},  // the rest of a path
        {u"", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(util::to_utf8(row.typed));
        EXPECT_EQ(app::closest_option(row.typed), row.meant);
    }
    EXPECT_EQ(app::did_you_mean(u"gdoc", true), u" (did you mean -gdocs?)");
    EXPECT_EQ(app::did_you_mean(u"gdoc", false), u" (did you mean gdocs?)");
    EXPECT_EQ(app::did_you_mean(u"bogus", true), u"");
}

TEST(Hints, MiscasedPlaceholder) {
    EXPECT_EQ(app::miscased_placeholder(u"~Downloads~"), u"~downloads~");
    EXPECT_EQ(app::miscased_placeholder(u"C:\\x\\~DOCUMENTS~novel\\"), u"~documents~");
    EXPECT_EQ(app::miscased_placeholder(u"~Nearby~pandoc.exe"), u"~nearby~");
    EXPECT_EQ(app::miscased_placeholder(u"~Default~"), u"~default~");
    // Both forms are placeholders of their own.
    EXPECT_EQ(app::miscased_placeholder(u"~USER~ and ~user~"), u"");
    EXPECT_EQ(app::miscased_placeholder(u"~User~"), u"~user~");
    // A tilde of an old short name, and names that are no placeholder.
    EXPECT_EQ(app::miscased_placeholder(u"C:\\PROGRA~1\\x~2\\"), u"");
    EXPECT_EQ(app::miscased_placeholder(u"~novel~"), u"");
    EXPECT_EQ(app::miscased_placeholder(u"~downloads~"), u"");
}

TEST(Hints, ValueHints) {
    using Lines = std::vector<std::u16string>;
    EXPECT_EQ(app::value_hints(u"edge", u"-readaloud"),
              Lines{u"...-edge needs the browser's path (or ~default~)"});
    EXPECT_EQ(app::value_hints(u"edge", u"/nowait"),
              Lines{u"...-edge needs the browser's path (or ~default~)"});
    // A POSIX path is a path.
    EXPECT_EQ(app::value_hints(u"edge", u"/usr/bin/browser"), Lines{});
    EXPECT_EQ(app::value_hints(u"gdocs", u"~Downloads~"),
              Lines{u"...placeholders are written in small letters: ~downloads~"});
    EXPECT_EQ(app::value_hints(u"pandoc", u""),
              Lines{u"...-pandoc needs pandoc's path (or ~default~)"});
    EXPECT_EQ(app::value_hints(u"trigger", u"-x"), Lines{});
}

TEST(Hints, FailuresThatCheckExplains) {
    for (const char16_t* line :
         {u"...no .zip file found!", u"...no .docx file found!", u"...file a.zip too old!",
          u"...folder C:\\x\\ not found!", u"...file C:\\p.html not found!",
          u"...pandoc not found at C:\\v\\pandoc.exe!", u"...edge not found at -readaloud!",
          u"...no triggers found!", u"...no .docx, .odt, .rtf, .md or .epub file found!"}) {
        EXPECT_TRUE(app::check_explains(line)) << util::to_utf8(line);
    }
    for (const char16_t* line : {u"...unknown option x!", u"...-readaloud needs -edge!",
                                 u"...could not write C:\\x\\voxtrim.html: the disk is full!"}) {
        EXPECT_FALSE(app::check_explains(line)) << util::to_utf8(line);
    }
    // After a working file that could not be written, nothing was read for
    // another reason than the markers.
    EXPECT_FALSE(app::check_explains(u"...no triggers found!", false));
    EXPECT_TRUE(app::check_explains(u"...edge not found at x!", false));
}

// The run says the hint once, after the messages, and only for a failure
// that -check explains.
TEST(Hints, RunAddsTheCheckHint) {
    std::vector<std::u16string> lines;
    app::run({u"-gdocs", u"/no/such/folder/", u"-nowait"}, &lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), app::check_hint());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), app::check_hint()), 1);

    lines.clear();
    app::run({u"-gdoc", u"/tmp/", u"-nowait"}, &lines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), app::check_hint()), 0);
}

}  // namespace

namespace {

std::vector<std::u16string> parse_lines(std::vector<std::u16string> params) {
    std::vector<std::u16string> lines;
    app::RunSettings settings = app::default_settings();
    app::RunReport report(&lines);
    app::ParameterReader reader(std::move(params));
    app::parse_command_line(reader, settings, report);
    return lines;
}

// A path with spaces, unquoted: the rest of it is left over as an option
// word. A misspelt option after a path is not mistaken for one.
TEST(Hints, UnquotedPath) {
    using Lines = std::vector<std::u16string>;
    EXPECT_EQ(parse_lines({u"-word", u"C:\\My", u"Documents\\novel\\", u"-mdash"}),
              (Lines{u"...unknown option Documents\\novel\\! (option flag enforced, see help)",
                     u"...put a path with spaces in double quotes"}));
    EXPECT_EQ(parse_lines({u"word", u"C:\\My", u"Documents\\novel\\", u"mdash"}),
              (Lines{u"...unknown option Documents\\novel\\!",
                     u"...put a path with spaces in double quotes"}));
    EXPECT_EQ(parse_lines({u"-lexicon", u"My", u"names.txt"}),
              (Lines{u"...unknown option names.txt! (option flag enforced, see help)",
                     u"...put a path with spaces in double quotes"}));
    EXPECT_EQ(parse_lines({u"-word", u"C:\\novel\\", u"-mdahs"}),
              (Lines{u"...unknown option mdahs! (did you mean -mdash?)"}));
    EXPECT_EQ(parse_lines({u"-mdash", u"novel"}),
              (Lines{u"...unknown option novel! (option flag enforced, see help)"}));
}

}  // namespace
