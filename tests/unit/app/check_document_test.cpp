#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "app/check_document.h"
#include "util/text.h"

namespace {

std::string page(const std::vector<std::string>& paragraphs) {
    std::string html = "<html><head><title>t</title></head><body>";
    for (const std::string& p : paragraphs) html += "<p>" + p + "</p>\n";
    return html + "</body></html>";
}

rewrite::RewriteOptions markers() { return {}; }

std::vector<std::u16string> all_lines(const app::PageReport& r) {
    std::vector<std::u16string> lines = r.facts;
    lines.insert(lines.end(), r.notes.begin(), r.notes.end());
    if (!r.problem.empty()) lines.push_back(r.problem);
    return lines;
}

TEST(CheckDocument, MarkedSection) {
    const std::string html =
        page({"Title", "&lt;&lt; immersive &gt;&gt;", "One", "<span>Two</span>", "",
              "&lt;&lt; endimmersive &gt;&gt;", "Notes"});
    const app::PageLook look = app::look_inside_page(html, markers());
    EXPECT_EQ(look.paragraphs, 7);
    EXPECT_EQ(look.read, 2);  // the empty paragraph and the marker's own have nothing to hear
    EXPECT_FALSE(look.open_at_end);
    const app::PageReport r = app::report_page(look, markers());
    EXPECT_EQ(all_lines(r), std::vector<std::u16string>{
                                u"<< immersive >> found in paragraph 2, << endimmersive >> in "
                                u"paragraph 6: 2 paragraphs would be read (of 7 paragraphs)"});
}

TEST(CheckDocument, SeveralSectionsAndHeadings) {
    const std::string html =
        "<html><head></head><body><h1>&lt;&lt;immersive&gt;&gt;</h1><h2>Chapter</h2><p>a</p>"
        "<p>&lt;endimmersive&gt;</p><p>skip</p><p>&lt; immersive &gt;</p><p>b</p>"
        "<p>&lt;&lt; endimmersive &gt;&gt;</p></body></html>";
    const app::PageReport r = app::report_page(app::look_inside_page(html, markers()), markers());
    EXPECT_EQ(r.facts, std::vector<std::u16string>{
                           u"<< immersive >> found in paragraphs 1 and 6, << endimmersive >> in "
                           u"paragraphs 4 and 8: 3 paragraphs would be read (of 8 paragraphs)"});
    EXPECT_TRUE(r.problem.empty());
}

TEST(CheckDocument, Trigger) {
    rewrite::RewriteOptions options;
    options.use_markers = false;
    options.trigger = "Chapter 2";
    const std::string html = page({"Chapter 1", "x", "Chapter 2", "y", "z"});
    const app::PageReport r = app::report_page(app::look_inside_page(html, options), options);
    EXPECT_EQ(r.facts, std::vector<std::u16string>{
                           u"trigger \"Chapter 2\" found in paragraph 3: 3 paragraphs would be "
                           u"read (of 5 paragraphs)"});
}

TEST(CheckDocument, StartWithoutEnd) {
    const std::string html = page({"a", "&lt;&lt; immersive &gt;&gt;", "b", "c"});
    const app::PageReport r = app::report_page(app::look_inside_page(html, markers()), markers());
    EXPECT_EQ(r.notes, std::vector<std::u16string>{
                           u"<< immersive >> in paragraph 2 has no << endimmersive >> after it: "
                           u"reading goes on to the end of the document"});
    EXPECT_TRUE(r.problem.empty());
}

TEST(CheckDocument, NoMarkers) {
    const std::string html = page({"a", "b"});
    const app::PageReport r = app::report_page(app::look_inside_page(html, markers()), markers());
    EXPECT_TRUE(r.facts.empty());
    EXPECT_EQ(r.problem, u"no << immersive >> found (of 2 paragraphs): a run would read nothing");
    EXPECT_NE(r.what_to_do.find(u"type << immersive >> before the part to hear"),
              std::u16string::npos);
    // pandoc's title heading is not the writer's.
    const std::string converted =
        "<html><head></head><body><header id=\"title-block-header\"><h1 class=\"title\">voxtrim"
        "</h1></header><p>a</p></body></html>";
    EXPECT_EQ(app::look_inside_page(converted, markers(), true).paragraphs, 1);
    EXPECT_EQ(app::look_inside_page(converted, markers(), false).paragraphs, 2);
    // A page without paragraphs at all.
    EXPECT_EQ(app::look_inside_page("just text", markers()).paragraphs, 0);
}

// Near misses: text that reads like a marker, in a paragraph where the
// marker finder found none.
TEST(CheckDocument, NearMisses) {
    struct Row {
        std::u16string text;
        std::u16string typed;  // empty: no near miss
        std::u16string meant;
    };
    const Row rows[] = {
        {u"<< imersive >>", u"<< imersive >>", u"<< immersive >>"},
        {u"<< immersive", u"<< immersive", u"<< immersive >>"},
        {u"immersive >>", u"immersive >>", u"<< immersive >>"},
        {u"<< end immersive >>", u"<< end immersive >>", u"<< endimmersive >>"},
        {u"<<end-immersive>>", u"<<end-immersive>>", u"<< endimmersive >>"},
        {u"<< endimersive >>", u"<< endimersive >>", u"<< endimmersive >>"},
        {u"\u00AB immersive \u00BB", u"\u00AB immersive \u00BB", u"<< immersive >>"},
        {u"<< Immersiv >>", u"<< Immersiv >>", u"<< immersive >>"},
        // Prose that mentions the word, and other words in brackets.
        {u"An immersive story.", u"", u""},
        {u"<< chapter >>", u"", u""},
        {u"<b>", u"", u""},
        {u"", u"", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(util::to_utf8(row.text));
        const std::vector<app::NearMiss> misses = app::near_misses_in(row.text);
        if (row.typed.empty()) {
            EXPECT_TRUE(misses.empty());
            continue;
        }
        ASSERT_EQ(misses.size(), 1u);
        EXPECT_EQ(misses[0].typed, row.typed);
        EXPECT_EQ(misses[0].meant, row.meant);
    }
    // In a page: the paragraph is named, and a real marker elsewhere is no
    // near miss.
    const std::string html =
        page({"&lt;&lt; immersive &gt;&gt;", "a", "<span>&lt;&lt; imersive</span> &gt;&gt;", "b"});
    const app::PageLook look = app::look_inside_page(html, markers());
    ASSERT_EQ(look.near_misses.size(), 1u);
    EXPECT_EQ(look.near_misses[0].paragraph, 3);
    EXPECT_EQ(look.near_misses[0].typed, u"<< imersive >>");
}

// A page that holds markers but of which the rules read nothing: what in
// its tags kept it unread, said by -check after its problem and by the run
// after its failure.
TEST(CheckDocument, WhyAMarkedPageIsUnread) {
    const std::u16string capitals = u"the page's tags are written in capital letters (";
    const std::u16string capitals_end =
        u"), which voxtrim does not read: export it again, or save it as a web page from your "
        u"editor";
    const auto missing = [](const std::u16string& tag) {
        return u"the page has no " + tag +
               u", which voxtrim needs before the text it reads: export it again, or save it as "
               u"a web page from your editor";
    };
    const std::string marked =
        "&lt;&lt; immersive &gt;&gt;</p><p>One</p><p>&lt;&lt; endimmersive "
        "&gt;&gt;</p>";
    rewrite::RewriteOptions trigger;
    trigger.use_markers = false;
    trigger.trigger = "Chapter 2";
    struct Row {
        const char* what;
        std::string page;
        rewrite::RewriteOptions options;
        std::u16string why;  // empty: nothing to say
    };
    const Row rows[] = {
        {"all in capitals",
         "<HTML><HEAD></HEAD><BODY><P>&lt;&lt; immersive &gt;&gt;</P><P>One</P>"
         "<P>&lt;&lt; endimmersive &gt;&gt;</P></BODY></HTML>",
         markers(), capitals + u"<P>" + capitals_end},
        {"only the body tag", "<html><head></head><BODY><p>" + marked + "</BODY></html>", markers(),
         capitals + u"<BODY>" + capitals_end},
        {"list items in mixed case",
         "<html><head></head><body><Li class=\"x\">&lt;&lt; immersive "
         "&gt;&gt;</Li><Li>One</Li></body></html>",
         markers(), capitals + u"<Li>" + capitals_end},
        {"a trigger in capital paragraphs", "<HTML><HEAD></HEAD><BODY><P>Chapter 2</P><P>y</P>",
         trigger, capitals + u"<P>" + capitals_end},
        {"no head", "<html><body><p>" + marked + "</body></html>", markers(), missing(u"<head>")},
        {"no html tag", "<head></head><body><p>" + marked + "</body>", markers(),
         missing(u"<html>")},
        {"no body tag", "<html><head></head><p>" + marked + "</html>", markers(),
         missing(u"<body>")},
        // Nothing to say: no marker, some of it read, or nothing in its tags.
        {"capitals without a marker", "<HTML><HEAD></HEAD><BODY><P>One</P></BODY></HTML>",
         markers(), u""},
        {"a page that is read, a capital paragraph in it",
         "<!DOCTYPE HTML><html><head></head><body><p>" + marked + "<P>aside</P></body>", markers(),
         u""},
        {"markers outside paragraphs",
         "<!DOCTYPE HTML><html><head></head><body><div>&lt;&lt; immersive &gt;&gt;</div>"
         "<!-- <P> --><div>One</div></body></html>",
         markers(), u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const app::PageLook look = app::look_inside_page(row.page, row.options);
        EXPECT_EQ(look.why_unread, row.why);
        EXPECT_EQ(app::why_unread(row.page, row.options, look.read), row.why);
        const app::PageReport said = app::report_page(look, row.options);
        EXPECT_EQ(said.why_unread, row.why);
        // The problem a run would meet stays as -check has always said it.
        if (!row.why.empty()) {
            EXPECT_NE(said.problem.find(u"a run would read nothing"), std::u16string::npos);
        }
    }
}

// The text a near miss is looked for in: the tag reader's tags left out and
// references decoded as a browser decodes them.
TEST(CheckDocument, ReadableText) {
    const std::pair<std::string, std::u16string> rows[] = {
        {"<span class=\"a\">&lt;&lt; x &gt;&gt;</span>&#33;&#x21;&nbsp;", u"<< x >>!!\u00A0"},
        {"a &unknown; b & c", u"a &unknown; b & c"},
        // A ";" far away ends no reference; a name a browser takes without
        // its ";" ends where the name does.
        {"&zz" + std::string(40, 'x') + ";", u"&zz" + std::u16string(40, u'x') + u";"},
        {"&lt" + std::string(40, 'x') + ";", u"<" + std::u16string(40, u'x') + u";"},
        // A ">" in a quoted value does not end the tag, and a comment or a
        // script holds nothing to read.
        {"<span title=\"a>b\">&lt;&lt; x</span>", u"<< x"},
        {"<!-- &lt;&lt; immersive &gt;&gt; -->y<script>&lt;&lt;</script>", u"y"},
    };
    for (const auto& [html, text] : rows) EXPECT_EQ(app::readable_text(html), text) << html;
}

}  // namespace

// -keepaccent is said, so that a writer sees it took.
TEST(CheckDocument, KeepAccentIsSaid) {
    rewrite::RewriteOptions options = markers();
    const std::string html = page({"&lt;&lt; immersive &gt;&gt;", "caf&eacute;"});
    const auto said = [&] {
        const app::PageReport r = app::report_page(app::look_inside_page(html, options), options);
        return std::any_of(r.notes.begin(), r.notes.end(), [](const std::u16string& note) {
            return note.find(u"-keepaccent") != std::u16string::npos;
        });
    };
    EXPECT_FALSE(said());
    options.keep_accent = true;
    EXPECT_TRUE(said());
}
