#include <gtest/gtest.h>

#include "handoff/title_pattern.h"
#include "util/text.h"

namespace {

struct PatternCase {
    const char* text;
    const char* pattern;
    bool ignore_case;
    bool expected;
};

const PatternCase kCases[] = {
    // Anchoring, case and the first-occurrence rule.
    {"voxtrim - Microsoft Edge", "voxtrim*", true, true},
    {"My voxtrim page", "voxtrim*", true, false},
    {"VOXTRIM.html", "voxtrim*", true, true},
    {"VOXTRIM.html", "voxtrim*", false, false},
    {"abc", "a?c", true, true},
    {"abbc", "a?c", true, false},
    {"ac", "a?c", true, false},
    {"abcd", "abc", true, false},
    {"xabc", "abc", true, false},
    {"xabc", "*abc", true, true},
    {"abbbc", "a*c", true, true},
    {"abcabc", "a*c", true, false},
    {"abcabc", "*abc", true, false},
    {"a.txt.txt", "*.txt", true, false},
    {"acabc", "*a?c", true, false},
    {"abc", "abc*", true, true},
    {"abc", "abc?", true, false},
    {"abcd", "a??d", true, true},
    {"abcd", "a*?d", true, true},
    {"ad", "a*?d", true, false},
    {"abc", "*", true, true},
    {"abc", "???", true, true},
    {"abcd", "???", true, false},
    {"hello world", "*o w?rld", true, true},
    // Alternatives and empty strings.
    {"bar", "foo|bar", true, true},
    {"baz", "foo|bar", true, false},
    {"b", "a*z|b", true, true},
    {"x", "|x", true, true},
    {"x", "x|", true, true},
    {"ab", "ab|abc", true, true},
    {"abc", "ab|abc", true, true},
    {"", "", true, true},
    {"", "a||b", true, true},
    {"", "a|", true, true},
    {"", "*", true, false},
    {"", "|a", true, false},
    {"x", "", true, false},
    // Wildcards survive the lower-casing; letters of any case match.
    {"VoXtRiM - Page", "vOxTrIm*", true, true},
    {"Chapter ONE", "CHAPTER ?NE|x", true, true},
    {"Chapter ONE", "CHAPTER ?NE|x", false, false},
    {"abc", "a*b*c", true, true},
    {"aXbYc", "a*b*c*", true, true},
    {"ab", "a*?*b", true, false},
};

TEST(MatchPattern, Table) {
    for (const PatternCase& c : kCases) {
        EXPECT_EQ(handoff::match_pattern(util::u(c.text), util::u(c.pattern), c.ignore_case),
                  c.expected)
            << "text '" << c.text << "' pattern '" << c.pattern << "' ignore_case "
            << c.ignore_case;
    }
}

TEST(MatchPattern, CountsUtf16Units) {
    // U+1F600 is two UTF-16 units, so it takes two "?".
    const std::u16string emoji = u"\U0001F600";
    EXPECT_TRUE(handoff::match_pattern(u"a" + emoji, u"a??", false));
    EXPECT_FALSE(handoff::match_pattern(u"a" + emoji, u"a?", false));
}

}  // namespace
