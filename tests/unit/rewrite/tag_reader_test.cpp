// The tag stream reader of the second HTML pass.
#include <random>

#include "rewrite/markup_end.h"
#include "rewrite_support.h"

using rewrite::ReaderSlot;
using rewrite::RewriteState;
using namespace rewrite_test;

namespace {

constexpr const char* paragraph_names = "h1|h2|h3|h4|h5|h6|p";

// Each call written as its names, the two texts in brackets and the end test.
std::string trace(ReaderSlot& in, RewriteState& rs, std::string_view names) {
    rewrite::read_to_tag(in, rs, names);
    return "read_to_tag " + std::string(names) + "\nparagraph_text [" + rs.paragraph_text +
           "]\ntag_content [" + rs.tag_content + "]\nat_end " + (in.at_end() ? "yes" : "no") + "\n";
}

}  // namespace

TEST(ReadToTag, WorkedExampleGolden) {
    ReaderSlot in;
    in.open_memory(read_file(rewrite_fixture("tag_reader_example.html")));
    RewriteState rs;
    std::string got = trace(in, rs, paragraph_names);
    got += trace(in, rs, "/p");
    got += trace(in, rs, paragraph_names);
    EXPECT_EQ(got, read_file(rewrite_fixture("tag_reader_example.trace")));
    EXPECT_EQ(rs.pending_text, read_file(rewrite_fixture("tag_reader_example.html")));
}

TEST(ReadToTag, OneCallCases) {
    struct Case {
        std::string input, names, paragraph_text, tag_content;
        bool at_end;
    };
    const Case cases[] = {
        {"<p class=\"a\">t", "p", "", "p class=\"a\"", false},
        {"<p=x>t", "p", "", "p=x", false},
        {"<P>x</P><HTML><p>", "p|html", "<P>x</P><HTML>", "p", true},
        {"<br/>", "br", "<br/>", "", true},
        {"<br/>", "br/", "", "br/", true},
        {"<>x<p>", "p", "<>x", "p", true},
        // Any white space ends a name: pandoc breaks long tags after it.
        {"<p\nclass=\"a\">x", "p", "", "p\nclass=\"a\"", false},
        {"<h1\r\nid=\"x\">", "h1", "", "h1\r\nid=\"x\"", true},
        {"x<p\tid=1><p\fid=2>", "/p|p", "x", "p\tid=1", false},
        {"<p\vid=1><p>", "p", "<p\vid=1>", "p", true},
        {"<p title='a>b'>", "p", "", "p title='a", false},
        {"a > b<p>", "p", "a > b", "p", true},
        {"<!-- note -->x<p>", "p", "<!-- note -->x", "p", true},
        {"x<!-- never closed <p -- ", "p", "x", "", true},
        {"<h3 id=\"<p>\">", "/p|h3", "", "h3 id=\"<p>\"", true},
        {"<h1x><h2>", "h1|h2", "<h1x>", "h2", true},
        {"abc<p class=\"x>", "p", "abc", "", true},
        {"abc<p", "p", "abc", "", true},
        {std::string("a\0b<\0p>c", 8), "p", "ab", "p", false},
        {"Gr\xC3\xB6\xC3\x9F"
         "e<p title=\"\xE4\xB8\xAD\">",
         "p",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         "p title=\"\xE4\xB8\xAD\"", true},
        // A double quote opens a value only where one begins, as a browser
        // reads it: a stray one in a name (pandoc writes them from EPUBs) or
        // in an unquoted value is a byte like the others.
        {"<span title=\"x\" data-y\"=\"\">odd</span><p>", "p",
         "<span title=\"x\" data-y\"=\"\">odd</span>", "p", true},
        {"<a href=x\"y>z<p>", "p", "<a href=x\"y>z", "p", true},
        {"<p class= \"a>b\">", "p", "", "p class= \"a>b\"", true},
        {"<p class=\n\"a>b\" id=\"c\">", "p", "", "p class=\n\"a>b\" id=\"c\"", true},
        // A comment ends at its first "-->", whatever it holds.
        {"<!-- a \" b --><p>", "p", "<!-- a \" b -->", "p", true},
        {"<!-- > <p> --><p>", "p", "<!-- > <p> -->", "p", true},
        {"<!-->x<!--->y<!---- z --->w<p>", "p", "<!-->x<!--->y<!---- z --->w", "p", true},
        // Script and style hold raw text up to their closing tag.
        {"<script>if (a<b) s=\"<p>\";</script>x<p>", "p", "<script>if (a<b) s=\"<p>\";</script>x",
         "p", true},
        {"<style>p>b{}</style ><p>", "p", "<style>p>b{}</style >", "p", true},
        {"<script src=\"a.js\"/>x<p>", "p", "<script src=\"a.js\"/>x", "p", true},
        {"<scripts>x<p>", "p", "<scripts>x", "p", true},
        {"x<script><p>y", "p", "x", "", true},
    };
    for (const Case& c : cases) {
        // A zero byte adds nothing, and ends a run of the reader: one at
        // each place shows that a run may end anywhere in a tag.
        for (std::size_t zero = 0; zero <= c.input.size(); ++zero) {
            std::string input = c.input;
            if (zero < c.input.size()) input.insert(zero, 1, '\0');
            ReaderSlot in;
            in.open_memory(input);
            RewriteState rs;
            rewrite::read_to_tag(in, rs, c.names);
            const std::string shown =
                "input: " + c.input + ", zero byte at " + std::to_string(zero);
            EXPECT_EQ(rs.paragraph_text, c.paragraph_text) << shown;
            EXPECT_EQ(rs.tag_content, c.tag_content) << shown;
            if (zero == c.input.size()) {
                EXPECT_EQ(in.at_end(), c.at_end) << shown;
            }
        }
    }
}

// Whole pages as a listener hears them: a stray quote does not carry what
// follows a section into it, nor hide the markers.
TEST(ReadToTag, StrayQuotesLeaveTheSectionAsMarked) {
    const std::string head = "<html><head><title>t</title></head><body>";
    const std::string start = "<p>&lt;&lt; immersive &gt;&gt;</p>";
    const std::string end = "<p>&lt;&lt; endimmersive &gt;&gt;</p>";
    const struct {
        std::string body;
    } cases[] = {
        {start + "<p>Inside.</p>" + end +
         "<ul><li>Item <span title=\"x\" data-y\"=\"\">odd</span>.</li></ul><p>Outside one.</p>"
         "<p>He said \"stop.</p><p>Outside two.</p>"},
        {"<!-- a \" b -->" + start + "<p>Inside.</p>" + end + "<p>Outside one.</p>"},
        {start + "<p>Inside.</p><!-- rename to gun-container\" we might not need this-->" + end +
         "<p>Outside one.</p>"},
        {start + "<script>var p = \"" + end + "\";</script><p>Inside.</p>" + end},
    };
    for (const auto& c : cases) {
        const Rewritten r = rewritten(head + c.body + "</body></html>", html_options());
        EXPECT_EQ(r.lines, (Lines{u"...found << immersive >>", u"...found << endimmersive >>"}))
            << c.body;
        EXPECT_NE(r.bytes.find("<p>Inside.</p>"), std::string::npos) << c.body;
        EXPECT_EQ(r.bytes.find("Outside"), std::string::npos) << r.bytes;
        EXPECT_EQ(r.bytes.find("odd"), std::string::npos) << r.bytes;
    }
}

// The running copy holds the bytes read exactly as they stand, less zero
// bytes and a tag cut off by the end of the file.
TEST(ReadToTag, PendingTextHoldsWhatWasRead) {
    struct Case {
        std::string input, pending;
    };
    const Case cases[] = {
        {"<html><head><style>p{color:#000}</style></head><body>\n<p a=\"x>y\">One <b>two</b></p>"
         "<h2>T</h3><P>Q</P></body></html>\n",
         ""},
        {std::string("<p>\0x</p>tail<p class=\"cut", 26), "<p>x</p>tail"},
    };
    for (const Case& c : cases) {
        ReaderSlot in;
        in.open_memory(c.input);
        RewriteState rs;
        for (int call = 0; !in.at_end(); ++call) {
            rewrite::read_to_tag(in, rs, call % 2 ? "/p|/h3" : paragraph_names);
        }
        EXPECT_EQ(rs.pending_text, c.pending.empty() ? c.input : c.pending);
    }
}

TEST(ReadToTag, StreamedTextGoesOutAsRead) {
    std::string between;
    for (int i = 0; i < 20000; ++i) between += "<li>item " + std::to_string(i) + "</li>";
    const std::string input = between + "<p id=\"n\">rest";

    ReaderSlot in;
    in.open_memory(input);
    RewriteState rs;
    rs.pending_text = "kept";
    std::string streamed;
    rewrite::WriterSlot out;
    out.create_memory(&streamed);
    rewrite::read_to_tag(in, rs, paragraph_names, &out);
    out.close();

    EXPECT_LT(rs.paragraph_text.size(), between.size());
    EXPECT_EQ(streamed + rs.paragraph_text, between);
    EXPECT_EQ(rs.tag_content, "p id=\"n\"");
    EXPECT_EQ(rs.pending_text, "kept");
}

// past_markup's quick way for a plain tag ends every piece where the reader
// that follows a piece across runs ends it.
TEST(PastMarkup, QuickTagsEndWhereTheReaderEndsThem) {
    std::mt19937 random(11);
    const std::string_view bytes = "<a=\"> !-sx/";
    for (int round = 0; round < 20000; ++round) {
        std::string text = "<";
        const std::size_t length = random() % 24;
        for (std::size_t i = 0; i < length; ++i) text += bytes[random() % bytes.size()];
        rewrite::MarkupEnd end;
        end.open();
        std::size_t expected = text.size();
        for (std::size_t i = 1;;) {
            const std::size_t gt = end.find(text, i, [] {});
            if (gt == text.size()) break;
            if (end.ends_at(std::string_view(text).substr(1, gt - 1))) {
                expected = gt + 1;
                break;
            }
            i = gt + 1;
        }
        ASSERT_EQ(rewrite::past_markup(text, 0), expected) << text;
    }
}
