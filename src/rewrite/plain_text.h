// The plain text of a paragraph, as the marker scan sees it: entities
// decoded, searched ignoring case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rewrite {

// One round of entity decoding of `text` from `from` on, in place: "&nbsp;",
// "&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&rsquo;", "&#39;", as if
// each were replaced everywhere in this order. So "&amp;quot;" gives a
// double quote in one round, while "&amp;lt;" gives "&lt;".
void decode_entities(std::string& text, std::size_t from = 0);
// Where the first of those entities begins in `text`; text.size() if none.
std::size_t first_entity(std::string_view text);

// Turns each run of white space in `text` from `from` on into one space, in
// place; a run that begins before `from` takes in the one after it. White
// space: space, tab, line feed, carriage return, form feed and the no-break
// space (U+00A0, raw; "&nbsp;" decodes to a space). pandoc breaks its lines
// anywhere, so the same words can stand with a line break or a space.
void collapse_white_space(std::string& text, std::size_t from = 0);

// The growing plain text of one paragraph, with its white space collapsed as
// collapse_white_space does. The marker scan decodes the whole
// text again at every test, so "&amp;lt;" becomes "&lt;" at one test and "<"
// at the next, and an entity may be completed by characters appended later.
// Doing that literally costs the whole text at every tag; this keeps the
// same result while touching only the part that can change:
//  - the prefix [0, stable) holds no entity, and an entity reaching past it
//    would have to start at an "&" in its last six bytes, so decoding the
//    whole text equals decoding from that "&" (or from `stable`) on;
//  - a search that found nothing before can only find something new that
//    ends at most two bytes before the changed part (folding looks at most
//    three bytes ahead), so it looks there and twice a needle's length
//    before (see e_for_e_acute).
class PlainText {
public:
    // Works in `buffer`, which it empties first, so that the memory of one
    // paragraph's text serves the next. `longest_needle`: the longest folded
    // text that contains() will get.
    PlainText(std::string& buffer, std::size_t longest_needle)
        : text_(buffer), longest_(longest_needle) {
        text_.clear();
    }

    void append(std::string_view chars) {
        const std::size_t from = text_.size();
        text_.append(chars);
        collapse_white_space(text_, from);
    }
    // Decodes the whole text once more, as if from scratch.
    void decode_again();
    // Whether the case-folded text contains `folded_needle` (as fold_case
    // leaves it). Valid only when the same search before the last
    // decode_again() found nothing.
    bool contains(std::string_view folded_needle);
    // False when contains(`folded_needle`) is sure to be false, found by one
    // look at the changed part for the needle's last byte. Same condition.
    bool may_find_new(std::string_view folded_needle) const;
    const std::string& text() const { return text_; }

private:
    std::string& text_;
    std::size_t stable_ = 0;
    std::size_t changed_ = 0;
    std::size_t longest_;
    bool folded_ready_ = false;
    std::size_t folded_from_ = 0;
    std::string folded_;  // fold_case and e_for_e_acute of text_ from folded_from_ on
};

}  // namespace rewrite
