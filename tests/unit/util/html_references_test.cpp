// Character references as a browser reads them in a page's text: one table
// of every HTML name, decimal and hexadecimal numbers.
#include <gtest/gtest.h>

#include "handoff/page_title.h"
#include "rewrite/lexicon.h"
#include "util/html_references.h"
#include "util/text.h"

TEST(HtmlReferences, ReferenceAt) {
    struct Case {
        std::string_view text;
        std::size_t length;
        char32_t first, second = 0;
    };
    const Case cases[] = {
        // Named: HTML 4's, the newer ones, capitals kept from old pages, two
        // characters for one name.
        {"&iuml;a", 6, 0xEF},
        {"&rsquo;", 7, 0x2019},
        {"&bdquo;", 7, 0x201E},
        {"&sbquo;", 7, 0x201A},
        {"&bigstar;", 9, 0x2605},
        {"&Afr;", 5, 0x1D504},
        {"&NotEqualTilde;", 15, 0x2242, 0x338},
        {"&AMP;", 5, '&'},
        {"&lang;", 6, 0x27E8},
        // Without ";": only the names a browser takes that way, the longest.
        {"&amp x", 4, '&'},
        {"&eacutex", 7, 0xE9},
        {"&notit;", 4, 0xAC},
        {"&rsquo x", 0, 0},
        // Numbers: decimal, hexadecimal, old pages' Windows-1252, nothing
        // beyond Unicode, the ";" may be missing.
        {"&#1055;", 7, 0x41F},
        {"&#x41f;", 7, 0x41F},
        {"&#X2019;", 8, 0x2019},
        {"&#150;", 6, 0x2013},
        {"&#0;", 4, 0xFFFD},
        {"&#xD800;", 8, 0xFFFD},
        {"&#99999999999;", 14, 0xFFFD},
        {"&#39 x", 4, '\''},
        // Near misses.
        {"&bogus;", 0, 0},
        {"&Rsquo;", 0, 0},
        {"&#;", 0, 0},
        {"&#x;", 0, 0},
        {"&;", 0, 0},
        {"& amp;", 0, 0},
        {"&", 0, 0},
        {"x", 0, 0},
    };
    for (const Case& c : cases) {
        const util::Reference r = util::reference_at(c.text, 0);
        EXPECT_EQ(r.length, c.length) << c.text;
        if (c.length == 0) continue;
        EXPECT_EQ(r.first, c.first) << c.text;
        EXPECT_EQ(r.second, c.second) << c.text;
    }
}

TEST(HtmlReferences, DecodeEverything) {
    EXPECT_EQ(util::decode_references(
                  "Sibirska&iuml;a &#1055;&#x440;&#1080;&nbsp;&mdash; &amp;lt; &bogus; &"),
              "Sibirska\xC3\xAF"
              "a \xD0\x9F\xD1\x80\xD0\xB8\xC2\xA0\xE2\x80\x94 &lt; &bogus; &");
    // A reference cut by the end of the text is read as far as it goes.
    EXPECT_EQ(util::decode_references("x&#1055"), "x\xD0\x9F");
    EXPECT_EQ(util::decode_references("x&rsqu"), "x&rsqu");
}

// In UTF-16, as the page's title is shown: a name for two characters, one
// beyond U+FFFF, and bytes that are no UTF-8 as a browser shows them.
TEST(HtmlReferences, DecodeToUtf16AsABrowserShowsAPage) {
    struct Case {
        std::string_view text;
        std::u16string_view shown;
    };
    const Case cases[] = {
        {"&NotEqualTilde;&Afr;&#x1F600", u"\u2242\u0338\U0001D504\U0001F600"},
        {"caf\xC3\xA9 &eacute x", u"caf\u00E9 \u00E9 x"},
        {"a\xF0\x9F\x98&amp;b\xE2\x80", u"a\uFFFD&b\uFFFD"},
        {"\xC0\xAF\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(util::decode_references_utf16(c.text), c.shown) << c.text;
    }
}

namespace {

// The lexicon's replacements in a page's text.
std::string lexicon_applied(std::string_view rules, std::string_view text) {
    const rewrite::Lexicon lexicon(rewrite::parse_lexicon(rules).rules);
    std::string result;
    rewrite::WriterSlot out;
    out.create_memory(&result);
    lexicon.write(text, rewrite::TextForm::html, out);
    out.close();
    return result;
}

}  // namespace

// The page's title and the lexicon read a page's references as this file's
// reader does, where each once had its own reading of them: a lexicon rule
// typed with the characters matches the page written with the references,
// and the title shows those characters.
TEST(HtmlReferences, EveryReaderOfAPageReadsThemAlike) {
    struct Case {
        const char* what;
        std::string page;
        std::string decoded;  // UTF-8
    };
    const Case cases[] = {
        {"a number of Windows-1252", "&#150;", "\xE2\x80\x93"},
        {"an old name without its ';', before a space", "&amp x", "& x"},
        {"the same before a letter", "&ampx", "&x"},
        {"an accented letter's old name without its ';'", "&eacute x", "\xC3\xA9 x"},
        {"the longest name a browser takes", "&notit;", "\xC2\xACit;"},
        {"numbers without their ';'", "&#39 &#x2019", "' \xE2\x80\x99"},
        {"a name for two characters", "&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"},
        {"a number of no character", "&#0;", "\xEF\xBF\xBD"},
        {"no reference: a newer name without its ';', an unknown name", "&rsquo &bogus;",
         "&rsquo &bogus;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(util::decode_references(c.page), c.decoded);
        // Between two letters, so that neither reader has white space at an
        // end to drop.
        EXPECT_EQ(handoff::page_title("<title>Q" + c.page + "Q</title>", true),
                  util::from_utf8("Q" + c.decoded + "Q"));
        EXPECT_EQ(lexicon_applied("Q" + c.decoded + "Q = matched", "Q" + c.page + "Q"), "matched");
    }
}

// The named table, as the script makes it from HTML's list.
TEST(HtmlReferences, NamedReferences) {
    struct Case {
        std::string_view name;
        std::uint32_t code_point;
    };
    const Case cases[] = {
        {"amp", 38},         {"nbsp", 160},        {"rsquo", 8217}, {"euml", 235},  {"Euml", 203},
        {"apos", 39},        {"thetasym", 977},    {"AElig", 198},  {"zwnj", 8204}, {"AMP", 38},
        {"bigstar", 0x2605}, {"NotEqualTilde", 0}, {"bogus", 0},    {"", 0},        {"rsquox", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(util::named_reference(c.name), c.code_point) << c.name;
    }
}
