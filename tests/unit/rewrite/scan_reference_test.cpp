// The marker scan against the plain rendering of the same rules
// (reference/reference_rewrite.h): the paragraph heard and labelled byte by
// byte. The two must agree on every paragraph.
#include <random>

#include "reference/reference_rewrite.h"
#include "rewrite_support.h"
#include "util/text.h"

using namespace rewrite_test;

namespace {

void expect_same(const std::string& paragraph, bool use_markers, const std::u16string& trigger,
                 bool in_section) {
    reference::Paragraph p{paragraph, in_section, "(before)"};
    const bool found = reference::scan_paragraph(
        p, use_markers, reference::trigger_as_read(util::to_utf8(trigger)));
    const Scan expected{found, p.in_section, p.found_text, p.text, p.keep};
    ASSERT_EQ(scan(paragraph, use_markers, trigger, in_section), expected)
        << "paragraph: " << paragraph << "\nmarkers " << use_markers << ", trigger "
        << util::to_utf8(trigger);
}

}  // namespace

TEST(ScanReference, TrickyCases) {
    const std::string cases[] = {
        // Decoded once, as a browser does: "&amp;lt;" reads "&lt;".
        "&amp;lt;&amp;lt; immersive &amp;gt;&amp;gt;",
        "&amp;lt;&amp;lt; immersive &amp;gt;&amp;gt;<b></b>",
        "&amp;lt;&amp;lt; immersive &amp;gt;&amp;gt;<b></b><i></i>",
        "&amp;amp;amp;lt;immersive&amp;amp;amp;gt;<a><b><c><d>",
        "&amp;quot;&amp;nbsp;<b>x",
        // Entities split by tags.
        "&l<b>t;&l<i>t; immersive &g<i>t;&gt;",
        "&<b>lt;immersive&<b>gt;",
        "&lt<b>;immersive&gt;<b>",
        "&n<b>b<i>s<u>p;&lt;immersive&gt;x",
        "&amp<b>;lt;immersive&amp;<i>gt;",
        // Markers split by tags, several in one paragraph, spellings.
        "a &lt; &lt; End Immersive&gt;<b>&gt;</b> b &lt;&lt;immersive &gt; c",
        "&lt;&lt;&lt; immersive &gt;&gt;&gt; &lt;immersive",
        "&lt;&lt; immer<b>sive &gt;&gt;<i>&lt;endimmersive&gt;",
        "&lt;endimmersive&gt;<b>&lt;immersive&gt;",
        "&lt;&lt;immersive&gt;&gt;&lt;endimmersive&gt;",
        // Quotes and ">" inside tags, unterminated tags, "<" as the last byte.
        "<span title=\"a>b\">&lt;immersive&gt;</span>",
        "<a title='x>&lt;immersive&gt;'>",
        "&lt;immersive&gt;<",
        "&lt;immersive<span class=\"c",
        // UTF-8 split by tags and stray bytes.
        "\xC3<b>\x9C ber Chapter 1",
        "\xE4\xB8<b>\xAD <b>\xF0\x9F<i>\x98\x80 Chap<b>ter</b> 1",
    };
    const std::u16string triggers[] = {u"", u"chapter 1", u"\u00fc", u"\u4e2d", u"&lt;", u"<"};
    for (const std::string& c : cases) {
        for (const std::u16string& trigger : triggers) {
            for (bool markers : {true, false}) expect_same(c, markers, trigger, false);
        }
    }
}

TEST(ScanReference, RandomParagraphs) {
    const std::string fragments[] = {
        "&",         "amp;",
        "lt;",       "gt;",
        "nbsp;",     "quot;",
        "#39;",      "rsquo;",
        "apos;",     "&lt;",
        "&gt;",      "&amp;",
        "&nbsp;",    "<b>",
        "</b>",      "<i title=\"a>b\">",
        "<",         ">",
        "\"",        " ",
        "immersive", "endimmersive",
        "IMMERSIVE", "Chap",
        "ter",       " 1",
        "x",         "\xC3",
        "\x9C",      "\xC3\x9C",
        "\xC3\xBC",  "'",
        "--",        "\xE4\xB8\xAD",
        "\n",        "\t",
        "\xC2\xA0",  "\xC2",
        "ImMeRsIvE", "&LT;&lt; ",
        "end",       "end ",
        "#",         "&#8220;",
        "&iuml;",    "&#1055;",
        "&#x3c;",    "&lt",
        "\xC3\x89",  "t\xC3\xA9",
        "immErsive", "<span title=\"x\" data-y\"=\"\">",
        "<!--",      "-->",
        "=",         "<script>",
        "</script>", "<style>",
    };
    const std::u16string triggers[] = {
        u"",           u"chapter 1",     u"\u00dc",   u"<",        u"&lt;",        u"< immersive",
        u"'",          u"\"x",           u"amp;lt;",  u"\u4e2d x", u"chap\n\tter", u"x \u00a0 ",
        u" immersive", u"\u00e9t\u00e9", u"te \u00c9"};
    std::mt19937 random(20240611);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    auto paragraph = [&](std::size_t length) {
        std::string p;
        for (std::size_t i = 0; i < length; ++i) p += fragments[pick(std::size(fragments))];
        return p;
    };
    for (int round = 0; round < 20000; ++round) {
        expect_same(paragraph(pick(25)), pick(2) == 0, triggers[pick(std::size(triggers))],
                    pick(2) == 0);
    }
    for (int round = 0; round < 40; ++round) {
        expect_same(paragraph(500 + pick(1500)), pick(4) == 0, triggers[pick(std::size(triggers))],
                    false);
    }
}
