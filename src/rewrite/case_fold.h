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

// In folded text, "é" becomes "e", from `from` on. The typographic map writes
// "é" as "e" but leaves "É", which folds to "é": so that "ÉTÉ" on the page and
// "été" in a trigger still compare equal, the searches that ignore case read
// both as "e". The text gets shorter by one byte for each.
void e_for_e_acute(std::string& folded, std::size_t from = 0);

// A position at or before `pos` where folding can start and line up with
// folding from the start: the nearest byte that is not a continuation byte,
// unless the two before `pos` are both continuation bytes, which makes `pos`
// a start of its own (sequences are at most three bytes long).
std::size_t sequence_start(std::string_view bytes, std::size_t pos);

}  // namespace rewrite
