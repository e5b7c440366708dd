// White space of the text a listener hears, wherever it is compared,
// counted or hashed (the trigger, the markers, the lexicon, -check's counts,
// -changed): space, tab, CR, LF, form feed and the no-break space, however a
// page writes it (a reference is decoded first). A vertical tab is not
// white space to a browser, and is not here. How a tag's name ends is the
// tag reader's rule, not this one.
#pragma once

#include <cstddef>
#include <string_view>

namespace util {

constexpr bool is_heard_space(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == 0xA0;
}

// The one-byte forms, for code that looks at UTF-8 a byte at a time.
constexpr bool is_ascii_heard_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// How many bytes of white space begin at text[at] in UTF-8: 1, 2 for the
// no-break space (C2 A0), 0 where none does.
constexpr std::size_t heard_space_length(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const auto c = static_cast<unsigned char>(text[at]);
    if (is_ascii_heard_space(c)) return 1;
    if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xA0) {
        return 2;
    }
    return 0;
}

// The same for the white space that ends at text[end - 1].
constexpr std::size_t heard_space_length_before(std::string_view text, std::size_t end) {
    if (end == 0 || end > text.size()) return 0;
    if (is_ascii_heard_space(static_cast<unsigned char>(text[end - 1]))) return 1;
    if (end >= 2 && static_cast<unsigned char>(text[end - 1]) == 0xA0 &&
        static_cast<unsigned char>(text[end - 2]) == 0xC2) {
        return 2;
    }
    return 0;
}

}  // namespace util
