// The paragraph filter and the whole HTML rewrite over real files.
#include "rewrite_support.h"
#include "util/text.h"

using namespace rewrite_test;

namespace {

const std::string head = "<html><head></head><body>";
const std::string tail = "</body></html>";

}  // namespace

TEST(RewriteHtml, WorkedExampleGolden) {
    struct Case {
        rewrite::RewriteOptions settings;
        std::string expected_file;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {html_options(true, u"", true),
         "filter_example.markers.expected.html",
         {u"...found << immersive >>", u"...found << endimmersive >>",
          u"...1 instances of '--' replaced With '&mdash'"}},
        {html_options(false, u"chapter 1"),
         "filter_example.trigger.expected.html",
         {u"...found Chapter 1"}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        Rewritten r =
            rewrite_copy(folder, read_file(rewrite_fixture("filter_example.html")), c.settings);
        EXPECT_EQ(r.bytes, read_file(rewrite_fixture(c.expected_file))) << c.expected_file;
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_TRUE(r.outcome.text_kept);
        EXPECT_FALSE(r.failed);
        EXPECT_FALSE(fs::exists(folder / "voxtrim.html.tmp"));
    }
}

TEST(FilterParagraphs, Cases) {
    struct Case {
        std::string name, input;
        rewrite::RewriteOptions settings;
        std::string output;
        std::vector<std::u16string> lines;
        std::int64_t dashes;
    };
    const std::string start = "<p>&lt;immersive&gt;</p>";
    const std::u16string warn =
        u"...no << endimmersive >> after << immersive >>: reading to the end";
    const Case cases[] = {
        {"upper-case tags are not recognised",
         "<HTML><HEAD></HEAD><BODY><P>&lt;immersive&gt;</P></BODY></HTML>",
         html_options(),
         "<HTML><HEAD></HEAD><BODY><P>&lt;immersive&gt;</P></BODY></HTML>",
         {},
         0},
        {"no head tags: the whole file is the head",
         start + "<p>x</p>",
         html_options(),
         start + "<p>x</p>",
         {},
         0},
        {"heading closed at another level",
         head + start + "<h2>A</h3><p>b</p>" + tail,
         html_options(),
         head + "<p></p><h2>A</h3><p>b</p>" + tail,
         {u"...found <immersive>", warn},
         0},
        {"paragraphs inside list items",
         head + "<ul><li><p>x</p></li></ul>" + start + "<ol><li><p>y</p></li></ol>" + tail,
         html_options(),
         head + "<ul><li></li></ul><p></p><ol><li><p>y</p></li></ol>" + tail,
         {u"...found <immersive>", warn},
         0},
        {"missing closing tag takes the rest",
         head + start + "<p>rest" + tail,
         html_options(),
         head + "<p></p><p>rest" + tail + "<>",
         {u"...found <immersive>", warn},
         0},
        {"file ends after an opening tag",
         head + start + "tail<p class=\"x\">",
         html_options(),
         head + "<p></p>tail",
         {u"...found <immersive>", warn},
         0},
        {"dashes replaced only in the kept text",
         "<html><head><style>/* -- */</style></head><body>--<p>a -- b</p>" + start +
             "<p><b title=\"x--y\">x---y</b><!-- c --></p>--" + tail,
         html_options(true, u"", true),
         "<html><head><style>/* -- */</style></head><body><p></p>"
         "<p><b title=\"x&mdash;y\">x&mdash;-y</b><!&mdash; c &mdash;></p>&mdash;" +
             tail,
         {u"...found <immersive>", warn},
         5},
        {"outside a section list items go; of the material only tags and line breaks stay",
         head + "<ul>\n<li>one</li>\r\n</ul>x" + start + "<table><td>in</td></table>" +
             "<p>&lt;endimmersive&gt;</p><ol><li>after &amp; &#39;</li>\n</ol>" + tail,
         html_options(),
         head + "<ul>\n\r\n</ul><p></p><table><td>in</td></table><ol>\n</ol>" + tail,
         {u"...found <immersive>", u"...found <endimmersive>"},
         0},
        // A list item is a paragraph: a marker or the trigger in one counts,
        // and so does its text; where items nest, the innermost is the
        // paragraph and the outer one's own text is material.
        {"a marker in a list item",
         head +
             "<ul><li>bread</li><li>&lt;&lt; immersive &gt;&gt;</li></ul><p>To hear.</p>"
             "<ul><li>milk</li><li>&lt;&lt; endimmersive &gt;&gt;</li></ul><p>Not.</p>" +
             tail,
         html_options(),
         head + "<ul><li></li></ul><p>To hear.</p><ul><li>milk</li></ul>" + tail,
         {u"...found << immersive >>", u"...found << endimmersive >>"},
         0},
        {"a trigger in a list item, nested items",
         head + "<ul><li>outer<ul><li>Copied line</li></ul> tail</li><li><p>p in li</p></li></ul>" +
             tail,
         html_options(false, u"copied line"),
         head + "<ul><li><ul><li>Copied line</li></ul> tail</li><li><p>p in li</p></li></ul>" +
             tail,
         {u"...found Copied line"},
         0},
        // A marker inside a paragraph cuts it there.
        {"markers inside paragraphs",
         head +
             "<p>Not this. <span>&lt;&lt; Immersive &gt;&gt;</span> To hear.</p>"
             "<p>Also heard, <i>&lt;&lt; end immersive &gt;&gt;</i> not this.</p><p>No.</p>" +
             tail,
         html_options(),
         head + "<p><span></span> To hear.</p><p>Also heard, <i></i></p>" + tail,
         {u"...found Not this. << Immersive >> To hear.",
          u"...found Also heard, << end immersive >> not this."},
         0},
        // "#" is a break only as a paragraph of its own; elsewhere, in tags,
        // the head and style sheets, it stays.
        {"hash paragraphs",
         "<html><head><style>p{color:#000}</style></head><body>" + start +
             "<p><span># # #</span></p><p>EBook #60153, C#</p><h2>###</h2>"
             "<p><a href=\"#ftnt1\">[1]</a></p>" +
             tail,
         html_options(),
         "<html><head><style>p{color:#000}</style></head><body><p></p>"
         "<p><span>... break ...</span></p><p>EBook #60153, C#</p><h2>... break ...</h2>"
         "<p><a href=\"#ftnt1\">[1]</a></p>" +
             tail,
         {u"...found <immersive>", warn},
         0},
        // Comment anchors go from kept text; references of typographic
        // characters are mapped there.
        {"comment anchors and references",
         head + start +
             "<p>She left<sup><a href=\"#cmnt1\" id=\"cmnt_ref1\">[a]</a></sup>. "
             "&bdquo;Nobody&ldquo; saw&hellip;</p>" +
             tail,
         html_options(),
         head + "<p></p><p>She left<sup></sup>. \"Nobody\" saw...</p>" + tail,
         {u"...found <immersive>", warn},
         0},
        {"two start markers in a row",
         head + "<p>a</p>" + start +
             "<p>b</p><p>&lt;&lt;immersive&gt;&gt;</p><p>c</p>"
             "<p>&lt;endimmersive&gt;</p><p>d</p>" +
             tail,
         html_options(),
         head + "<p></p><p>b</p><p></p><p>c</p>" + tail,
         {u"...found <immersive>", u"...found <<immersive>>", u"...found <endimmersive>"},
         0},
        {"trigger found in several paragraphs",
         head + "<p>intro</p><h1>Act 1</h1><p>x</p><h1>Act 2</h1>" + tail,
         html_options(false, u"ACT"),
         head + "<h1>Act 1</h1><p>x</p><h1>Act 2</h1>" + tail,
         {u"...found Act 1", u"...found Act 2"},
         0},
        {"UTF-8 and high bytes pass through",
         "<html><head><title>Gr\xC3\xB6\xC3\x9F"
         "e</title></head><body>\xE4\xB8\xAD " +
             start +
             "<p>Gr\xC3\xB6\xC3\x9F"
             "e \xF0\x9F\x98\x80 \x80\xFF</p><p>&lt;endimmersive&gt;</p>"
             "<p>drop \xF0\x9F\x98\x80</p>\xF0\x9F\x98\x80" +
             tail,
         html_options(),
         "<html><head><title>Gr\xC3\xB6\xC3\x9F"
         "e</title></head><body><p></p>"
         "<p>Gr\xC3\xB6\xC3\x9F"
         "e \xF0\x9F\x98\x80 \x80\xFF</p>" +
             tail,
         {u"...found <immersive>", u"...found <endimmersive>"},
         0},
        {"zero bytes give nothing",
         head + start + std::string("<p>a\0b</p>\0", 11) + tail,
         html_options(),
         head + "<p></p><p>ab</p>" + tail,
         {u"...found <immersive>", warn},
         0},
    };
    for (const Case& c : cases) {
        LineLog log;
        rewrite::RewriteState rs;
        EXPECT_EQ(filtered(c.input, c.settings, rs, log), c.output) << c.name;
        EXPECT_EQ(log.lines, c.lines) << c.name;
        EXPECT_EQ(rs.text_kept, !c.lines.empty()) << c.name;
        EXPECT_EQ(rs.dash_count, c.dashes) << c.name;
        EXPECT_TRUE(rs.pending_text.empty()) << c.name;
    }
}

TEST(RewriteHtml, ClosingReport) {
    struct Case {
        std::string input;
        rewrite::RewriteOptions settings;
        std::vector<std::u16string> lines;
        bool error;
    };
    const Case cases[] = {
        {head + "<p>a -- b</p>" + tail,
         html_options(true, u"", true),
         {u"...no triggers found!"},
         true},
        {head + "<p>&lt;immersive&gt;</p><p>a -- b -- c</p>" + tail,
         html_options(true, u"", true),
         {u"...found <immersive>",
          u"...no << endimmersive >> after << immersive >>: reading to the end",
          u"...2 instances of '--' replaced With '&mdash'"},
         false},
        {head + "<p>&lt;immersive&gt;</p><p>a -- b</p>" + tail,
         html_options(),
         {u"...found <immersive>",
          u"...no << endimmersive >> after << immersive >>: reading to the end"},
         false},
        {head + "<p>&lt;immersive&gt;</p><p>a</p><p>&lt;endimmersive&gt;</p>" + tail,
         html_options(),
         {u"...found <immersive>", u"...found <endimmersive>"},
         false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        Rewritten r = rewrite_copy(folder, c.input, c.settings);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.failed, c.error);
        EXPECT_EQ(r.outcome.text_kept, !c.error);
    }
}

TEST(RewriteHtml, StaleScratchFileIsEmptiedAndDeleted) {
    TempFolder folder;
    write_file(folder / "voxtrim.html.tmp", "<p>&lt;immersive&gt;</p><p>stale</p>");
    Rewritten r = rewrite_copy(folder, head + "<p>x</p>" + tail, html_options());
    EXPECT_EQ(r.bytes, head + tail);
    EXPECT_FALSE(fs::exists(folder / "voxtrim.html.tmp"));
}

TEST(RewriteHtml, MissingWorkingFileIsReported) {
    TempFolder folder;
    LineLog log;
    const std::u16string work_file = folder / u"voxtrim.html";
    rewrite::rewrite_html(work_file, html_options(), log);
    EXPECT_EQ(log.lines, (Lines{u"...cannot read " + work_file + u"!", u"...no triggers found!"}));
    EXPECT_TRUE(log.failed());
    EXPECT_FALSE(fs::exists(folder / "voxtrim.html.tmp"));
}

TEST(RewriteHtml, WorkingFileSurvivesWhenScratchCannotBeCreated) {
    TempFolder folder;
    fs::create_directory(folder / "voxtrim.html.tmp");
    const std::string input = head + "<p>&lt;immersive&gt;</p><p>keep me #1</p>" + tail;
    Rewritten r = rewrite_copy(folder, input, html_options());
    EXPECT_EQ(r.bytes, input);
    EXPECT_EQ(r.lines,
              (std::vector<std::u16string>{u"...cannot create " + (folder / u"voxtrim.html.tmp") +
                                               u": " + host::file_refusal().reason + u"!",
                                           u"...no triggers found!"}));
    EXPECT_TRUE(r.failed);
}

// Found by fuzzing the rewrite: a marker paragraph whose text holds bytes
// that are not UTF-8 (a lone Latin-1 byte, an overlong sequence, a cut-off
// punctuation sequence that the typography pass leaves alone). The bytes
// reach the page unchanged; the console line can only show text,
// so each such byte shows as U+FFFD there. The text before the marker is
// not heard.
TEST(RewriteHtml, BytesThatAreNotUtf8) {
    const std::string input = head +
                              "<p>caf\xE9 \xE0\x9E\x91\x9A &lt;&lt; immersive &gt;&gt;</p>"
                              "<p>x\xFFy \xE2\x80<b>z</b></p>" +
                              tail;
    const Rewritten r = rewritten(input, html_options());
    EXPECT_EQ(r.bytes, head +
                           "<p></p>"
                           "<p>x\xFFy \xE2\x80<b>z</b></p>" +
                           tail);
    EXPECT_EQ(r.lines, (std::vector<std::u16string>{
                           u"...found caf\uFFFD \uFFFD\uFFFD\uFFFD\uFFFD << immersive >>",
                           u"...no << endimmersive >> after << immersive >>: reading to the end"}));
    EXPECT_TRUE(r.outcome.text_kept);
}

// Pages that a second model of the rules read otherwise, each cut down to
// what shows it: what is said, and what is left to hear.
TEST(FilterParagraphs, PagesAsTheListenerHearsThem) {
    const std::string head = "<html><head><title>t</title></head><body>";
    const std::string start = "<p>&lt;&lt; immersive &gt;&gt;</p>";
    const std::string end = "<p>&lt;&lt; endimmersive &gt;&gt;</p>";
    struct Case {
        std::string body;
        std::u16string trigger;
        Lines lines;
        std::string kept;  // the body's paragraphs as written
    };
    const Case cases[] = {
        // A trigger inside a section that a start marker opened: that
        // section still runs to the end, and says so.
        {start + "<p>One.</p><p>Chapter two.</p><p>Three.</p>",
         u"chapter two",
         {u"...found << immersive >>", u"...found Chapter two.",
          u"...no << endimmersive >> after << immersive >>: reading to the end"},
         "<p></p><p>One.</p><p>Chapter two.</p><p>Three.</p>"},
        // A comment's anchor, however a browser takes its link, is not read.
        {start + "<p>She left.<A HREF=\"#cmnt5\">[e]</A> Then</p>" +
             "<p>x<a href='#cmnt4'>[d]</a>y<a\nhref=#cmnt6 id=r>[f]</a>z</p>" + end,
         u"",
         {u"...found << immersive >>", u"...found << endimmersive >>"},
         "<p></p><p>She left. Then</p><p>xyz</p>"},
        // A trigger copied across a commented word is heard without its
        // anchor.
        {"<p>Before.</p><p>She left.<sup><a href=\"#cmnt1\" id=\"cmnt_ref1\">[a]</a></sup> Nobody "
         "came.</p>",
         u"She left. Nobody",
         {u"...found She left. Nobody came."},
         "<p>She left.<sup></sup> Nobody came.</p>"},
        // "#" written as a reference is a break like "#".
        {start + "<p>&#35;</p><p> &num;&nbsp;</p><p>&#35;1</p>" + end,
         u"",
         {u"...found << immersive >>", u"...found << endimmersive >>"},
         "<p></p><p>... break ...</p><p>... break ...</p><p>&#35;1</p>"},
    };
    for (const Case& c : cases) {
        const Rewritten r =
            rewritten(head + c.body + "</body></html>", html_options(true, c.trigger));
        EXPECT_EQ(r.lines, c.lines) << c.body;
        EXPECT_EQ(r.bytes, head + c.kept + "</body></html>") << c.body;
    }
}

// A paragraph of white space alone, however the page writes it, is no
// paragraph that -changed remembers or -check counts; one "#" is.
TEST(FilterParagraphs, WhiteSpaceAloneIsNoParagraphToHear) {
    const std::string page = head +
                             "<p>&lt;&lt; immersive &gt;&gt;</p><p>One.</p><p>&nbsp;</p>"
                             "<p> &#160;\xC2\xA0</p><p><span>&nbsp;</span></p><p>\v</p><p>#</p>"
                             "<p>Two.</p><p>&lt;&lt; endimmersive &gt;&gt;</p>" +
                             tail;
    const Rewritten r = rewritten(page, html_options());
    EXPECT_EQ(r.outcome.section_paragraphs.size(), 4u);  // One, a vertical tab, #, Two
}
