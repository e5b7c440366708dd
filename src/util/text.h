// Text helpers shared by every layer: UTF-8 / UTF-16 conversion, plain
// replacement, integers and dates. Pure functions, no platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace util {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string to_utf8(std::u16string_view text);
// Appends code point `c` to `out` in UTF-8.
void append_utf8(char32_t c, std::string& out);
// UTF-8 to UTF-16; each byte of what is no character (util/utf8.h) becomes
// a U+FFFD of its own.
std::u16string from_utf8(std::string_view bytes);
// Appends a code point (up to U+10FFFF) in UTF-16, as a pair of surrogates
// beyond U+FFFF.
void append_utf16(std::u16string& out, std::uint32_t code_point);
// ASCII text literal to UTF-16, for fixed texts in the code.
std::u16string u(std::string_view ascii);

// Replaces every occurrence of `from`, scanning from the left without
// overlaps; the inserted text is not searched again.
std::u16string replace_all(std::u16string_view text, std::u16string_view from,
                           std::u16string_view to);
std::string replace_all_bytes(std::string_view text, std::string_view from, std::string_view to);

// Everything up to and including the last "\" or "/"; empty when none.
std::u16string folder_part(std::u16string_view path);

// Leading blanks, an optional sign, then decimal digits, or "$" and hex
// digits, or "%" and binary digits. 0 when there are no digits.
// Values beyond 64 bits wrap.
std::int64_t text_to_integer(std::u16string_view text);

// Decimal digits of a number.
std::u16string decimal(std::int64_t value);

// Broken-down form of a count of seconds since 1970-01-01 00:00:00,
// read without any time-zone shift. Works for any 64-bit count.
struct DateTime {
    std::int64_t year;
    int month, day, hour, minute, second;
};
DateTime split_seconds(std::int64_t seconds);
// The inverse of split_seconds.
std::int64_t join_seconds(const DateTime& when);

// "%" followed by yyyy, yy, mm, dd, hh, ii or ss (any letter case) becomes
// that field, two-digit fields zero-padded; everything else is copied.
std::u16string format_date(std::u16string_view pattern, std::int64_t seconds);

}  // namespace util
