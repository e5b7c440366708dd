#include <gtest/gtest.h>

#include "util/text.h"

using util::u;

TEST(FormatDate, BuildDateAndTimestamp) {
    EXPECT_EQ(util::format_date(u"%DD/%MM/%YY", 1794787416), u"16/11/26");
    std::int64_t t = util::join_seconds({2026, 3, 7, 14, 5, 9});
    EXPECT_EQ(util::format_date(u"%dd/%mm/%yy %hh:%ii:%ss", t), u"07/03/26 14:05:09");
    EXPECT_EQ(util::format_date(u"%yyyy %Yy %x 100%", t), u"2026 26 %x 100%");
}
