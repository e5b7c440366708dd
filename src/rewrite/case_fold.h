// Letter case folding for the "contains, ignoring case" searches of the
// marker scan, on UTF-8 bytes and without a locale, so that it works the
// same on every platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rewrite {

// Lower-cases ASCII, Latin-1, Latin Extended-A and the Latin Extended
// Additional block, Greek, Cyrillic, Armenian, Georgian, Roman numerals,
// circled and fullwidth Latin letters. Every mapping keeps the UTF-8 length
// of the character, so the folded text lines up byte for byte with the
// original. Bytes that do not form a two- or three-byte sequence (stray
// bytes, four-byte sequences) stay as they are.
std::string fold_case(std::string_view bytes);
void append_folded(std::string_view bytes, std::string& out);
char32_t fold_code_point(char32_t c);

// Folded text read as the typographic table hears it, from `from` on. The
// text was heard before it was folded, but folding makes characters of its
// own: "É" folds to "é", which is heard as "e", so that "ÉTÉ" on the page and
// "été" in a trigger still compare equal. The text may get shorter.
void e_for_e_acute(std::string& folded, std::size_t from = 0);

}  // namespace rewrite
