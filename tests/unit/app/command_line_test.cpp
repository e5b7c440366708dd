/*
 * Feeds parameter lists to the command line parser and compares the settings, the failure flag and
 * the report lines it leaves behind. The parser tests go through one helper, which starts from the
 * default settings and hands everything back by value, so no state passes from one parse to the
 * next. The option table is also checked against the help text, and the scan wait is followed one
 * step further, into the plan that is made from the parsed settings. Two tests at the end need no
 * parser: they cover the reading of integers and the splitting of a raw Windows command line into
 * parameters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/help.h"
#include "app/option_table.h"
#include "app/run.h"
#include "host/win32_command_line.h"
#include "test_support.h"
#include "util/text.h"

using util::u;

namespace {

// What one parse leaves behind. The lines outlive the report that wrote them, so a test can attach
// a second report to them and go on collecting.
struct Parsed {
    app::RunSettings settings;
    bool failed = false;
    std::vector<std::u16string> lines;
};

Parsed parse(std::vector<std::u16string> params) {
    Parsed p;
    // The parser changes only what the parameters name, so the defaults have to be in place before
    // it runs; a test can then tell an untouched setting from one that was set.
    p.settings = app::default_settings();
    app::RunReport report(&p.lines);
    app::ParameterReader reader(std::move(params));
    app::parse_command_line(reader, p.settings, report);
    // The flag has to be copied out here, because the report ends with this function and only its
    // lines live on in the result.
    p.failed = report.failed();
    return p;
}

// The source word that chose the kind, as the table spells it.
std::u16string kind_word(app::SourceKind kind) {
    switch (kind) {
    case app::SourceKind::html:
        return u"html";
    case app::SourceKind::gdocs:
        return u"gdocs";
    case app::SourceKind::word:
        return u"word";
    case app::SourceKind::doc:
        return u"doc";
    // No source chosen gives the empty string, which is also what a table row holds when it names
    // no kind.
    case app::SourceKind::none:
        break;
    }
    return u"";
}

}  // namespace

// Each row: the parameters, then what the parse must leave behind; what a
// row does not name stays empty or off.
struct ParseCase {
    std::vector<std::u16string> params;
    // Designated initialisers must follow the order of declaration, so a new field goes where the
    // rows can still name their fields in order. The empty braces let a row leave a field out.
    std::u16string kind{}, path{};
    // The first two are outcomes: help asked for, and a failure reported. The third is whether the
    // first word that is not empty bore a dash or slash, which makes dashes compulsory for the
    // words after it.
    bool help = false, error = false, dash = false, emdash = false;
    std::vector<std::u16string> lines{};
};

// The rows also pin down where parsing stops. An unknown option ends it: after bogus, mdash is not
// read and emdash stays off. Help ends it too: -help -version prints no version, while -version
// -help prints it and then goes on to the help. The word help is taken without a dash even where
// dashes are required, but ? is not.
TEST(ParseCommandLine, Table) {
    // Asked for at run time, so that the rows hold no version text that would need changing with
    // each release.
    const std::u16string version = app::version_line();
    // One or two leading dashes are taken off before a word is looked up, and the message shows
    // what is left: ---html is reported as -html, ----EDGE as --EDGE. Letter case is forgiven in
    // the first word only: -HTML is accepted there, while a later -EDGE fails with a hint. A dash
    // or slash with nothing behind it is passed over like an empty parameter, and when several
    // sources are given the last one wins.
    const ParseCase cases[] = {
        {.params = {}, .help = true},
        {.params = {u"-HTML", u"page.html"}, .kind = u"html", .path = u"page.html", .dash = true},
        {.params = {u"-html", u"page.html", u"-EDGE", u"~default~"},
         .kind = u"html",
         .path = u"page.html",
         .error = true,
         .dash = true,
         .lines = {u"...unknown option EDGE! (did you mean -edge?)"}},
        {.params = {u"html", u"page.html", u"-mdash"},
         .kind = u"html",
         .path = u"page.html",
         .error = true,
         .lines = {u"...unknown option -mdash! (did you mean mdash?)"}},
        {.params = {u"-html", u"page.html", u"mdash"},
         .kind = u"html",
         .path = u"page.html",
         .error = true,
         .dash = true,
         .lines =
             {u"...unknown option mdash! (option flag enforced, see help) (did you mean -mdash?)"}},
        {.params = {u"-html", u"page.html", u"help", u"-mdash"},
         .kind = u"html",
         .path = u"page.html",
         .help = true,
         .dash = true},
        {.params = {u"-html", u"page.html", u"?"},
         .kind = u"html",
         .path = u"page.html",
         .error = true,
         .dash = true,
         .lines = {u"...unknown option ?! (option flag enforced, see help)"}},
        {.params = {u"/html", u"page.html", u"/mdash"},
         .kind = u"html",
         .path = u"page.html",
         .dash = true,
         .emdash = true},
        {.params = {u"--html", u"page.html", u"--mdash"},
         .kind = u"html",
         .path = u"page.html",
         .dash = true,
         .emdash = true},
        {.params = {u"---html", u"page.html"},
         .error = true,
         .dash = true,
         .lines = {u"...unknown option -html! (type one dash: -html)"}},
        // Dashes to spare are counted as dashes, whatever the letter case
        // of the word behind them.
        {.params = {u"-html", u"page.html", u"----EDGE", u"~default~"},
         .kind = u"html",
         .path = u"page.html",
         .error = true,
         .dash = true,
         .lines = {u"...unknown option --EDGE! (type one dash: -edge)"}},
        // A hyphen that Word or Outlook made an en or em dash: where dashes
        // are required, and in the first word, which decides that.
        {.params = {u"-gdocs", u"folder/", u"\u2013anytime"},
         .kind = u"gdocs",
         .path = u"folder/",
         .error = true,
         .dash = true,
         .lines = {u"...unknown option \u2013anytime! (option flag enforced, see help) (type a "
                   u"plain hyphen: -anytime)"}},
        {.params = {u"\u2014Anytime"},
         .error = true,
         .lines = {u"...unknown option \u2014anytime! (type a plain hyphen: -anytime)"}},
        {.params = {u"-html", u"my", u"\u2013?"},
         .kind = u"html",
         .path = u"my",
         .error = true,
         .dash = true,
         .lines = {u"...unknown option \u2013?! (option flag enforced, see help) (type a plain "
                   u"hyphen: -?)"}},
        // Without dashes, after the first word, the word itself is meant.
        {.params = {u"gdocs", u"folder/", u"\u2013anytime"},
         .kind = u"gdocs",
         .path = u"folder/",
         .error = true,
         .lines = {u"...unknown option \u2013anytime! (did you mean anytime?)"}},
        {.params = {u"-\u2013anytime"},
         .error = true,
         .dash = true,
         .lines = {u"...unknown option \u2013anytime! (type a plain hyphen: -anytime)"}},
        {.params = {u"-help", u"-version"}, .help = true, .dash = true},
        {.params = {u"-version", u"-help"}, .help = true, .dash = true, .lines = {version}},
        {.params = {u"version", u"version"}, .lines = {version, version}},
        // An empty parameter is passed over where an option word belongs,
        // and is the value where an option takes one.
        {.params = {u"-html", u"page.html", u"", u"-mdash"},
         .kind = u"html",
         .path = u"page.html",
         .dash = true,
         .emdash = true},
        {.params = {u"-html", u"", u"-mdash"}, .kind = u"html", .dash = true, .emdash = true},
        {.params = {u"", u"-HTML", u"page.html", u"", u"", u"-mdash", u""},
         .kind = u"html",
         .path = u"page.html",
         .dash = true,
         .emdash = true},
        {.params = {u"-html", u"page.html", u"", u"mdash"},
         .kind = u"html",
         .path = u"page.html",
         .error = true,
         .dash = true,
         .lines =
             {u"...unknown option mdash! (option flag enforced, see help) (did you mean -mdash?)"}},
        {.params = {u"", u""}, .help = true},
        {.params = {u"-html"}, .kind = u"html", .dash = true},
        // A value is taken whatever it looks like, and is not lower-cased.
        {.params = {u"-html", u"-Page.HTML", u"-mdash"},
         .kind = u"html",
         .path = u"-Page.HTML",
         .dash = true,
         .emdash = true},
        {.params = {u"-html", u"a.html", u"-gdocs", u"folder/"},
         .kind = u"gdocs",
         .path = u"folder/",
         .dash = true},
        {.params = {u"-doc", u"novel.odt", u"-mdash"},
         .kind = u"doc",
         .path = u"novel.odt",
         .dash = true,
         .emdash = true},
        {.params = {u"-", u"/", u"--", u"-mdash"}, .dash = true, .emdash = true},
        {.params = {u"html", u"x", u"bogus", u"mdash"},
         .kind = u"html",
         .path = u"x",
         .error = true,
         .lines = {u"...unknown option bogus!", u"...put a path with spaces in double quotes"}},
    };
    for (const ParseCase& c : cases) {
        // An empty list has no first element, so it gets a label of its own; the loop below starts
        // at 1 and then does nothing.
        std::string label = util::to_utf8(c.params.empty() ? u"(none)" : c.params[0]);
        for (std::size_t i = 1; i < c.params.size(); ++i) {
            label += " " + util::to_utf8(c.params[i]);
        }
        // The expectations below do not say which row they belong to, so this adds the row's
        // parameters to a failure. It lasts for one pass of the loop.
        SCOPED_TRACE(label);
        Parsed p = parse(c.params);
        EXPECT_EQ(kind_word(p.settings.source_kind), c.kind);
        EXPECT_EQ(p.settings.source_path, c.path);
        EXPECT_EQ(p.settings.show_help, c.help);
        EXPECT_EQ(p.failed, c.error);
        EXPECT_EQ(p.settings.dash_required, c.dash);
        EXPECT_EQ(p.settings.emdash, c.emdash);
        // The whole list is compared, so a row without lines also proves that the parser said
        // nothing.
        EXPECT_EQ(p.lines, c.lines);
    }
}

TEST(ParseCommandLine, Values) {
    // Parsed with a harmless option, because an empty list would ask for the help. It supplies the
    // default paths to compare with, so that none has to be written out here.
    Parsed defaults = parse({u"-wait"});
    Parsed p = parse({u"-mode",     u"abc",      u"-trigger",   u"chapter 1 - ", u"-edge",
                      u"~default~", u"-pandoc",  u"~default~",  u"-noimmersive", u"-keephash",
                      u"-cleanup",  u"-anytime", u"-unread",    u"-html4",       u"-markdown",
                      u"-nowait",   u"-wait",    u"-readaloud", u"-keepaccent",  u"-changed"});
    EXPECT_FALSE(p.failed);
    // The value abc has no digits and is read as 0, without a failure.
    EXPECT_EQ(p.settings.mode, 0);
    EXPECT_EQ(p.settings.trigger, u"chapter 1 - ");
    EXPECT_TRUE(p.settings.use_edge);
    // The value ~default~ leaves the same path as not giving the option at all.
    EXPECT_EQ(p.settings.edge_path, defaults.settings.edge_path);
    EXPECT_EQ(p.settings.pandoc_path, defaults.settings.pandoc_path);
    EXPECT_FALSE(p.settings.use_markers);
    EXPECT_TRUE(p.settings.read_aloud);
    // Off without the option, so the check above shows that -readaloud itself turned it on. The
    // same pairing is used for keep_accent and changed below.
    EXPECT_FALSE(defaults.settings.read_aloud);
    // Both nowait and wait stay set, although they contradict each other: the parser records what
    // was typed and leaves the choice to the code that decides on the closing wait.
    EXPECT_TRUE(p.settings.keephash && p.settings.cleanup && p.settings.anytime &&
                p.settings.unread && p.settings.html4 && p.settings.markdown && p.settings.nowait &&
                p.settings.wait);
    EXPECT_TRUE(p.settings.keep_accent && p.settings.changed);
    EXPECT_FALSE(defaults.settings.keep_accent || defaults.settings.changed);

    Parsed q = parse({u"-mode", u"-42x", u"-edge", u"/opt/browser", u"-pandoc", u"/opt/pandoc",
                      u"-trigger", u"~user~"});
    // Reading stops at the first character that is no digit, so -42x gives -42. The value begins
    // with a dash and is still taken as a value.
    EXPECT_EQ(q.settings.mode, -42);
    EXPECT_EQ(q.settings.edge_path, u"/opt/browser");
    EXPECT_EQ(q.settings.pandoc_path, u"/opt/pandoc");
    EXPECT_EQ(q.settings.trigger, u"~user~");  // never expanded

    // With nothing left to take, the value is empty and replaces the default path, and the parser
    // reports no failure of its own for it.
    Parsed r = parse({u"-edge"});
    EXPECT_TRUE(r.settings.use_edge);
    EXPECT_EQ(r.settings.edge_path, u"");

    // An empty value is a value: the option after it is read as an option.
    Parsed e = parse({u"-edge", u"", u"-trigger", u"", u"-pandoc", u"", u"-keephash"});
    EXPECT_TRUE(e.settings.use_edge);
    EXPECT_EQ(e.settings.edge_path, u"");
    EXPECT_EQ(e.settings.trigger, u"");
    EXPECT_EQ(e.settings.pandoc_path, u"");
    EXPECT_TRUE(e.settings.keephash);
}

// Help and table cannot drift: every option word of the table has its
// line in the help's list, showing a value exactly where the parser takes
// the next parameter as one.
TEST(OptionTable, EveryWordHasItsHelpLine) {
    const std::u16string help = app::help_text();
    for (const app::OptionRow& row : app::option_table()) {
        const std::u16string word(row.word);
        SCOPED_TRACE(util::to_utf8(word));
        // The line break and indent tie the match to the start of a list line, so a mention in
        // running text does not count. The space at the end keeps html from matching the line of
        // html4.
        const std::size_t at = help.find(u"\r\n  -" + word + u" ");
        // This has to stop the test, since the position is used for arithmetic next.
        ASSERT_NE(at, std::u16string::npos) << "no help line for -" << util::to_utf8(word);
        // The line break, two spaces and the dash make 5 characters, so the search starts right
        // behind the word. For edge found at 100 that is 109, the space after it, and the result
        // is the first character of the value or of the description.
        const std::size_t after = help.find_first_not_of(u' ', at + 5 + word.size());
        const bool shows_value = help[after] == u'<' || help.compare(after, 2, u"\"<") == 0;
        EXPECT_EQ(shows_value, row.value != app::OptionValue::none);

        // These two would spoil the probe below: help ends the parse before the next word is read,
        // and version adds a line of its own.
        if (word == u"help" || word == u"version") continue;
        // The middle word shows how many parameters the option takes. After a flag it is read as
        // an option and fails, having no dash. After an option with a value it is swallowed.
        Parsed p = parse({u"-" + word, u"given", u"-nowait"});
        if (row.value == app::OptionValue::none) {
            EXPECT_EQ(p.lines, std::vector<std::u16string>{
                                   u"...unknown option given! (option flag enforced, see help)"});
        } else {
            EXPECT_FALSE(p.failed);
            // Shows that exactly one parameter was taken: had the option taken two, -nowait would
            // have gone with them.
            EXPECT_TRUE(p.settings.nowait);
        }
    }
}

// -scanwait is read as it is typed and judged with the other settings: the
// plan gives the scan its milliseconds, or the run stops with the reason.
TEST(ParseCommandLine, ScanWait) {
    // The source has to be a folder that exists, so that the scan wait alone decides whether there
    // is a plan; the row without the option shows that nothing else stops it.
    test_support::TempFolder folder;
    const struct {
        std::vector<std::u16string> scan_wait;  // the option with its value, if any
        // Seconds times 1000, so 4.5 gives 4500, the same as the default. The upper limit of 120
        // is itself allowed, and 121 is refused.
        int ms;                                 // -1: no plan
        std::vector<std::u16string> lines;
    } cases[] = {
        {{}, 4500, {}},
        {{u"-scanwait", u"8"}, 8000, {}},
        {{u"-scanwait", u"4.5"}, 4500, {}},
        {{u"-scanwait", u"120"}, 120000, {}},
        {{u"-scanwait", u"abc"},
         -1,
         {u"...-scanwait abc is not a number of seconds from 1 to 120!"}},
        {{u"-scanwait", u"121"},
         -1,
         {u"...-scanwait 121 is not a number of seconds from 1 to 120!"}},
        {{u"-scanwait", u""}, -1, {u"...-scanwait needs a number of seconds from 1 to 120!"}},
        {{u"-scanwait"}, -1, {u"...-scanwait needs a number of seconds from 1 to 120!"}},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> params = {u"-gdocs", folder.folder()};
        // The option goes last, so that the row without a value really ends the list there. It
        // gets the same message as an empty value.
        params.insert(params.end(), c.scan_wait.begin(), c.scan_wait.end());
        Parsed p = parse(params);
        // Even abc passes the parser; the refusal comes from prepare.
        ASSERT_FALSE(p.failed);
        // Writes on into the lines of the parse, so the comparison below covers what both steps
        // said.
        app::RunReport report(&p.lines);
        const std::optional<app::RunPlan> plan = app::prepare(p.settings, report);
        SCOPED_TRACE(c.scan_wait.empty() ? "no -scanwait" : util::to_utf8(c.scan_wait.back()));
        EXPECT_EQ(p.lines, c.lines);
        EXPECT_EQ(plan.has_value(), c.ms > 0);
        // The refused rows have no plan to look into.
        if (plan) {
            EXPECT_EQ(plan->intake.scan.scan_wait_ms, c.ms);
        }
    }
}

// Leading spaces are skipped, then comes a sign, then $ for hexadecimal or % for binary: -$10 is
// -16 and %101 is 4 + 1 = 5. Reading ends at the first character that does not fit, so 12 34 gives
// 12. Text without digits gives 0, which a caller cannot tell from a real 0.
TEST(TextToInteger, Forms) {
    struct {
        const char16_t* text;
        std::int64_t value;
    } cases[] = {{u"42", 42},   {u"  -7", -7}, {u"+3x", 3},    {u"abc", 0},   {u"", 0},
                 {u"$ff", 255}, {u"%101", 5},  {u"-$10", -16}, {u"12 34", 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(util::text_to_integer(c.text), c.value) << util::to_utf8(c.text);
    }
}

// The program name is dropped, and it ends at its closing quote even with no blank behind it, so
// "v"-x gives -x. A parameter that opens with a quote ends at the next one: "ab"cd makes two. A
// quote inside a word only protects blanks: a"b c"d stays one. A backslash never escapes a quote,
// so a quoted folder path may end in one. The C runtime's argv rules differ on these points and
// cannot stand in for this function.
TEST(SplitCommandLine, WindowsRules) {
    using V = std::vector<std::u16string>;
    struct {
        const char16_t* line;
        V params;
    } cases[] = {
        {u"voxtrim.exe", V{}},
        {u"voxtrim.exe  -html   a.html ", V{u"-html", u"a.html"}},
        {u"voxtrim.exe -html\ta.html", V{u"-html", u"a.html"}},
        {u"v\t-html \t a.html\t\"b\tc\"\t", V{u"-html", u"a.html", u"b\tc"}},
        {u"v x\"\t\"y", V{u"x\ty"}},
        {u"\"C:\\Program Files\\voxtrim.exe\" -html \"my page.html\"",
         V{u"-html", u"my page.html"}},
        {u"v -trigger \"chapter 1 - \"", V{u"-trigger", u"chapter 1 - "}},
        {u"v a\"b c\"d e", V{u"ab cd", u"e"}},
        {u"v \"ab\"cd", V{u"ab", u"cd"}},
        {u"v \"ab\"\"cd\" x", V{u"ab", u"cd", u"x"}},
        {u"v -html a.html \"\" -mdash", V{u"-html", u"a.html", u"", u"-mdash"}},
        {u"v d:\\novel\\ c:\\a\\\"b\"", V{u"d:\\novel\\", u"c:\\a\\b"}},
        {u"v \"unterminated stretch", V{u"unterminated stretch"}},
        {u"\"v\"-x", V{u"-x"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::split_command_line(c.line), c.params) << util::to_utf8(c.line);
    }
}
