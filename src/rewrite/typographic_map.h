// The characters that the speech engine reads badly, and what they become:
// one row each. `page` is what the first pass writes in their place (and
// what a kept paragraph gets for their references); `heard` is how the
// marker scan and the trigger read them, so that a trigger typed with curly
// quotes finds the page's straight ones.
#pragma once

#include <string_view>

namespace rewrite {

struct TypographicRow {
    char32_t character;
    std::string_view page;
    std::string_view heard;
};

inline constexpr TypographicRow typographic_map[] = {
    {0x2010, "-", "-"},                   // hyphen
    {0x2011, "-", "-"},                   // non-breaking hyphen
    {0x2012, "-", "-"},                   // figure dash
    {0x2013, "-", "-"},                   // en dash
    {0x2014, "&mdash;", "\xE2\x80\x94"},  // em dash: the page keeps its reference
    {0x2018, "'", "'"},                   // single quotation marks
    {0x2019, "'", "'"},
    {0x201A, "'", "'"},    // low single quotation mark
    {0x201C, "\"", "\""},  // double quotation marks
    {0x201D, "\"", "\""},
    {0x201E, "\"", "\""},    // low double quotation mark
    {0x2026, "...", "..."},  // ellipsis
    {0x00E9, "e", "e"},      // e with acute
};

// The row of `c`, or null when it is not mapped.
inline const TypographicRow* typographic_row(char32_t c) {
    for (const TypographicRow& row : typographic_map) {
        if (row.character == c) return &row;
    }
    return nullptr;
}

}  // namespace rewrite
