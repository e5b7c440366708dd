// The characters that the speech engine reads badly, and what they become:
// one row each, and the only place that says so. `page` is what the first
// pass writes in their place (and what a kept paragraph gets for their
// references); `heard` is how the marker scan, the trigger and the lexicon
// read them, so that a trigger typed with curly quotes finds the page's
// straight ones. An `accent` row is one that -keepaccent leaves on the page
// as it is written (a French or Spanish voice reads "ete" as another word);
// it is still heard as its `heard` form. Every character of a row is
// written in two or three bytes of UTF-8: the first pass finds them by
// their first bytes (typography.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace rewrite {

struct TypographicRow {
    char32_t character;
    std::string_view page;
    std::string_view heard;
    bool accent = false;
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
    {0x201E, "\"", "\""},      // low double quotation mark
    {0x2026, "...", "..."},    // ellipsis
    {0x00E9, "e", "e", true},  // e with acute
};

namespace typographic_detail {

// Most rows are of the punctuation block U+2000 to U+203F, which the first
// pass meets at every curly quote of a page: the row of each of its
// characters, found once (the number of rows where there is none).
constexpr char32_t block_start = 0x2000;
constexpr std::size_t block_size = 64;
constexpr std::size_t row_count = std::size(typographic_map);
constexpr std::array<unsigned char, block_size> block_rows = [] {
    std::array<unsigned char, block_size> rows{};
    rows.fill(static_cast<unsigned char>(row_count));
    for (std::size_t i = 0; i < row_count; ++i) {
        const char32_t c = typographic_map[i].character;
        if (c >= block_start && c - block_start < block_size) {
            rows[c - block_start] = static_cast<unsigned char>(i);
        }
    }
    return rows;
}();

}  // namespace typographic_detail

// Where the row of `c` stands in the table; the number of rows when it is
// not mapped.
constexpr std::size_t typographic_index(char32_t c) {
    using namespace typographic_detail;
    if (c >= block_start && c - block_start < block_size) return block_rows[c - block_start];
    for (std::size_t i = 0; i < row_count; ++i) {
        if (typographic_map[i].character == c) return i;
    }
    return row_count;
}

// The row of `c`, or null when it is not mapped.
inline const TypographicRow* typographic_row(char32_t c) {
    const std::size_t i = typographic_index(c);
    return i < typographic_detail::row_count ? &typographic_map[i] : nullptr;
}

// The row of `c` that changes the page: none for an accent row when the
// page keeps its accents.
inline const TypographicRow* page_row(char32_t c, bool keep_accent) {
    const TypographicRow* row = typographic_row(c);
    return row && !(keep_accent && row->accent) ? row : nullptr;
}

// Whether byte `b` is one that hearing a page writes where the page itself
// may have had another (white space, what a reference decodes to, a row's
// heard form): a stretch of a trigger without any of them stands in a page
// as it is heard.
constexpr bool made_by_hearing(unsigned char b) {
    if (b >= 0x80 || b == ' ' || b == '<' || b == '>' || b == '&') return true;
    for (const TypographicRow& row : typographic_map) {
        if (row.heard.find(static_cast<char>(b)) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace rewrite
