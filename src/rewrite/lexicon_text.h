// How the lexicon reads text: one unit at a time, each the character (or
// white space, or tag) at a place in the bytes, in the form that matching
// compares. The bytes themselves are never changed here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/white_space.h"

namespace rewrite {

// Where the text that the lexicon reads comes from. html: a page, with tags
// and character references; markdown: pandoc's text, with backslash
// escapes; rule: the written side of a rule, taken as it stands.
enum class TextForm { html, markdown, rule };

}  // namespace rewrite

namespace rewrite::lexicon_text {

enum class UnitKind : std::uint8_t {
    character,
    space,      // a run of white space and no-break spaces, compared as one " "
    tag,        // between "<" and ">": seen through when judging word ends
    break_tag,  // <br>, <hr>, <img>: ends a word like a space
};

struct Unit {
    std::size_t end = 0;  // where the next unit begins
    UnitKind kind = UnitKind::character;
    bool word = false;  // a word character (see is_word_character)
    std::uint8_t size = 0;
    // What matching compares: the character's UTF-8, or the heard form of
    // its row of the typographic table ("'" for "’", "..." for "…"); both
    // characters' for a reference that stands for two.
    std::array<char, 8> bytes{};
};

// ASCII letters and digits; every other character below U+0080 is none.
// Above it every character is one, except the no-break space and the
// General Punctuation block (U+2000 to U+206F), so that "Zoë" is a word
// and "’" is not.
bool is_word_character(std::uint32_t code_point);

// Bytes that read_unit must look at; every other byte is one character unit
// of its own (ASCII, not white space, not "<", "&" or "\").
constexpr std::array<bool, 256> plain_ascii = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x80; ++c) table[static_cast<std::size_t>(c)] = true;
    for (char c : {' ', '\t', '\n', '\r', '\f', '<', '&', '\\'}) {
        table[static_cast<unsigned char>(c)] = false;
    }
    return table;
}();

constexpr std::array<bool, 256> ascii_word = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x80; ++c) {
        table[static_cast<std::size_t>(c)] =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    return table;
}();

constexpr bool is_ascii_space(unsigned char c) { return util::is_ascii_heard_space(c); }

// The unit that begins at `at` (< text.size()).
Unit read_unit(std::string_view text, std::size_t at, TextForm form);

// The written side of a rule as matching compares it: every unit's bytes,
// white space as one " ", none at either end. Empty when nothing is left.
std::string comparable(std::string_view written);

// Whether the written side of a rule holds nothing but white space, which
// comparable() would leave empty.
bool is_blank(std::string_view written);

// Whether `text` is valid UTF-8 throughout.
bool is_utf8(std::string_view text);

}  // namespace rewrite::lexicon_text
