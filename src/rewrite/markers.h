// The markers that open and close a marked section, and the grammar of what
// a writer types for them, in one place for every route and for the check
// that reports near misses.
//
// A marker is a word between angle brackets: one or two "<" before it, one
// or two ">" after it, white space anywhere between them, letters in any
// case. The words are the rows of marker_words below ("end immersive" with
// or without its space). Anything that holds a marker word with a bracket on
// one side only, with three brackets, or a word one or two typing slips
// away from a marker word between brackets, is a near miss: never a marker,
// worth a word to the writer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rewrite {

enum class Marker { start, end };

enum class MarkerClass { none, start, end, near_miss };

// One word a marker may hold. A space in `word` stands for any white space,
// or none.
struct MarkerWord {
    std::string_view word;
    Marker marker;
};
inline constexpr MarkerWord marker_words[] = {
    {"immersive", Marker::start},
    {"end immersive", Marker::end},
};
// At most this many brackets on each side.
inline constexpr std::size_t most_marker_brackets = 2;
// The brackets a writer types, or a word processor's autocorrection makes
// of two of them ("<<" becomes a guillemet): each opening one with its
// closing one. Only the first pair makes a marker; the others make near
// misses, worth a word to the writer.
struct MarkerBracket {
    char16_t opens, closes;
};
inline constexpr MarkerBracket marker_brackets[] = {
    {u'<', u'>'},
    {0x00AB, 0x00BB},  // « »
    {0x2039, 0x203A},  // ‹ ›
};

// The word every marker word ends with ("immersive"): where the search for
// a marker anchors.
inline constexpr std::string_view marker_anchor_word = [] {
    std::string_view common = marker_words[0].word;
    for (const MarkerWord& w : marker_words) {
        std::size_t n = 0;
        while (n < common.size() && n < w.word.size() &&
               common[common.size() - 1 - n] == w.word[w.word.size() - 1 - n]) {
            ++n;
        }
        common = common.substr(common.size() - n);
    }
    return common.substr(common.find_first_not_of(' '));
}();

// "<< immersive >>", "<< endimmersive >>": how the console names a marker,
// made from its row (the most brackets, the word without its spaces).
std::string_view canonical_marker(Marker marker);

// One marker, or near miss, in a text: text[begin, end).
struct MarkerMatch {
    MarkerClass kind = MarkerClass::none;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Every marker in `text` (as it reads: references decoded, escapes gone), in
// order, and with `near_misses` every near miss too. Linear in the text.
std::vector<MarkerMatch> find_markers(std::string_view text, bool near_misses = false);

// What a text is as a whole, such as the text in angle brackets that a
// writer typed: a start or end marker, a near miss, or nothing. White space
// around it counts for nothing.
MarkerClass classify_marker(std::string_view text);

// A text to look for with ASCII letters compared without case, and the
// byte of it looked for first: its rarest letter in English text.
class CaselessNeedle {
public:
    explicit CaselessNeedle(std::string_view lower_case);
    // Where `text` holds the needle at or after `from`; text.size() when it
    // does not.
    std::size_t find_in(std::string_view text, std::size_t from = 0) const;
    bool empty() const { return needle_.empty(); }

private:
    std::string needle_;
    std::size_t key_ = 0;
};

}  // namespace rewrite
