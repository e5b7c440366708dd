#include <gtest/gtest.h>

#include "handoff/title_pattern.h"
#include "util/text.h"

namespace {

struct PatternCase {
    const char* text;
    const char* pattern;
    int case_mode;
    bool expected;
};

const PatternCase kCases[] = {
    // Anchoring, case and the first-occurrence rule.
    {"voxtrim - Microsoft Edge", "voxtrim*", 1, true},
    {"My voxtrim page", "voxtrim*", 1, false},
    {"VOXTRIM.html", "voxtrim*", 1, true},
    {"VOXTRIM.html", "voxtrim*", 0, false},
    {"abc", "a?c", 1, true},
    {"abbc", "a?c", 1, false},
    {"ac", "a?c", 1, false},
    {"abcd", "abc", 1, false},
    {"xabc", "abc", 1, false},
    {"xabc", "*abc", 1, true},
    {"abbbc", "a*c", 1, true},
    {"abcabc", "a*c", 1, false},
    {"abcabc", "*abc", 1, false},
    {"a.txt.txt", "*.txt", 1, false},
    {"acabc", "*a?c", 1, false},
    {"abc", "abc*", 1, true},
    {"abc", "abc?", 1, false},
    {"abcd", "a??d", 1, true},
    {"abcd", "a*?d", 1, true},
    {"ad", "a*?d", 1, false},
    {"abc", "*", 1, true},
    {"abc", "???", 1, true},
    {"abcd", "???", 1, false},
    {"hello world", "*o w?rld", 1, true},
    // Alternatives and empty strings.
    {"bar", "foo|bar", 1, true},
    {"baz", "foo|bar", 1, false},
    {"b", "a*z|b", 1, true},
    {"x", "|x", 1, true},
    {"x", "x|", 1, true},
    {"ab", "ab|abc", 1, true},
    {"abc", "ab|abc", 1, true},
    {"", "", 1, true},
    {"", "a||b", 1, true},
    {"", "a|", 1, true},
    {"", "*", 1, false},
    {"", "|a", 1, false},
    {"x", "", 1, false},
    // Wildcards survive the lower-casing; letters of any case match.
    {"VoXtRiM - Page", "vOxTrIm*", 1, true},
    {"Chapter ONE", "CHAPTER ?NE|x", 1, true},
    {"Chapter ONE", "CHAPTER ?NE|x", 0, false},
    {"abc", "a*b*c", 1, true},
    {"aXbYc", "a*b*c*", 1, true},
    {"ab", "a*?*b", 1, false},
};

TEST(MatchPattern, Table) {
    for (const PatternCase& c : kCases) {
        EXPECT_EQ(handoff::match_pattern(util::u(c.text), util::u(c.pattern), c.case_mode),
                  c.expected)
            << "text '" << c.text << "' pattern '" << c.pattern << "' case_mode " << c.case_mode;
    }
}

TEST(MatchPattern, CountsUtf16Units) {
    // U+1F600 is two UTF-16 units, so it takes two "?".
    const std::u16string emoji = u"\U0001F600";
    EXPECT_TRUE(handoff::match_pattern(u"a" + emoji, u"a??", 0));
    EXPECT_FALSE(handoff::match_pattern(u"a" + emoji, u"a?", 0));
}

}  // namespace
