// The characters that the speech engine reads badly, and what they become:
// one row each. `page` is what the first pass writes in their place (and
// what a kept paragraph gets for their references); `heard` is how the
// marker scan and the trigger read them, so that a trigger typed with curly
// quotes finds the page's straight ones.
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

}  // namespace rewrite
