// The marker grammar: where a text holds a marker, or something a writer
// meant as one.
//
// The search anchors on the last word every marker word ends with
// ("immersive"), found without regard to case, and reads outwards from it:
// the rest of the word before it, then the brackets on each side. Near
// misses of spelling are anchored on the brackets instead, and only looked
// for when asked.
#include "rewrite/markers.h"

#include "util/edit_distance.h"
#include "util/white_space.h"

#include <algorithm>
#include <array>

#include "rewrite/byte_search.h"

namespace rewrite {

namespace {

// The brackets of a marker: the first pair of the table.
constexpr char opening_bracket = static_cast<char>(marker_brackets[0].opens);
constexpr char closing_bracket = static_cast<char>(marker_brackets[0].closes);
static_assert(marker_brackets[0].opens < 0x80 && marker_brackets[0].closes < 0x80,
              "the grammar reads a marker's brackets as single bytes");

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_letter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// White space between the parts of a marker: the heard text's.
std::size_t space_at(std::string_view text, std::size_t i) {
    return util::heard_space_length(text, i);
}
std::size_t space_before(std::string_view text, std::size_t end) {
    return util::heard_space_length_before(text, end);
}
std::size_t skip_space(std::string_view text, std::size_t i) {
    while (i < text.size()) {
        const std::size_t n = space_at(text, i);
        if (n == 0) break;
        i += n;
    }
    return i;
}
std::size_t skip_space_back(std::string_view text, std::size_t end) {
    for (std::size_t n = space_before(text, end); n > 0; n = space_before(text, end)) end -= n;
    return end;
}

// The parts of each marker word before the anchor word, lower case, split
// at its spaces.
constexpr std::string_view anchor_word = marker_anchor_word;

struct WordParts {
    std::array<std::string_view, 4> parts{};  // before the anchor, in order
    std::size_t count = 0;
};

WordParts parts_before_anchor(std::string_view word) {
    WordParts w;
    std::string_view head = word.substr(0, word.size() - anchor_word.size());
    while (!head.empty()) {
        const std::size_t space = head.find(' ');
        const std::string_view part = head.substr(0, space);
        if (!part.empty()) w.parts[w.count++] = part;
        if (space == std::string_view::npos) break;
        head.remove_prefix(space + 1);
    }
    return w;
}

bool equals_ignoring_case(std::string_view text, std::size_t at, std::string_view lower) {
    if (at + lower.size() > text.size()) return false;
    for (std::size_t k = 0; k < lower.size(); ++k) {
        if (ascii_lower(text[at + k]) != lower[k]) return false;
    }
    return true;
}

// Where the marker word that ends with the anchor at `at` begins, and which
// marker it is; the longest word wins ("end immersive" over "immersive").
// false when a letter stands right before it: part of another word.
bool word_before_anchor(std::string_view text, std::size_t at, std::size_t& begin, Marker& marker) {
    bool found = false;
    std::size_t best = at + 1;
    for (const MarkerWord& row : marker_words) {
        const WordParts w = parts_before_anchor(row.word);
        std::size_t start = at;
        bool fits = true;
        for (std::size_t p = w.count; p-- > 0 && fits;) {
            const std::size_t end = skip_space_back(text, start);
            const std::string_view part = w.parts[p];
            fits = end >= part.size() && equals_ignoring_case(text, end - part.size(), part);
            if (fits) start = end - part.size();
        }
        if (!fits || (start > 0 && is_letter(text[start - 1]))) continue;
        if (!found || start < best) best = start, marker = row.marker, found = true;
    }
    begin = best;
    return found;
}

// How many `bracket`s stand before `end` (after `begin`, with white space
// between them), and where the first of them is.
std::size_t brackets_before(std::string_view text, std::size_t end, char bracket,
                            std::size_t& first) {
    std::size_t count = 0;
    first = end;
    for (std::size_t at = skip_space_back(text, end); at > 0 && text[at - 1] == bracket;
         at = skip_space_back(text, at - 1)) {
        ++count;
        first = at - 1;
    }
    return count;
}

std::size_t brackets_after(std::string_view text, std::size_t begin, char bracket,
                           std::size_t& past) {
    std::size_t count = 0;
    past = begin;
    for (std::size_t at = skip_space(text, begin); at < text.size() && text[at] == bracket;
         at = skip_space(text, at + 1)) {
        ++count;
        past = at + 1;
    }
    return count;
}

MarkerClass class_of(Marker marker) {
    return marker == Marker::start ? MarkerClass::start : MarkerClass::end;
}

// The marker, or near miss, around the anchor word at `at`.
MarkerMatch match_at(std::string_view text, std::size_t at) {
    MarkerMatch m;
    const std::size_t after = at + anchor_word.size();
    if (after < text.size() && is_letter(text[after])) return m;
    std::size_t word_begin = 0;
    Marker marker = Marker::start;
    if (!word_before_anchor(text, at, word_begin, marker)) return m;
    std::size_t first = word_begin, past = after;
    const std::size_t opens = brackets_before(text, word_begin, opening_bracket, first);
    const std::size_t closes = brackets_after(text, after, closing_bracket, past);
    if (opens == 0 && closes == 0) return m;
    m.begin = opens > 0 ? first : word_begin;
    m.end = closes > 0 ? past : after;
    const bool fits = opens >= 1 && opens <= most_marker_brackets && closes >= 1 &&
                      closes <= most_marker_brackets;
    m.kind = fits ? class_of(marker) : MarkerClass::near_miss;
    return m;
}

// Letters and spaces between brackets, one or two typing slips away from a
// marker word, and not a marker word itself.
bool near_word(std::string_view letters) {
    std::string squeezed;
    for (char c : letters) {
        if (!is_letter(c) && c != ' ' && c != '-') return false;
        if (is_letter(c)) squeezed += ascii_lower(c);
    }
    if (squeezed.size() < 4) return false;
    for (const MarkerWord& row : marker_words) {
        std::string word;
        for (char c : row.word) {
            if (c != ' ') word += c;
        }
        if (util::edit_distance(squeezed, word, 2) <= 2) return true;
    }
    return false;
}

// Near misses of spelling: "<<" (or "<"), a few letters, ">>" (or ">").
void spelling_near_misses(std::string_view text, std::vector<MarkerMatch>& found) {
    for (std::size_t at = find_any<opening_bracket>(text, 0); at < text.size();
         at = find_any<opening_bracket>(text, at + 1)) {
        std::size_t past = at;
        const std::size_t opens = brackets_after(text, at, opening_bracket, past);
        const std::size_t close = text.find(closing_bracket, past);
        if (close == std::string_view::npos || close - past > 24) continue;
        const std::string_view inner = text.substr(past, close - past);
        if (inner.find(opening_bracket) != std::string_view::npos || !near_word(inner)) {
            at = past - 1;
            continue;
        }
        std::size_t end = close;
        brackets_after(text, close, closing_bracket, end);
        const bool inside = std::any_of(found.begin(), found.end(), [&](const MarkerMatch& m) {
            return m.begin < end && at < m.end;
        });
        if (!inside && opens > 0) found.push_back({MarkerClass::near_miss, at, end});
        at = end - 1;
    }
    std::sort(found.begin(), found.end(),
              [](const MarkerMatch& a, const MarkerMatch& b) { return a.begin < b.begin; });
}

}  // namespace

std::string_view canonical_marker(Marker marker) {
    static const std::array<std::string, 2> names = [] {
        std::array<std::string, 2> made;
        for (const Marker m : {Marker::start, Marker::end}) {
            std::string& name = made[static_cast<std::size_t>(m)];
            // The first row of the marker is its word as the console says it.
            for (const MarkerWord& w : marker_words) {
                if (w.marker != m || !name.empty()) continue;
                name = std::string(most_marker_brackets, opening_bracket) + " ";
                for (char c : w.word) {
                    if (c != ' ') name += c;
                }
                name += " " + std::string(most_marker_brackets, closing_bracket);
            }
        }
        return made;
    }();
    return names[static_cast<std::size_t>(marker)];
}

CaselessNeedle::CaselessNeedle(std::string_view lower_case) : needle_(lower_case) {
    constexpr std::string_view rarest_first = "zqxjkvbpygfwmucldrhsnioate";
    std::size_t best_rank = rarest_first.size() + 1;
    for (std::size_t i = 0; i < needle_.size(); ++i) {
        const std::size_t rank = std::min(rarest_first.find(needle_[i]), rarest_first.size());
        if (rank < best_rank) key_ = i, best_rank = rank;
    }
}

std::size_t CaselessNeedle::find_in(std::string_view text, std::size_t from) const {
    if (needle_.empty() || from > text.size() || needle_.size() > text.size() - from) {
        return text.size();
    }
    const char lower = needle_[key_], upper = ascii_upper(lower);
    for (std::size_t at = find_either(text, from + key_, lower, upper); at < text.size();
         at = find_either(text, at + 1, lower, upper)) {
        const std::size_t start = at - key_;
        if (start + needle_.size() > text.size()) break;
        if (equals_ignoring_case(text, start, needle_)) return start;
    }
    return text.size();
}

std::vector<MarkerMatch> find_markers(std::string_view text, bool near_misses) {
    std::vector<MarkerMatch> found;
    static const CaselessNeedle anchor(anchor_word);
    std::size_t done = 0;  // no match may begin before this
    for (std::size_t at = anchor.find_in(text); at < text.size();
         at = anchor.find_in(text, at + anchor_word.size())) {
        MarkerMatch m = match_at(text, at);
        if (m.kind == MarkerClass::none || m.begin < done) continue;
        if (m.kind == MarkerClass::near_miss && !near_misses) continue;
        done = m.end;
        found.push_back(m);
    }
    if (near_misses) spelling_near_misses(text, found);
    return found;
}

MarkerClass classify_marker(std::string_view text) {
    const std::size_t begin = skip_space(text, 0);
    const std::size_t end = skip_space_back(text, text.size());
    if (begin >= end) return MarkerClass::none;
    const std::string_view trimmed = text.substr(begin, end - begin);
    const std::vector<MarkerMatch> found = find_markers(trimmed, true);
    if (found.empty()) return MarkerClass::none;
    if (found.size() == 1 && found[0].begin == 0 && found[0].end == trimmed.size()) {
        return found[0].kind;
    }
    // A marker with more around it, or several: something is off.
    return MarkerClass::near_miss;
}

}  // namespace rewrite
