// The marker grammar, and the marker scan of one paragraph.
#include "rewrite/markers.h"
#include "rewrite/case_fold.h"
#include "rewrite/plain_text.h"
#include "rewrite_support.h"
#include "util/text.h"

using namespace rewrite_test;
using rewrite::MarkerClass;

// Every spelling a writer types is a marker; what is near one is not, and
// says so.
TEST(MarkerGrammar, WhatIsAMarker) {
    const struct {
        std::string text;
        MarkerClass is;
    } cases[] = {
        // The spellings of before, and every spacing and letter case.
        {"<< immersive >>", MarkerClass::start},
        {"<<immersive>>", MarkerClass::start},
        {"< immersive >", MarkerClass::start},
        {"<immersive>", MarkerClass::start},
        {"<<immersive >>", MarkerClass::start},
        {"< < immersive > >", MarkerClass::start},
        {"<<   Immersive\n>>", MarkerClass::start},
        {"<< IMMERSIVE >>", MarkerClass::start},
        {"<<\xC2\xA0immersive\xC2\xA0>>", MarkerClass::start},
        {"<< immersive >", MarkerClass::start},
        {"<< endimmersive >>", MarkerClass::end},
        {"<< end immersive >>", MarkerClass::end},
        {"<<End  Immersive>>", MarkerClass::end},
        {"<endimmersive>", MarkerClass::end},
        {"< < END IMMERSIVE > >", MarkerClass::end},
        {"  << immersive >>  ", MarkerClass::start},
        // Near misses: a bracket on one side only, three brackets, a slip of
        // spelling.
        {"<< immersive", MarkerClass::near_miss},
        {"immersive >>", MarkerClass::near_miss},
        {"<<< immersive >>>", MarkerClass::near_miss},
        {"<< immersive >>>", MarkerClass::near_miss},
        {"<< imersive >>", MarkerClass::near_miss},
        {"<< endimersive >>", MarkerClass::near_miss},
        {"<< immersiv >>", MarkerClass::near_miss},
        {"<< end-immersive >>", MarkerClass::near_miss},
        {"<< immersive >> and more", MarkerClass::near_miss},
        {"<< immersively >>", MarkerClass::near_miss},
        {"<< weekend immersive >>", MarkerClass::near_miss},
        // Nothing to do with markers.
        {"", MarkerClass::none},
        {"immersive", MarkerClass::none},
        {"an immersive story", MarkerClass::none},
        {"<< hello >>", MarkerClass::none},
        {"<< nonimmersive >>", MarkerClass::none},
    };
    for (const auto& c : cases) EXPECT_EQ(rewrite::classify_marker(c.text), c.is) << c.text;
}

TEST(MarkerGrammar, FindsEachMarkerWhereItStands) {
    const std::string text = "One <<immersive>> two << End Immersive >> <<< immersive";
    const std::vector<rewrite::MarkerMatch> markers = rewrite::find_markers(text);
    ASSERT_EQ(markers.size(), 2U);
    EXPECT_EQ(text.substr(markers[0].begin, markers[0].end - markers[0].begin), "<<immersive>>");
    EXPECT_EQ(markers[1].kind, MarkerClass::end);
    EXPECT_EQ(text.substr(markers[1].begin, markers[1].end - markers[1].begin),
              "<< End Immersive >>");
    const std::vector<rewrite::MarkerMatch> with_near = rewrite::find_markers(text, true);
    ASSERT_EQ(with_near.size(), 3U);
    EXPECT_EQ(with_near[2].kind, MarkerClass::near_miss);
}

TEST(ScanForMarkers, WorkedExampleGolden) {
    Scan s = scan(read_file(rewrite_fixture("markers_example.html")), true, u"", false);
    std::string got = std::string("result ") + (s.result ? "true" : "false") + "\nin_section " +
                      (s.in_section ? "on" : "off") + "\nfound_text [" + s.found_text +
                      "]\nparagraph_text [" + s.paragraph_text + "]\n";
    EXPECT_EQ(got, read_file(rewrite_fixture("markers_example.trace")));
}

TEST(ScanForMarkers, Cases) {
    struct Case {
        std::string paragraph;
        bool use_markers;
        std::u16string trigger;
        bool in_before;
        Scan expected;
    };
    const std::string start = "&lt;&lt; immersive &gt;&gt;";
    const std::string end = "&lt;&lt; endimmersive &gt;&gt;";
    const std::string grosse =
        "Gr\xC3\x96\xC3\x9F"
        "e";                                                                        // GrÖße
    const std::string privet = "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2";  // ПРИВЕТ
    const std::string emoji = "\xF0\x9F\x98\x80";
    // clang-format off
    const Case cases[] = {
        {"", true, u"x", true, {false, true, "(before)", "", true}},
        // Found and removed whatever the letter case and spacing.
        {"&lt;&lt;Immersive&gt;&gt;", true, u"", false, {true, true, "<<Immersive>>", "", true}},
        {"<b>&lt;&lt; EndImmersive &gt;&gt;</b>x", true, u"", true,
            {true, false, "<< EndImmersive >>x", "<b></b>", false}},
        // Split by tags, by "&nbsp;", by a line break: found and removed all
        // the same, the tags kept.
        {"&lt;&lt; immersive <b>&gt;&gt;</b>", true, u"", false,
            {true, true, "<< immersive >>", "<b></b>", true}},
        {"<span>&lt;&lt; </span><span class=\"c5\">immersive</span><span> &gt;&gt;</span>", true,
            u"", false, {true, true, "<< immersive >>",
            "<span></span><span class=\"c5\"></span><span></span>", true}},
        {"&lt;&lt;&nbsp;immersive&nbsp;&gt;&gt;", true, u"", false,
            {true, true, "<< immersive >>", "", true}},
        {"&lt;&lt;\nimmersive &gt;&gt;", true, u"", false, {true, true, "<< immersive >>", "", true}},
        // A marker cuts its paragraph: before a start marker, and after an
        // end marker, only tags stay.
        {"Not this. " + start + " To hear.", true, u"", false,
            {true, true, "Not this. << immersive >> To hear.", " To hear.", true}},
        {"<i>Not</i> this.\n" + start + " To hear.", true, u"", false,
            {true, true, "Not this. << immersive >> To hear.", "<i></i>\n To hear.", true}},
        {"To hear. " + end + " Not <b>this</b>.", true, u"", true,
            {true, false, "To hear. << endimmersive >> Not this.", "To hear. <b></b>", true}},
        {start + " Hello " + end, true, u"", false,
            {true, false, "<< immersive >> Hello << endimmersive >>", " Hello ", true}},
        {start + " Hello <b>" + end + "</b> gone", true, u"", false,
            {true, false, "<< immersive >> Hello << endimmersive >> gone", " Hello <b></b>", true}},
        {end + " x " + start, true, u"", true,
            {true, true, "<< endimmersive >> x << immersive >>", "", true}},
        // An end marker alone in its paragraph: the paragraph is not written.
        {"<i>&lt;endimmersive&gt;</i>", true, u"", true,
            {true, false, "<endimmersive>", "<i></i>", false}},
        {"&lt; immersive &gt;&lt;immersive&gt;", true, u"", false,
            {true, true, "< immersive ><immersive>", "", true}},
        // Near misses are read as they stand.
        {"&lt;&lt;&lt; immersive &gt;&gt;&gt; &lt;&lt; imersive &gt;&gt;", true, u"", false,
            {false, false, "(before)", "&lt;&lt;&lt; immersive &gt;&gt;&gt; &lt;&lt; imersive &gt;&gt;", false}},
        {start, false, u"", false, {false, false, "(before)", start, false}},
        {start, false, u"immersive", false, {true, true, "<< immersive >>", start, true}},
        {"<span>Chapter 1 - </span><span>The start</span>", true, u"chapter 1 - ", false,
            {true, true, "Chapter 1 - The start",
             "<span>Chapter 1 - </span><span>The start</span>", true}},
        {"Chapter 1 again", false, u"CHAPTER 1", true,
            {true, true, "Chapter 1 again", "Chapter 1 again", true}},
        // The trigger reads as the page is heard, and a run of white space
        // matches a run of white space.
        {"So I'd like to call", false, u"I\u2019d \u201Clike\u201D", false,
            {false, false, "(before)", "So I'd like to call", false}},
        {"So I'd \"like\" to call", false, u"I\u2019d \u201Elike\u201D", false,
            {true, true, "So I'd \"like\" to call", "So I'd \"like\" to call", true}},
        {"<i>like</i>\n  to&nbsp;\ncall", false, u"like to\t call", false,
            {true, true, "like to call", "<i>like</i>\n  to&nbsp;\ncall", true}},
        {"cafe\xC2\xA0" "au lait", false, u"caf\u00e9 au lait", false,
            {true, true, "cafe au lait", "cafe\xC2\xA0" "au lait", true}},
        {"liketo call", false, u"like to", false, {false, false, "(before)", "liketo call", false}},
        // Every reference decoded, for the trigger and the "...found" line.
        {"Sibirska&iuml;a &#1055;&#1088;&#x438;&#1074;&#1077;&#1090; &mdash; x", false,
            u"sibirska\u00efa \u043f\u0440\u0438\u0432\u0435\u0442 \u2014", false,
            {true, true, "Sibirska\xC3\xAF" "a \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x80\x94 x",
             "Sibirska&iuml;a &#1055;&#1088;&#x438;&#1074;&#1077;&#1090; &mdash; x", true}},
        {"&#60;immersive&#62; &lsaquo;immersive&rsaquo;", true, u"", false,
            {true, true, "<immersive> \xE2\x80\xB9immersive\xE2\x80\xBA",
             " &lsaquo;immersive&rsaquo;", true}},
        // Start, end and trigger in one paragraph: the trigger wins, the
        // markers go.
        {start + end + " go", true, u"GO", false,
            {true, true, "<< immersive >><< endimmersive >> go", " go", true}},
        // ">" inside double quotes does not end a tag; single quotes do not count.
        {"<span title=\"&lt;immersive&gt;\">x</span>", true, u"", false,
            {false, false, "(before)", "<span title=\"&lt;immersive&gt;\">x</span>", false}},
        {"<a title='x>&lt;immersive&gt;'>", true, u"", false,
            {true, true, "<immersive>'>", "<a title='x>'>", true}},
        // An unterminated tag is a tag to the end.
        {"&lt;immersive&gt;<span class=\"c", true, u"", false,
            {true, true, "<immersive>", "<span class=\"c", true}},
        // Letters beyond ASCII fold too; other bytes are compared as they are.
        {"<b>" + grosse + "</b>", false, u"gr\u00f6\u00dfe", false,
            {true, true, grosse, "<b>" + grosse + "</b>", true}},
        {privet + " \xE4\xB8\xAD", false, u"\u043f\u0440\u0438\u0432\u0435\u0442 \u4e2d", false,
            {true, true, privet + " \xE4\xB8\xAD", privet + " \xE4\xB8\xAD", true}},
        {"smile " + emoji + "!", false, u"\U0001F600!", false,
            {true, true, "smile " + emoji + "!", "smile " + emoji + "!", true}},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(scan(c.paragraph, c.use_markers, c.trigger, c.in_before), c.expected)
            << "paragraph: " << c.paragraph;
    }
}

TEST(FoldCase, LowerCasesLettersAndKeepsLengths) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"ABC xyz <#>", "abc xyz <#>"},
        {"\xC3\x80\xC3\x96\xC3\x97\xC3\x9E\xC3\x9F",
         "\xC3\xA0\xC3\xB6\xC3\x97\xC3\xBE\xC3\x9F"},  // ÀÖ×Þß
        {"\xC5\x81\xC5\xB8\xC4\xB0",
         "\xC5\x82\xC3\xBF\xC4\xB0"},  // ŁŸ İ (İ has no same-length form)
        {"\xCE\x91\xCE\xA9\xCE\x86", "\xCE\xB1\xCF\x89\xCE\xAC"},  // ΑΩΆ
        {"\xD0\x81\xD0\xAF", "\xD1\x91\xD1\x8F"},                  // ЁЯ
        {"\xE1\xBA\xA0\xEF\xBC\xA1", "\xE1\xBA\xA1\xEF\xBD\x81"},  // Ạ Ａ
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"\xC3 \x80\xC3", "\xC3 \x80\xC3"},
        {"\xE0\x81\x81\xC1\x81", "\xE0\x81\x81\xC1\x81"},  // overlong forms stay
    };
    for (const Case& c : cases) EXPECT_EQ(rewrite::fold_case(c.in), c.out) << c.in;
}

TEST(FoldCase, EveryMappingKeepsTheUtf8LengthAndIsFinal) {
    auto utf8_length = [](char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; };
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        char32_t f = rewrite::fold_code_point(c);
        ASSERT_EQ(utf8_length(f), utf8_length(c)) << std::hex << static_cast<std::uint32_t>(c);
        ASSERT_EQ(rewrite::fold_code_point(f), f) << std::hex << static_cast<std::uint32_t>(c);
    }
}
