// The marker scan against a plain, quadratic rendering of the same rules:
// the whole plain text decoded again, its white space collapsed, and searched
// at every tag. The two must agree on every paragraph.
#include <array>
#include <random>

#include "rewrite/case_fold.h"
#include "rewrite_support.h"
#include "util/text.h"

using namespace rewrite_test;

namespace {

using List = std::array<std::string_view, 4>;
constexpr List starts{"< immersive >", "<< immersive >>", "<immersive>", "<<immersive>>"};
constexpr List ends{"< endimmersive >", "<< endimmersive >>", "<endimmersive>", "<<endimmersive>>"};
constexpr List escaped_starts{"&lt;&lt; immersive &gt;&gt;", "&lt;&lt;immersive&gt;&gt;",
                              "&lt; immersive &gt;", "&lt;immersive&gt;"};
constexpr List escaped_ends{"&lt;&lt; endimmersive &gt;&gt;", "&lt;&lt;endimmersive&gt;&gt;",
                            "&lt; endimmersive &gt;", "&lt;endimmersive&gt;"};
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> entity_table{{
    {"&nbsp;", " "},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&amp;", "&"},
    {"&quot;", "\""},
    {"&apos;", "'"},
    {"&rsquo;", "'"},
    {"&#39;", "'"},
}};

std::string replace_every(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Every occurrence of `marker` (lower case) taken out, left to right, ASCII
// letters compared without case.
std::string remove_ignoring_case(const std::string& text, std::string_view marker) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t k = 0;
        while (k < marker.size() && i + k < text.size() && lower(text[i + k]) == marker[k]) ++k;
        if (k == marker.size()) {
            i += k;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Each run of white space (the no-break space among it) as one space.
std::string collapsed(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool nbsp = text.compare(i, 2, "\xC2\xA0") == 0;
        if (nbsp || std::string_view(" \t\n\r\f").find(text[i]) != std::string_view::npos) {
            if (out.empty() || out.back() != ' ') out += ' ';
            i += nbsp ? 1 : 0;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Folded, with "e" for "é" in both.
bool contains_ignoring_case(const std::string& text, std::string_view needle) {
    std::string folded_text = rewrite::fold_case(text), folded_needle = rewrite::fold_case(needle);
    rewrite::e_for_e_acute(folded_text);
    rewrite::e_for_e_acute(folded_needle);
    return !needle.empty() && folded_text.find(folded_needle) != std::string::npos;
}

bool contains_any(const std::string& text, const List& list) {
    for (std::string_view m : list) {
        if (contains_ignoring_case(text, m)) return true;
    }
    return false;
}

Scan reference_scan(std::string paragraph, bool use_markers, const std::string& trigger,
                    bool in_section) {
    Scan s{false, in_section, "(before)", paragraph};
    std::string plain;
    bool in_tag = false, in_quote = false;
    const std::size_t n = paragraph.size();
    for (std::size_t i = 0; i < n && !s.result; ++i) {
        char c = paragraph[i];
        if (in_tag) {
            if (c == '"') in_quote = !in_quote;
            if (c == '>' && !in_quote) in_tag = false;
            continue;
        }
        if (c == '<')
            in_tag = true;
        else
            plain += c;
        if (c != '<' && i != n - 1) continue;
        for (const auto& [entity, character] : entity_table)
            plain = replace_every(plain, entity, character);
        plain = collapsed(plain);
        if (use_markers && contains_any(plain, starts)) {
            s = {true, true, plain, s.paragraph_text};
            for (std::string_view m : escaped_starts)
                s.paragraph_text = remove_ignoring_case(s.paragraph_text, m);
        }
        if (use_markers && contains_any(plain, ends)) {
            s = {true, false, plain, s.paragraph_text};
            for (std::string_view m : escaped_ends)
                s.paragraph_text = remove_ignoring_case(s.paragraph_text, m);
        }
        if (contains_ignoring_case(plain, trigger)) s = {true, true, plain, s.paragraph_text};
    }
    return s;
}

// The triggers here hold nothing that the typographic map changes but "é",
// which the search reads as "e" anyway, so only their white space needs the
// same treatment as the page's.
void expect_same(const std::string& paragraph, bool use_markers, const std::u16string& trigger,
                 bool in_section) {
    Scan expected =
        reference_scan(paragraph, use_markers, collapsed(util::to_utf8(trigger)), in_section);
    ASSERT_EQ(scan(paragraph, use_markers, trigger, in_section), expected)
        << "paragraph: " << paragraph << "\nmarkers " << use_markers << ", trigger "
        << util::to_utf8(trigger);
}

}  // namespace

TEST(ScanReference, TrickyCases) {
    const std::string cases[] = {
        // Decoded once per test: one level of "&amp;" goes at each tag.
        "&amp;lt;&amp;lt; immersive &amp;gt;&amp;gt;",
        "&amp;lt;&amp;lt; immersive &amp;gt;&amp;gt;<b></b>",
        "&amp;lt;&amp;lt; immersive &amp;gt;&amp;gt;<b></b><i></i>",
        "&amp;amp;amp;lt;immersive&amp;amp;amp;gt;<a><b><c><d>",
        "&amp;quot;&amp;nbsp;<b>x",
        // Entities split by tags.
        "&l<b>t;&l<i>t; immersive &g<i>t;&gt;",
        "&<b>lt;immersive&<b>gt;",
        "&lt<b>;immersive&gt;<b>",
        "&n<b>b<i>s<u>p;&lt;immersive&gt;x",
        "&amp<b>;lt;immersive&amp;<i>gt;",
        // Markers made across tests, and a second marker after a find.
        "&lt;&lt; immer<b>sive &gt;&gt;<i>&lt;endimmersive&gt;",
        "&lt;endimmersive&gt;<b>&lt;immersive&gt;",
        "&lt;&lt;immersive&gt;&gt;&lt;endimmersive&gt;",
        // Quotes and ">" inside tags, unterminated tags, "<" as the last byte.
        "<span title=\"a>b\">&lt;immersive&gt;</span>",
        "<a title='x>&lt;immersive&gt;'>",
        "&lt;immersive&gt;<",
        "&lt;immersive<span class=\"c",
        // UTF-8 split by tags and stray bytes.
        "\xC3<b>\x9C ber Chapter 1",
        "\xE4\xB8<b>\xAD <b>\xF0\x9F<i>\x98\x80 Chap<b>ter</b> 1",
    };
    const std::u16string triggers[] = {u"", u"chapter 1", u"\u00fc", u"\u4e2d", u"&lt;", u"<"};
    for (const std::string& c : cases) {
        for (const std::u16string& trigger : triggers) {
            for (bool markers : {true, false}) expect_same(c, markers, trigger, false);
        }
    }
}

TEST(ScanReference, RandomParagraphs) {
    const std::string fragments[] = {
        "&",         "amp;",
        "lt;",       "gt;",
        "nbsp;",     "quot;",
        "#39;",      "rsquo;",
        "apos;",     "&lt;",
        "&gt;",      "&amp;",
        "&nbsp;",    "<b>",
        "</b>",      "<i title=\"a>b\">",
        "<",         ">",
        "\"",        " ",
        "immersive", "endimmersive",
        "IMMERSIVE", "Chap",
        "ter",       " 1",
        "x",         "\xC3",
        "\x9C",      "\xC3\x9C",
        "\xC3\xBC",  "'",
        "--",        "\xE4\xB8\xAD",
        "\n",        "\t",
        "\xC2\xA0",  "\xC2",
        "ImMeRsIvE", "&LT;&lt; ",
        "\xC3\x89",  "t\xC3\xA9",
        "immErsive",
    };
    const std::u16string triggers[] = {u"",          u"chapter 1",   u"\u00dc",     u"<",
                                       u"&lt;",      u"< immersive", u"'",          u"\"x",
                                       u"amp;lt;",   u"\u4e2d x",    u"chap\n\tter", u"x \u00a0 ",
                                       u" immersive", u"\u00e9t\u00e9", u"te \u00c9"};
    std::mt19937 random(20240611);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    auto paragraph = [&](std::size_t length) {
        std::string p;
        for (std::size_t i = 0; i < length; ++i) p += fragments[pick(std::size(fragments))];
        return p;
    };
    for (int round = 0; round < 20000; ++round) {
        expect_same(paragraph(pick(25)), pick(2) == 0, triggers[pick(std::size(triggers))],
                    pick(2) == 0);
    }
    for (int round = 0; round < 40; ++round) {
        expect_same(paragraph(500 + pick(1500)), pick(4) == 0, triggers[pick(std::size(triggers))],
                    false);
    }
}
