// Reading and writing UTF-8 one character at a time: the one rule by which
// every reader of the program's bytes tells a character from bytes that are
// none. Pure functions, no platform.
#pragma once

#include <cstddef>
#include <string_view>

namespace util {

// What the bytes at one place of a text are. A character of UTF-8 is
// `valid`, with its code point and its length. Anything else is not: a
// continuation byte where a character should begin, C0, C1 and F5 to FF, an
// overlong form, a surrogate, a code point beyond U+10FFFF, a lead byte whose
// continuation bytes are missing or cut off by the end. Its code point is
// then U+FFFD and its length the bytes that a browser shows as that one
// U+FFFD: the lead byte and the continuation bytes that may still follow
// it, so at least one. Where a caller keeps each bad byte as it is, or
// shows each as U+FFFD, it takes one byte and reads on from the next.
struct Utf8Character {
    char32_t code_point = 0;
    std::size_t length = 0;
    bool valid = false;
};

// The character whose bytes begin at text[at] (at < text.size()).
constexpr Utf8Character decode_utf8_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};
    if (lead < 0xC2 || lead > 0xF4) return {0xFFFD, 1, false};
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The bounds of the second byte keep out overlong forms, surrogates and
    // code points beyond U+10FFFF; the others are any continuation byte.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    char32_t value = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return {0xFFFD, i, false};
        const unsigned char next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return {0xFFFD, i, false};
        }
        value = value << 6 | (next & 0x3Fu);
    }
    return {value, length, true};
}

// Writes code point `c` (up to U+10FFFF) to out[0..3] in UTF-8; returns how
// many bytes it took.
constexpr std::size_t encode_utf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    const std::size_t length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    constexpr unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (std::size_t i = length - 1; i > 0; --i, c >>= 6) {
        out[i] = static_cast<char>(0x80 | (c & 0x3F));
    }
    out[0] = static_cast<char>(lead[length] | c);
    return length;
}

}  // namespace util
