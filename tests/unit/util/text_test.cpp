#include <gtest/gtest.h>

#include "util/edit_distance.h"
#include "util/text.h"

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
        {u"changed", u"changed", 9, 0},  {u"changd", u"changed", 9, 1},
        {u"chnaged", u"changed", 9, 1},  {u"nowait", u"wait", 9, 2},
        {u"", u"html", 9, 4},            {u"immersive", u"endimmersive", 2, 3},
        {u"readaloud", u"x", 2, 3},      {u"ca", u"abc", 9, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::edit_distance(c.a, c.b, c.most), c.distance)
            << util::to_utf8(c.a) << " / " << util::to_utf8(c.b);
        EXPECT_EQ(util::edit_distance(c.b, c.a, c.most), c.distance);
    }
}
