// The plain text of a paragraph, as the marker scan sees it: entities
// decoded, case folded for the "contains, ignoring case" searches.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rewrite {

// Lower-cases UTF-8 bytes without a locale, the same on every platform:
// ASCII, Latin-1, Latin Extended-A and the Latin Extended Additional block,
// Greek, Cyrillic, Armenian, Georgian, Roman numerals, circled and fullwidth
// Latin letters. Every mapping keeps the UTF-8 length of the character, so
// the folded text lines up byte for byte with the original. Bytes that do
// not form a two- or three-byte sequence (stray bytes, four-byte sequences)
// stay as they are.
std::string fold_case(std::string_view bytes);
char32_t fold_code_point(char32_t c);

// One round of entity decoding: "&nbsp;", "&lt;", "&gt;", "&amp;", "&quot;",
// "&apos;", "&rsquo;", "&#39;", in this order, each replaced everywhere.
std::string decode_entities(std::string_view text);
// Where the first of those entities begins in `text`; text.size() if none.
std::size_t first_entity(std::string_view text);

// The growing plain text of one paragraph. The marker scan decodes the whole
// text again at every test, so "&amp;lt;" becomes "&lt;" at one test and "<"
// at the next, and an entity may be completed by characters appended later.
// Doing that literally costs the whole text at every tag; this keeps the
// same result while touching only the part that can change:
//  - the prefix [0, stable) holds no entity, and an entity reaching past it
//    would have to start at an "&" in its last six bytes, so decoding the
//    whole text equals decoding from that "&" (or from `stable`) on;
//  - a search that found nothing before can only find something new where
//    the text changed, so it looks at the changed part and a needle's
//    length before it.
class PlainText {
public:
    // `longest_needle`: the longest folded text that contains() will get.
    explicit PlainText(std::size_t longest_needle) : longest_(longest_needle) {}

    void append(std::string_view chars) { text_.append(chars); }
    // Decodes the whole text once more, as if from scratch.
    void decode_again();
    // Whether the folded text contains `folded_needle` (non-empty). Valid
    // only when the search before the last decode_again() found nothing.
    bool contains(std::string_view folded_needle) const;
    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::size_t stable_ = 0;
    std::size_t changed_ = 0;
    std::size_t longest_;
    std::size_t folded_from_ = 0;
    std::string folded_;  // fold_case of text_ from folded_from_ on
};

}  // namespace rewrite
