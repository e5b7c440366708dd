// Character references as a browser reads them in a page's text: one table
// of every HTML name, decimal and hexadecimal numbers.
#include <gtest/gtest.h>

#include "util/html_references.h"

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
