// HTML character references as a browser decodes them in the text of a page.
// Pure functions, no platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace util {

// The code point of a named reference (without "&" and ";"), or 0 when the
// name is not one of HTML's or stands for two characters. Letter case
// counts. One table serves every reader of references: the page's title,
// the marker scan, the trigger, the typographic map and the lexicon.
std::uint32_t named_reference(std::string_view name);

// True for the names that a browser also takes without their ";" ("&amp",
// "&eacute"): those of Latin-1 and AMP, COPY, GT, LT, QUOT, REG, amp, gt,
// lt, quot, as HTML lists them.
bool works_without_semicolon(std::string_view name);

// The character a browser shows for "&#<number>;": U+FFFD for 0, for
// surrogates and beyond U+10FFFF, the Windows-1252 character for 0x80 to
// 0x9F (old pages wrote "&#150;" for an en dash), else the number itself.
std::uint32_t numeric_reference(std::uint64_t number);

// A character reference that begins at text[at] (an "&"), read as a browser
// reads one in the text of a page: "&name;", a name that works without its
// ";", "&#digits;" or "&#xhex;" (the ";" may be missing there too). Its
// length is 0 when none begins there; one named reference may stand for two
// characters.
struct Reference {
    std::size_t length = 0;
    char32_t first = 0;
    char32_t second = 0;  // 0 when there is one character
};
Reference reference_at(std::string_view text, std::size_t at);

// The names that stand for `c` alone ("rsquo" and "CloseCurlyQuote" for
// U+2019).
std::vector<std::string_view> names_of(char32_t c);

// `text` with every character reference decoded, in UTF-8. Bytes that are
// no UTF-8 stay as they are.
std::string decode_references(std::string_view text);

// The same in UTF-16, as a browser shows the text of a page that is UTF-8:
// what is no character of UTF-8 is one U+FFFD for as many bytes as
// util/utf8.h says (a sequence cut short shows as one).
std::u16string decode_references_utf16(std::string_view text);

}  // namespace util
