// The markdown rewrite of "voxtrim.txt": the worked example as golden files,
// each pass's line rules as tables, and the bytes it must not touch.
#include <gtest/gtest.h>

#include "rewrite/markdown.h"
#include "test_support.h"

using namespace test_support;

namespace {

// Returns a golden file's content for comparison with a rewrite's result. Line ends are part of
// that comparison, so a fixture saved with other line ends fails the tests.
std::string markdown_fixture(const std::string& name) {
    return read_file(fixture("markdown/" + name));
}

// What one run leaves behind, copied out so that the checks can be made after the temporary folder
// is gone. error comes from the log, triggers_found from the outcome's text_kept.
struct Rewritten {
    std::string result;
    std::vector<std::u16string> said;
    bool error;
    bool triggers_found;
    bool scratch_left;
};

// Runs the whole rewrite on a file in a folder of its own, so that rows of a table can't affect
// each other. The rewrite works in place: the input is written to the work file and the result is
// read back from the same path.
Rewritten rewrite_bytes(const std::string& input, bool keephash = false) {
    TempFolder dir;
    rewrite::RewriteOptions options;
    options.keephash = keephash;
    const std::u16string work_file = dir / u"voxtrim.txt";
    write_file(work_file, input);
    // A leftover scratch file is planted in each run. The rewrite has to cope with one that
    // already exists, and scratch_left then shows whether it was removed.
    write_file(work_file + u".tmp", "left by an earlier run");
    LineLog log;
    const rewrite::RewriteOutcome outcome = rewrite::rewrite_markdown(work_file, options, log);
    // The members are filled from left to right, and all of them before the folder object goes out
    // of scope, so the files are still there to be read and looked up.
    return {read_file(work_file), log.lines, log.failed(), outcome.text_kept,
            fs::exists(fs::path(work_file + u".tmp"))};
}

TEST(MarkdownRewrite, WorkedExample) {
    const Rewritten run = rewrite_bytes(markdown_fixture("worked_example.txt"));
    EXPECT_EQ(run.result, markdown_fixture("worked_example.expected"));
    EXPECT_EQ(run.said, (std::vector<std::u16string>{u"...found << immersive >>",
                                                     u"...found << endimmersive >>"}));
    EXPECT_TRUE(run.triggers_found);
    EXPECT_FALSE(run.error);
    EXPECT_FALSE(run.scratch_left);
}

// Same input as the test above, with keephash as the one difference, so the two golden files
// differ just where that option matters.
TEST(MarkdownRewrite, WorkedExampleKeepingHashes) {
    const Rewritten run = rewrite_bytes(markdown_fixture("worked_example.txt"), true);
    EXPECT_EQ(run.result, markdown_fixture("worked_example_keephash.expected"));
}

// The end marker is reported but starts nothing, and three angle brackets make no marker. Nothing
// is kept, so the run counts as failed and the input stays byte for byte, with its LF line ends
// not turned into CR LF. The scratch file must be gone on this path too.
TEST(MarkdownRewrite, WithoutAStartMarkerTheFileIsLeftAlone) {
    const std::string input = "text\n\\<\\< endimmersive \\>\\>\n\\<\\<\\< immersive \\>\\>\\>\n";
    const Rewritten run = rewrite_bytes(input);
    EXPECT_EQ(run.result, input);
    EXPECT_EQ(run.said, (std::vector<std::u16string>{u"...found << endimmersive >>",
                                                     u"...no triggers found! xxxx"}));
    EXPECT_TRUE(run.error);
    EXPECT_FALSE(run.triggers_found);
    EXPECT_FALSE(run.scratch_left);
}

// Whole-file cases through both passes. Output lines end in CR LF whichever line end the input
// used, and a section without an end marker runs to the end of the file.
TEST(MarkdownRewrite, SectionsAndLineEnds) {
    struct Case {
        const char* what;
        std::string input;
        std::string output;
    };
    // A start marker alone on its line leaves an empty line and an end marker leaves none. In the
    // first row "\r\n" stands for the first marker, then comes "one", then "\r\n" for the second
    // marker, then "two"; "gap" lies between sections and is dropped. A marker within a line cuts
    // there, and the text on the kept side stays with its spaces, as in " To".
    const Case cases[] = {
        {"two sections, the text between them dropped",
         "<< immersive >>\none\n<< endimmersive >>\ngap\n\\<immersive\\>\ntwo\n",
         "\r\none\r\n\r\ntwo\r\n"},
        {"a start marker inside a section is an empty line again",
         "\\< immersive \\>\na\n\\<\\<immersive\\>\\>\nb\n", "\r\na\r\n\r\nb\r\n"},
        {"a level-one heading holding the marker starts a section",
         "# \\<\\< immersive \\>\\>\nkept\n", "\r\nkept\r\n"},
        {"so does one of any level, and an end marker in a heading ends it",
         "## \\<\\< immersive \\>\\>\n\nkept\n\n# \\<\\< endimmersive \\>\\>\n\nnot\n",
         "\r\n\r\nkept\r\n\r\n"},
        // Markers as Word and pandoc leave them: capitalised, spaced, inside
        // a paragraph, across a line break.
        {"Word's capital letter",
         "One.\n\n\\<\\< Immersive \\>\\>\n\nTo hear.\n\n"
         "\\<\\< endimmersive \\>\\>\n\nNot.\n",
         "\r\n\r\nTo hear.\r\n\r\n"},
        {"a start marker inside a paragraph cuts it there",
         "Not this. \\<\\< immersive \\>\\> To\nhear.\n", " To\r\nhear.\r\n"},
        {"an end marker inside a paragraph cuts it there",
         "\\<\\<immersive\\>\\>\n\nTo hear, \\<\\< end immersive\n\\>\\> not\nthis.\n\nNor this.\n",
         "\r\n\r\nTo hear, \r\n"},
        {"a marker wrapped over two lines", "x \\<\\<\nimmersive \\>\\>\nyes\n", "\r\nyes\r\n"},
        {"emphasis around and in a marker", "**\\<\\< *Immersive* \\>\\>**\nyes\n", "\r\nyes\r\n"},
        {"a near miss is no marker, and is read",
         "<< immersive >>\n\\<\\<\\< endimmersive \\>\\>\\>\n", "\r\n<<< endimmersive >>>\r\n"},
        {"a footnote's text, all its paragraphs, is not read where pandoc puts it",
         "<< immersive >>\nOuch[^1].\n\n[^1]: The note.\n\n    More of it.\n\n"
         "[^x]: Another.\n\nAfter.\n",
         "\r\nOuch.\r\n\r\nAfter.\r\n"},
        {"CR, CR LF and a last line without an end", "<< immersive >>\ra\r\nb\rc",
         "\r\na\r\nb\r\nc\r\n"},
        {"a final line end gives no extra empty line", "<< immersive >>\n\n", "\r\n\r\n"},
        {"UTF-8 text passes unchanged",
         "<< immersive >>\nCaf\xC3\xA9 \xE2\x80\x94 \xE4\xB8\xAD\xF0\x9F\x98\x80\n",
         "\r\nCaf\xC3\xA9 \xE2\x80\x94 \xE4\xB8\xAD\xF0\x9F\x98\x80\r\n"},
        // An end marker typed as a list item or a quote leaves nothing of
        // that block to be read.
        {"an end marker as a numbered item",
         "<< immersive >>\n\nA.\n\n1.  \\<\\< endimmersive \\>\\>\n", "\r\n\r\nA.\r\n\r\n"},
        {"as a bullet, a quote, an item in a quote",
         "<< immersive >>\n\nA.\n\n- \\<\\< endimmersive \\>\\>\n\nB.\n\n<< immersive >>\n\nC.\n\n"
         "> \\<\\< endimmersive \\>\\>\n\n<< immersive >>\n\nD.\n\n> 2) \\<\\< endimmersive "
         "\\>\\>\n",
         "\r\n\r\nA.\r\n\r\n\r\n\r\nC.\r\n\r\n\r\n\r\nD.\r\n\r\n"},
        {"an item with words before its marker keeps them",
         "<< immersive >>\n\n3. Last words \\<\\< endimmersive \\>\\>\n",
         "\r\n\r\n3. Last words \r\n"},
        {"bytes that are not UTF-8 pass unchanged", "<< immersive >>\n\xFF\xC3(\x80 -- *\xE2\x80\n",
         "\r\n\xFF\xC3(\x80 ... \xE2\x80\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares the bytes of the file alone; the log lines and flags are checked by the tests
        // above.
        EXPECT_EQ(rewrite_bytes(c.input).result, c.output);
    }
}

TEST(MarkdownFirstPass, QuoteRules) {
    struct Case {
        std::string line;
        std::string result;
    };
    // The line must begin with "> " or be a lone ">"; otherwise nothing changes, as ">> two" and
    // "a > b" show. Once it does, each "> " in the line becomes five spaces, also further in: in
    // "> a > b" the second one adds five to the space after "a", which makes six. A lone ">"
    // becomes an empty line.
    const Case cases[] = {
        {"> a > b", "     a      b"},
        {"> > nested", "          nested"},
        {">> two", ">> two"},
        {"a > b", "a > b"},
        {">", ""},
        {"> ", "     "},
    };
    for (const Case& c : cases) {
        // The function edits its argument in place, so it gets a copy and the const row stays
        // whole for the failure message.
        std::string line = c.line;
        rewrite::markdown_quote_line(line);
        EXPECT_EQ(line, c.result) << c.line;
    }
}

// Calls the second pass directly on single lines, without markers or files. A result may hold
// several lines, since a heading or a break brings its own CR LF, but none is added at the end.
TEST(MarkdownSecondPass, LineRules) {
    struct Case {
        std::string line;
        bool keephash;
        std::string result;
    };
    // keephash matters for a line that is just "#", "\#" or "\x": without it the line becomes a
    // spoken break, with it the line stays as text. "# Title" comes out the same either way.
    // Hyphens are taken three at a time if possible, then two, so "----" gives "..." and one "-"
    // left over. A backslash goes before punctuation but stays before a letter, before a non-ASCII
    // character and at the end of the line.
    const Case cases[] = {
        {"#", false, ".\r\nbreak\r\n."},
        {"\\x", false, ".\r\nbreak\r\n."},
        {"#", true, "#"},
        {"\\x", true, "#"},
        {"# Title", false, ".\r\n\r\nTitle\r\n\r\n."},
        {"# Title", true, ".\r\n\r\nTitle\r\n\r\n."},
        {"# ", false, ".\r\n\r\n\r\n\r\n."},
        // Headings of every level.
        {"## Sub", false, ".\r\n\r\nSub\r\n\r\n."},
        {"###### Six", false, ".\r\n\r\nSix\r\n\r\n."},
        {"####### Seven", false, "####### Seven"},
        {"##Tag", false, "##Tag"},
        {"#x", false, "#x"},
        {"----", false, "...-"},
        {"a -- b", false, "a ... b"},
        {"\\...", false, "..."},
        {"a---b--c", false, "a...b...c"},
        {"**bold** and *it*", false, "bold and it"},
        {"* * *", false, "  "},
        {"***", false, "***"},
        {"# **Bold -- title**", false, ".\r\n\r\nBold ... title\r\n\r\n."},
        // pandoc's escapes: the backslash goes, the character stays.
        {"\\#", false, ".\r\nbreak\r\n."},
        {"\\#", true, "#"},
        {"(the \\\"License\\\") I\\'d \\[default\\] \\<b\\>", false,
         "(the \"License\") I'd [default] <b>"},
        {"5 \\* 3 is *not* \\#1", false, "5 * 3 is not #1"},
        {"C:\\\\dir \\\\\\* \\a \\\u00e9 end\\", false, "C:\\dir \\* \\a \\\u00e9 end\\"},
        {"\\# Not a heading", false, "# Not a heading"},
        // pandoc's inline markup: the words stay, the rest goes.
        {"See ![A cat](media/image1.png) here", false, "See A cat here"},
        {"![](media/image1.png)", false, ""},
        {"Read [the *guide*](https://x.org/a_(b)) now", false, "Read the guide now"},
        {"[![Logo](l.png)](https://x.org)", false, "Logo"},
        {"Ouch[^1]. Then[^note-2] more", false, "Ouch. Then more"},
        {"Mail <ann@x.org> or see <http://x.org/?a=1&b=2>.", false,
         "Mail ann@x.org or see http://x.org/?a=1&b=2."},
        {"Before <!-- --> after", false, "Before  after"},
        // What only looks like it stays.
        {"[sic] and [a] (b) and x[^", false, "[sic] and [a] (b) and x[^"},
        {"\\[not a link\\](x) \\<b\\> a < b > c", false, "[not a link](x) <b> a < b > c"},
        {"[open](never closed", false, "[open](never closed"},
        {"<>", false, "<>"},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        rewrite::markdown_second_pass_line(line, c.keephash);
        // The flag is added to the message because the same line appears in two rows that differ
        // in keephash alone.
        EXPECT_EQ(line, c.result) << c.line << (c.keephash ? " (keephash)" : "");
    }
}

}  // namespace
