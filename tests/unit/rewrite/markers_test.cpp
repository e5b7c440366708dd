// Marker detection on one paragraph.
#include "rewrite/case_fold.h"
#include "rewrite/plain_text.h"
#include "rewrite_support.h"
#include "util/text.h"

using namespace rewrite_test;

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
        {"", true, u"x", true, {false, true, "(before)", ""}},
        // Found and removed whatever the letter case: Word capitalises a
        // paragraph's first letter.
        {"&lt;&lt;Immersive&gt;&gt;", true, u"", false, {true, true, "<<Immersive>>", ""}},
        {"<b>&lt;&lt; EndImmersive &gt;&gt;</b>x", true, u"", true,
            {true, false, "<< EndImmersive >>", "<b></b>x"}},
        {"&lt;&lt; immersive <b>&gt;&gt;</b>", true, u"", false,
            {true, true, "<< immersive >>", "&lt;&lt; immersive <b>&gt;&gt;</b>"}},
        {"&lt;&lt;&nbsp;immersive&nbsp;&gt;&gt;", true, u"", false,
            {true, true, "<< immersive >>", "&lt;&lt;&nbsp;immersive&nbsp;&gt;&gt;"}},
        {start + " Hello " + end, true, u"", false,
            {true, false, "<< immersive >> Hello << endimmersive >>", " Hello "}},
        {start + " Hello <b>" + end + "</b>", true, u"", false,
            {true, true, "<< immersive >> Hello ", " Hello <b>" + end + "</b>"}},
        {"<i>&lt;endimmersive&gt;</i>", true, u"", true,
            {true, false, "<endimmersive>", "<i></i>"}},
        {"&lt; immersive &gt;&lt;immersive&gt;", true, u"", false,
            {true, true, "< immersive ><immersive>", ""}},
        {start, false, u"", false, {false, false, "(before)", start}},
        {start, false, u"immersive", false, {true, true, "<< immersive >>", start}},
        {"<span>Chapter 1 - </span><span>The start</span>", true, u"chapter 1 - ", false,
            {true, true, "Chapter 1 - ", "<span>Chapter 1 - </span><span>The start</span>"}},
        {"Chapter 1 again", false, u"CHAPTER 1", true,
            {true, true, "Chapter 1 again", "Chapter 1 again"}},
        // The trigger reads as the page after the typographic map, and a run
        // of white space matches a run of white space.
        {"So I'd like to call", false, u"I\u2019d \u201Clike\u201D", false,
            {false, false, "(before)", "So I'd like to call"}},
        {"So I'd \"like\" to call", false, u"I\u2019d \u201Clike\u201D", false,
            {true, true, "So I'd \"like\" to call", "So I'd \"like\" to call"}},
        {"<i>like</i>\n  to&nbsp;\ncall", false, u"like to\t call", false,
            {true, true, "like to call", "<i>like</i>\n  to&nbsp;\ncall"}},
        {"cafe\xC2\xA0" "au lait", false, u"caf\u00e9 au lait", false,
            {true, true, "cafe au lait", "cafe\xC2\xA0" "au lait"}},
        {"liketo call", false, u"like to", false, {false, false, "(before)", "liketo call"}},
        // Start, end and trigger in one test: the trigger wins.
        {start + end + " go", true, u"GO", false,
            {true, true, "<< immersive >><< endimmersive >> go", " go"}},
        // Only the entities of the table are decoded.
        {"&#60;immersive&#62; &lsaquo;immersive&rsaquo;", true, u"", false,
            {false, false, "(before)", "&#60;immersive&#62; &lsaquo;immersive&rsaquo;"}},
        // ">" inside double quotes does not end a tag; single quotes do not count.
        {"<span title=\"&lt;immersive&gt;\">x</span>", true, u"", false,
            {false, false, "(before)", "<span title=\"&lt;immersive&gt;\">x</span>"}},
        {"<a title='x>&lt;immersive&gt;'>", true, u"", false,
            {true, true, "<immersive>'>", "<a title='x>'>"}},
        // An unterminated tag is dropped; the text before it is tested at its "<".
        {"&lt;immersive&gt;<span class=\"c", true, u"", false,
            {true, true, "<immersive>", "<span class=\"c"}},
        // Letters beyond ASCII fold too; other bytes are compared as they are.
        {"<b>" + grosse + "</b>", false, u"gr\u00f6\u00dfe", false,
            {true, true, grosse, "<b>" + grosse + "</b>"}},
        {privet + " \xE4\xB8\xAD", false, u"\u043f\u0440\u0438\u0432\u0435\u0442 \u4e2d", false,
            {true, true, privet + " \xE4\xB8\xAD", privet + " \xE4\xB8\xAD"}},
        {"smile " + emoji + "!", false, u"\U0001F600!", false,
            {true, true, "smile " + emoji + "!", "smile " + emoji + "!"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(scan(c.paragraph, c.use_markers, c.trigger, c.in_before), c.expected)
            << "paragraph: " << c.paragraph;
    }
}

// Every spelling of both markers, escaped as the page has it, is found
// (with the section turned on or off) and removed from the paragraph.
TEST(ScanForMarkers, EveryMarkerSpelling) {
    const std::string spellings[] = {"&lt;&lt; {} &gt;&gt;", "&lt;&lt;{}&gt;&gt;", "&lt; {} &gt;",
                                     "&lt;{}&gt;"};
    for (const std::string& spelling : spellings) {
        for (bool start : {true, false}) {
            std::string marker = spelling;
            marker.replace(marker.find("{}"), 2, start ? "immersive" : "endimmersive");
            std::string found =
                util::replace_all_bytes(util::replace_all_bytes(marker, "&lt;", "<"), "&gt;", ">");
            EXPECT_EQ(scan("<span>" + marker + "</span>", true, u"", !start),
                      (Scan{true, start, found, "<span></span>"}))
                << marker;
        }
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

// One round decodes as if each entity were replaced everywhere, in table
// order: "&amp;" can complete a later entity of the same round, not an
// earlier one.
TEST(DecodeEntities, OneRound) {
    struct Case {
        std::string in, out;
        std::size_t first_entity_after;
    };
    const Case cases[] = {
        {"&nbsp;&lt;&gt;&amp;&quot;&apos;&rsquo;&#39;", " <>&\"'''", 8},
        {"&amp;quot;&amp;apos;&amp;rsquo;&amp;#39;", "\"'''", 4},
        {"&amp;lt;&amp;gt;&amp;nbsp;&amp;amp;", "&lt;&gt;&nbsp;&amp;", 0},
        {"a &amp;&quot; b", "a &\" b", 6},
        {"&&lt;&l&l t;&lt", "&<&l&l t;&lt", 12},
        {"&#60;&lsaquo;&AMP;&ltx", "&#60;&lsaquo;&AMP;&ltx", 22},
        {"x&amp", "x&amp", 5},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        rewrite::decode_entities(text);
        EXPECT_EQ(text, c.out) << c.in;
        EXPECT_EQ(rewrite::first_entity(text), c.first_entity_after) << c.in;
    }
    std::string tail = "&lt;|&lt;";
    rewrite::decode_entities(tail, 2);
    EXPECT_EQ(tail, "&lt;|<");
}
