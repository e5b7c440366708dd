// The pronunciation lexicon: reading the file, matching words in HTML and
// markdown text, and where the rewrites apply it.
#include <gtest/gtest.h>

#include "rewrite/lexicon.h"
#include "rewrite/lexicon_text.h"
#include "rewrite/markdown.h"
#include "rewrite/typographic_map.h"
#include "rewrite_support.h"
#include "util/html_references.h"

using namespace rewrite_test;
using rewrite::TextForm;

namespace {

const char* const names =
    "; the names of the book\n"
    "Siobhan = Shivawn\n"
    "Caer Dathyl = Kire Dathil\n"
    "Caer = Care\n"
    "Dr. = Doctor\n"
    "[sic] =\n"
    "Zo\xC3\xAB = Zoey\n"
    "O'Brien = Oh Brian\n"
    "R&D = R and D\n"
    "<3 = heart\n"
    "Ren\xC3\xA9"
    "e = Ruh-nay\n"
    "lt = less & <more>\n"
    "Aoife = Eefa\n"
    "Eefa = said again\n";

std::shared_ptr<const rewrite::Lexicon> compiled(std::string_view file) {
    const rewrite::LexiconParse parse = rewrite::parse_lexicon(file);
    EXPECT_TRUE(parse.ok()) << parse.bad_line << ": " << parse.what;
    return std::make_shared<const rewrite::Lexicon>(parse.rules);
}

std::string applied(const rewrite::Lexicon& lexicon, std::string_view text, TextForm form,
                    std::int64_t* count = nullptr) {
    std::string result;
    rewrite::WriterSlot out;
    out.create_memory(&result);
    const std::int64_t n = lexicon.write(text, form, out);
    EXPECT_TRUE(out.close());
    if (count) *count = n;
    return result;
}

}  // namespace

TEST(Lexicon, MatchingInHtml) {
    const auto lexicon = compiled(names);
    struct Case {
        const char* what;
        std::string text, expected;
        std::int64_t count;
    };
    const Case cases[] = {
        {"a whole word", "Siobhan came.", "Shivawn came.", 1},
        {"letter case counts", "siobhan SIOBHAN", "siobhan SIOBHAN", 0},
        {"not inside a longer word", "Siobhans xSiobhan Siobhan2 _Siobhan",
         "Siobhans xSiobhan Siobhan2 _Shivawn", 1},
        {"non-ASCII neighbours are word characters", "\xC3\xA0Siobhan Siobhan\xE4\xB8\xAD",
         "\xC3\xA0Siobhan Siobhan\xE4\xB8\xAD", 0},
        {"except the no-break space and General Punctuation",
         "\xC2\xA0Siobhan\xE2\x80\x94Siobhan\xE2\x80\xA6",
         "\xC2\xA0Shivawn\xE2\x80\x94Shivawn\xE2\x80\xA6", 2},
        {"Zoe's in both apostrophes, not Zoelle",
         "Zo\xC3\xAB's Zo\xC3\xAB\xE2\x80\x99s Zo\xC3\xAB&rsquo;s Zo\xC3\xABlle",
         "Zoey's Zoey\xE2\x80\x99s Zoey&rsquo;s Zo\xC3\xABlle", 3},
        {"the longest form at one place", "Caer Dathyl and Caer Dathyls",
         "Kire Dathil and Care Dathyls", 2},
        {"a space matches &nbsp;, a line break, a run",
         "Caer&nbsp;Dathyl, Caer&#160;Dathyl, Caer\r\nDathyl, Caer  Dathyl",
         "Kire Dathil, Kire Dathil, Kire Dathil, Kire Dathil", 4},
        {"apostrophes through each reference",
         "O&#39;Brien O&rsquo;Brien O&apos;Brien O'Brien O&#x2019;Brien O&quot;Brien",
         "Oh Brian Oh Brian Oh Brian Oh Brian Oh Brian O&quot;Brien", 5},
        {"references for the ampersand and the less-than sign", "R&amp;D &lt;3 R&D",
         "R and D heart R and D", 3},
        {"an empty spoken side leaves the word out", "the [sic] place", "the  place", 1},
        {"spoken text is escaped", "lt", "less &amp; &lt;more&gt;", 1},
        {"the spoken text is not searched again", "Aoife and Eefa", "Eefa and said again", 2},
        {"several rules in one paragraph", "Dr. Siobhan met Dr.Who", "Doctor Shivawn met Dr.Who",
         2},
        {"an accent the rewrite has already taken off", "Renee", "Ruh-nay", 1},
        {"tags and attributes are left alone",
         "<span title=\"Siobhan\">Siobhan</span><img alt=\"Siobhan\">",
         "<span title=\"Siobhan\">Shivawn</span><img alt=\"Siobhan\">", 1},
        {"a word cut by a tag is not matched",
         "<span>Sio</span><span>bhan</span> Caer <b>Dathyl</b>",
         "<span>Sio</span><span>bhan</span> Care <b>Dathyl</b>", 1},
        {"other tags are seen through for word ends", "x<b>Siobhan</b> <i>Siobhan</i>y",
         "x<b>Siobhan</b> <i>Siobhan</i>y", 0},
        {"a line break tag ends a word", "Siobhan<br />Aoife", "Shivawn<br />Eefa", 2},
        {"no apostrophe from an unknown name or a number of no character; one from a number "
         "without its ';', as a browser reads it",
         "O&bogus;Brien O&#0;Brien O&#39Brien", "O&bogus;Brien O&#0;Brien Oh Brian", 1},
    };
    for (const Case& c : cases) {
        std::int64_t count = -1;
        EXPECT_EQ(applied(*lexicon, c.text, TextForm::html, &count), c.expected) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
    }
}

TEST(Lexicon, MatchingInMarkdown) {
    const auto lexicon = compiled(names);
    struct Case {
        const char* what;
        std::string text, expected;
    };
    const Case cases[] = {
        {"references are plain text", "R&amp;D Caer&nbsp;Dathyl", "R&amp;D Care&nbsp;Dathyl"},
        {"a backslash escape counts as its character", "the \\[sic\\] place, O\\'Brien",
         "the  place, Oh Brian"},
        {"pandoc's no-break spaces", "Dr.\xC2\xA0Who Caer\\ Dathyl",
         "Doctor\xC2\xA0Who Kire Dathil"},
        {"the spoken side as it stands", "lt <3", "less & <more> heart"},
        {"the accent where the text still has it",
         "Ren\xC3\xA9"
         "e",
         "Ruh-nay"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(applied(*lexicon, c.text, TextForm::markdown), c.expected) << c.what;
    }
}

// Written forms whose first character is not plain ASCII: one kept as it
// is, one that the rewrite's plain form turns into ASCII ("é" to "e"), one
// that begins with an apostrophe, which the page may write curly.
TEST(Lexicon, FormsThatBeginAboveAscii) {
    const auto lexicon = compiled(
        "\xC5\x8Ctautahi = Oh-tow-tah-hee\n"
        "\xC3\xA9lan = flair\n"
        "'Tis = It is\n");
    struct Case {
        const char* what;
        std::string text, expected;
    };
    const Case cases[] = {
        {"after a space, a tag, a dash and a reference",
         "\xC5\x8Ctautahi <b>\xC5\x8Ctautahi</b>\xE2\x80\x94\xC5\x8Ctautahi&nbsp;\xC5\x8Ctautahi",
         "Oh-tow-tah-hee <b>Oh-tow-tah-hee</b>\xE2\x80\x94Oh-tow-tah-hee&nbsp;Oh-tow-tah-hee"},
        {"not after a word character", "x\xC5\x8Ctautahi \xC3\xA0\xC5\x8Ctautahi z&eacute;lan",
         "x\xC5\x8Ctautahi \xC3\xA0\xC5\x8Ctautahi z&eacute;lan"},
        {"an accent that matches without it", "\xC3\xA9lan, &eacute;lan, elan",
         "flair, flair, flair"},
        {"an apostrophe straight, curly and as a reference",
         "'Tis \xE2\x80\x99Tis &rsquo;Tis &#39;Tis", "It is It is It is It is"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(applied(*lexicon, c.text, TextForm::html), c.expected) << c.what;
    }
    EXPECT_EQ(applied(*lexicon, "\xE2\x80\x98Tis \\'Tis \xC5\x8Ctautahi", TextForm::markdown),
              "It is It is Oh-tow-tah-hee");
}

// Every row of the typographic table is heard alike in a rule and in the
// text: a rule typed with the row's character matches the text that has the
// character itself, any reference to it, or what the first pass wrote in its
// place (a German text's low quotes become straight ones).
TEST(Lexicon, EveryTypographicCharacterMatchesEachOfItsForms) {
    for (const rewrite::TypographicRow& row : rewrite::typographic_map) {
        std::string character;
        util::append_utf8(row.character, character);
        SCOPED_TRACE(character);
        const auto lexicon = compiled("Q" + character + "Q = matched");
        std::vector<std::string> forms = {character, std::string(row.page),
                                          "&#" + std::to_string(row.character) + ";"};
        for (std::string_view name : util::names_of(row.character)) {
            forms.push_back("&" + std::string(name) + ";");
        }
        for (const std::string& form : forms) {
            EXPECT_EQ(applied(*lexicon, "Q" + form + "Q", TextForm::html), "matched") << form;
        }
        for (const std::string& form : {character, std::string(row.page)}) {
            if (form.starts_with('&')) continue;  // markdown text has no references
            EXPECT_EQ(applied(*lexicon, "Q" + form + "Q", TextForm::markdown), "matched") << form;
        }
    }
}

TEST(Lexicon, ReadingTheFile) {
    // A byte-order mark, CR LF and CR line ends, blanks, comments, an "="
    // in the spoken side, and a written form given twice.
    const auto parse = rewrite::parse_lexicon(
        "\xEF\xBB\xBF; comment\r\n\r\n \t; indented comment\r\n\tSiobhan\t=  Shivawn \r\n"
        "x = a = b\rSiobhan = Shevaun\n[sic] =");
    ASSERT_TRUE(parse.ok()) << parse.what;
    ASSERT_EQ(parse.rules.size(), 4u);
    EXPECT_EQ(parse.rules[0].written, "Siobhan");
    EXPECT_EQ(parse.rules[0].spoken, "Shivawn");
    EXPECT_EQ(parse.rules[0].line, 4u);
    EXPECT_EQ(parse.rules[1].spoken, "a = b");
    EXPECT_EQ(parse.rules[3].spoken, "");
    EXPECT_EQ(parse.rules[3].line, 7u);
    const rewrite::Lexicon lexicon(parse.rules);
    EXPECT_EQ(lexicon.size(), 3u);
    EXPECT_EQ(applied(lexicon, "Siobhan", TextForm::html), "Shevaun");

    struct Bad {
        std::string file;
        std::size_t line;
        std::string what;
    };
    const Bad bad[] = {
        {"a = b\r\n; c\r\n\r\nSiobhan Shivawn\r\n", 4, "no \"=\" between written and spoken"},
        {"a = b\n  = Doctor\n", 2, "nothing written before \"=\""},
        {"\xC2\xA0= x\n", 1, "nothing written before \"=\""},
        {"a = b\nRen\xE9"
         "e = Ruh-nay\n",
         2, "not UTF-8 text (save the lexicon as UTF-8)"},
        {"\xFF\xFE"
         "a",
         1, "not UTF-8 text (save the lexicon as UTF-8)"},  // UTF-16
    };
    for (const Bad& b : bad) {
        const auto result = rewrite::parse_lexicon(b.file);
        EXPECT_EQ(result.bad_line, b.line) << b.file;
        EXPECT_EQ(result.what, b.what) << b.file;
        EXPECT_TRUE(result.rules.empty());
    }
}

TEST(Lexicon, OnlyTheKeptParagraphsOfThePage) {
    const std::string page =
        "<html><head><title>Siobhan</title></head><body class=\"Siobhan\">"
        "<p>Siobhan before</p><p>&lt;&lt; immersive &gt;&gt;</p>"
        "<h2 id=\"Siobhan\">Siobhan -- Aoife</h2><ul><li>Siobhan in a list</li></ul>"
        "<p>&lt;&lt; endimmersive &gt;&gt;</p><p>Siobhan after</p><ol><li>Siobhan</li></ol>"
        "</body></html>";
    // The list inside the section is read, so it is said the writer's way;
    // the item outside is left out, its list keeps only its tags.
    const std::string expected =
        "<html><head><title>Siobhan</title></head><body class=\"Siobhan\">"
        "<p></p><h2 id=\"Siobhan\">Shivawn &mdash; Eefa</h2><ul><li>Shivawn in a list</li></ul>"
        "<ol></ol></body></html>";
    rewrite::RewriteOptions options = html_options(true, u"", true);
    options.lexicon = compiled(names);
    TempFolder folder;
    const Rewritten r = rewrite_copy(folder, page, options);
    EXPECT_EQ(r.bytes, expected);
    EXPECT_EQ(r.outcome.lexicon_replacements, 3);
    EXPECT_EQ(r.lines, (Lines{u"...found << immersive >>", u"...found << endimmersive >>",
                              u"...1 instances of '--' replaced With '&mdash'",
                              u"...lexicon: 3 replacements"}));
    // Nothing kept: no count line after the failure.
    const Rewritten none = rewrite_copy(folder, "<html><head></head><body><p>Siobhan</p>", options);
    EXPECT_EQ(none.lines, Lines{u"...no triggers found!"});
}

TEST(Lexicon, OnlyTheKeptLinesOfTheMarkdownText) {
    TempFolder folder;
    const std::u16string work = folder / u"voxtrim.txt";
    write_file(work,
               "Siobhan before\n\\<\\< immersive \\>\\>\n\n# Siobhan\n\nSiobhan met Caer\n"
               "Dathyl -- then\n\nCaer\n\nDathyl\n\\<\\< endimmersive \\>\\>\nSiobhan after\n");
    rewrite::RewriteOptions options;
    options.lexicon = compiled(names);
    LineLog log;
    const auto outcome = rewrite::rewrite_markdown(work, options, log);
    // Wrapped lines are one paragraph; an empty line ends it.
    EXPECT_EQ(read_file(fs::path(work)),
              "\r\n\r\n.\r\n\r\nShivawn\r\n\r\n.\r\n\r\nShivawn met Kire Dathil ... then\r\n"
              "\r\nCare\r\n\r\nDathyl\r\n");
    EXPECT_EQ(outcome.lexicon_replacements, 4);
    EXPECT_EQ(log.lines, (Lines{u"...found << immersive >>", u"...found << endimmersive >>",
                                u"...lexicon: 4 replacements"}));
}
