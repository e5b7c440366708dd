#include <gtest/gtest.h>

#include "util/edit_distance.h"
#include "util/text.h"
#include "util/utf8.h"

using util::u;

TEST(FormatDate, BuildDateAndTimestamp) {
    EXPECT_EQ(util::format_date(u"%DD/%MM/%YY", 1794787416), u"16/11/26");
    std::int64_t t = util::join_seconds({2026, 3, 7, 14, 5, 9});
    EXPECT_EQ(util::format_date(u"%dd/%mm/%yy %hh:%ii:%ss", t), u"07/03/26 14:05:09");
    EXPECT_EQ(util::format_date(u"%yyyy %Yy %x 100%", t), u"2026 26 %x 100%");
}

TEST(EditDistance, CountsEditsAndSwapsOfNeighbours) {
    const struct {
        std::u16string_view a, b;
        std::size_t most, distance;
    } cases[] = {
        {u"changed", u"changed", 9, 0}, {u"changd", u"changed", 9, 1},
        {u"chnaged", u"changed", 9, 1}, {u"nowait", u"wait", 9, 2},
        {u"", u"html", 9, 4},           {u"immersive", u"endimmersive", 2, 3},
        {u"readaloud", u"x", 2, 3},     {u"ca", u"abc", 9, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::edit_distance(c.a, c.b, c.most), c.distance)
            << util::to_utf8(c.a) << " / " << util::to_utf8(c.b);
        EXPECT_EQ(util::edit_distance(c.b, c.a, c.most), c.distance);
    }
}

// One character of UTF-8 at a time: what is a character, what is not, and how
// many bytes a browser shows as one U+FFFD where it is not. The text that
// from_utf8 makes for console lines and file names has one U+FFFD per bad
// byte instead.
TEST(Utf8, DecodesOneCharacterAndTellsWhatIsNone) {
    struct Case {
        const char* what;
        std::string_view bytes;
        char32_t code_point;
        std::size_t length;  // of what was read, valid or not
        bool valid;
        std::u16string_view from_utf8;
    };
    const Case cases[] = {
        {"ASCII, and a zero byte", std::string_view("\0", 1), 0, 1, true,
         std::u16string_view(u"\0", 1)},
        {"two bytes", "\xC3\xA9x", 0xE9, 2, true, u"\u00E9x"},
        {"three bytes", "\xE2\x80\x99", 0x2019, 3, true, u"\u2019"},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true, u"\U0001F600"},
        {"the last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true, u"\U0010FFFF"},
        {"the first of three bytes", "\xE0\xA0\x80", 0x800, 3, true, u"\u0800"},
        {"a continuation byte", "\x80", 0xFFFD, 1, false, u"\uFFFD"},
        {"C0 and C1 lead only overlong forms", "\xC0\xAF", 0xFFFD, 1, false, u"\uFFFD\uFFFD"},
        {"an overlong form of three bytes", "\xE0\x9F\xBF", 0xFFFD, 1, false,
         u"\uFFFD\uFFFD\uFFFD"},
        {"an overlong form of four bytes", "\xF0\x8F\xBF\xBF", 0xFFFD, 1, false,
         u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", 0xFFFD, 1, false, u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 1, false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"no lead byte above F4", "\xF5\x80", 0xFFFD, 1, false, u"\uFFFD\uFFFD"},
        {"a sequence cut by the end", "\xF0\x9F\x98", 0xFFFD, 3, false, u"\uFFFD\uFFFD\uFFFD"},
        {"a sequence cut by another character", "\xE2\x80x", 0xFFFD, 2, false, u"\uFFFD\uFFFDx"},
        {"a lead byte alone", "\xC3 ", 0xFFFD, 1, false, u"\uFFFD "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const util::Utf8Character read = util::decode_utf8_at(c.bytes, 0);
        EXPECT_EQ(read.code_point, c.code_point);
        EXPECT_EQ(read.length, c.length);
        EXPECT_EQ(read.valid, c.valid);
        EXPECT_EQ(util::from_utf8(c.bytes), c.from_utf8);
        if (c.valid) {
            char written[4];
            EXPECT_EQ(std::string_view(written, util::encode_utf8(c.code_point, written)),
                      c.bytes.substr(0, c.length));
        }
    }
}
