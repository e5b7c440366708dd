#include <gtest/gtest.h>

#include <vector>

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
        // A vertical tab is no white space to a browser.
        {"a b", "a\vb", false},
        {"abcdefgh", "abcdefgh ", true},
        {"abcdefghi", "abcdefgh i", false},
        {"The long sentence of a manuscript goes on.", "The long sentence of a manuscript goes on,",
         false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(paragraph_hash(row.a) == paragraph_hash(row.b), row.same)
            << "'" << row.a << "' against '" << row.b << "'";
}

namespace {

// The ways this processor has of computing the hash.
std::vector<rewrite::HashWay> ways_here() {
    std::vector<rewrite::HashWay> ways;
    for (rewrite::HashWay way :
         {rewrite::HashWay::portable, rewrite::HashWay::aes, rewrite::HashWay::aes_wide}) {
        if (rewrite::hash_way_available(way)) ways.push_back(way);
    }
    return ways;
}

}  // namespace

// Every way gives the same hashes, at every length around the stripes of
// 64 bytes and their lanes of sixteen.
TEST(ParagraphHash, EveryWayGivesTheSameNumber) {
    std::string text;
    for (std::size_t length = 1; length <= 300; ++length) {
        text += static_cast<char>('a' + (length * 7) % 26);
        if (length % 9 == 0) text.back() = ' ';
        if (length % 50 == 0) text.back() = '\xC3';
        for (rewrite::HashWay way : ways_here())
            ASSERT_EQ(paragraph_hash(text, way), paragraph_hash(text)) << length;
    }
    for (rewrite::HashWay way : ways_here()) EXPECT_EQ(paragraph_hash("", way), paragraph_hash(""));
}

// A space made two spaces, a tab or a line break, at every place of texts
// around one, two and three stripes of 64 bytes: the look at each byte and
// its neighbour must miss none.
TEST(ParagraphHash, SeesWhiteSpaceAtEveryPlace) {
    for (std::size_t length = 3; length <= 200; ++length) {
        for (std::size_t offset = 0; offset < 6; ++offset) {
            std::string plain(length, 'k');
            for (std::size_t i = 1; i + 1 < length; ++i)
                if ((i + offset) % 6 == 5) plain[i] = ' ';
            const std::uint64_t expected = paragraph_hash(plain);
            for (std::size_t at = plain.find(' '); at != std::string::npos;
                 at = plain.find(' ', at + 1)) {
                for (const char* white : {"  ", "\t", " \n ", "\r\n"}) {
                    std::string text = plain;
                    text.replace(at, 1, white);
                    for (rewrite::HashWay way : ways_here())
                        ASSERT_EQ(paragraph_hash(text, way), expected) << length << " " << at;
                }
            }
        }
    }
}

// Every length and place of white space, against the same text made plain
// first (runs as one space, none at the ends), which the hash must not
// tell apart: the fast scan and the loads of sixteen bytes at a time must
// agree with the plain meaning for every alignment.
TEST(ParagraphHash, AgreesWithTheTextMadePlain) {
    const std::string words[] = {"a",        "in", "the", "fixed", "sentences", "alphabetically!",
                                 "x\x80\xff"};
    const std::string spaces[] = {" ", "  ", "\n", " \r\n\t", "\t\f", std::string(17, ' ')};
    unsigned seed = 7;
    const auto pick = [&](unsigned n) {
        return ((seed = seed * 1103515245u + 12345u) >> 16 & 0x7fff) % n;
    };
    for (int round = 0; round < 2000; ++round) {
        std::string text, plain;
        const unsigned count = pick(12);
        if (pick(2)) text += spaces[pick(6)];
        for (unsigned i = 0; i < count; ++i) {
            if (i > 0) {
                text += spaces[pick(6)];
                plain += ' ';
            }
            const std::string& word = words[pick(7)];
            text += word;
            plain += word;
        }
        if (pick(2)) text += spaces[pick(6)];
        ASSERT_EQ(paragraph_hash(text), paragraph_hash(plain)) << text;
        // Tags say nothing, white space around them is one run.
        std::string tagged;
        for (const char c : text) {
            tagged += c;
            if (pick(4) == 0) tagged += "<span class=\"c1\">";
        }
        ASSERT_EQ(rewrite::paragraph_hash_outside_tags(tagged), paragraph_hash(plain)) << tagged;
        if (plain.size() > 1) {
            std::string other = plain;
            other[pick(static_cast<unsigned>(other.size()))] ^= 0x40;
            if (other != plain) {
                ASSERT_NE(paragraph_hash(other), paragraph_hash(plain)) << other;
            }
        }
    }
}
