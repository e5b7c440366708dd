#include <gtest/gtest.h>

#include "rewrite/paragraph_hash.h"

using rewrite::paragraph_hash;

TEST(ParagraphHash, OnlyWhiteSpaceMayDiffer) {
    struct Row {
        std::string_view a, b;
        bool same;
    };
    const Row rows[] = {
        {"She left.", "She left.", true},
        {"She left.", "She  left.", true},
        {"She left.", "\n She\r\n\tleft. \f", true},
        {"", " \n ", true},
        {"She left.", "She left!", false},
        {"She left.", "Sheleft.", false},
        {"some thing", "something", false},
        {"She left.", "She left. ", true},
        {"a", std::string_view("a\0", 2), false},
        {"abcdefgh", "abcdefgh ", true},
        {"abcdefghi", "abcdefgh i", false},
        {"The long sentence of a manuscript goes on.", "The long sentence of a manuscript goes on,", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(paragraph_hash(row.a) == paragraph_hash(row.b), row.same)
            << "'" << row.a << "' against '" << row.b << "'";
}
