// Marker detection: does a paragraph open or close a marked section, or hold
// the trigger?
//
// The paragraph's characters outside tags are gathered into the plain text,
// which is decoded and searched at every tag and at the paragraph's last
// character; the walk stops at the first search that finds something. The
// searches run on the decoded, tag-free text, so inline tags and "&nbsp;"
// inside a marker do not hide it; removal works on the escaped text exactly
// as it stands. PlainText keeps this linear for long paragraphs with many
// inline tags.
#include <algorithm>
#include <array>
#include <cstring>

#include "rewrite/byte_search.h"
#include "rewrite/case_fold.h"
#include "rewrite/html_passes.h"
#include "rewrite/markers.h"
#include "rewrite/plain_text.h"
#include "util/text.h"

namespace rewrite {

namespace {

using Markers = std::array<std::string, 4>;

// The forms of one word, two-bracket forms first.
MarkerForms forms_of(std::string_view word) {
    const auto spelled = [&](std::string_view open, std::string_view close) {
        const std::string w(word);
        const std::string o(open), c(close);
        return std::array<std::string, 4>{o + o + " " + w + " " + c + c, o + o + w + c + c,
                                          o + " " + w + " " + c, o + w + c};
    };
    MarkerForms forms{spelled("<", ">"), spelled("&lt;", "&gt;"), spelled("\\<", "\\>"), {}};
    forms.canonical = forms.plain[0];
    return forms;
}

const Markers& start_markers() { return marker_forms(Marker::start).plain; }
const Markers& end_markers() { return marker_forms(Marker::end).plain; }
const Markers& escaped_start_markers() { return marker_forms(Marker::start).html_escaped; }
const Markers& escaped_end_markers() { return marker_forms(Marker::end).html_escaped; }

std::size_t longest_marker() {
    std::size_t longest = 0;
    for (const Markers* list : {&start_markers(), &end_markers()}) {
        for (const std::string& m : *list) longest = std::max(longest, m.size());
    }
    return longest;
}

// The stretches of a paragraph's text outside its tags, in order. A tag runs
// from "<" to the first ">" that is not inside double quotes; one cut off by
// the end of the text runs to the end.
class TextStretches {
public:
    explicit TextStretches(std::string_view text) : text_(text) {}

    // The next stretch, and whether a tag follows it; false at the end.
    bool next(std::string_view& stretch, bool& tag_follows) {
        if (at_ >= text_.size()) return false;
        const std::size_t open = find_any<'<'>(text_, at_);
        stretch = text_.substr(at_, open - at_);
        tag_follows = open < text_.size();
        at_ = tag_follows ? tag_end(open + 1) : open;
        return true;
    }

private:
    std::size_t tag_end(std::size_t i) const {
        bool quoted = false;
        for (;; ++i) {
            i = quoted ? find_any<'"'>(text_, i) : find_any<'"', '>'>(text_, i);
            if (i == text_.size()) return i;
            if (text_[i] == '>') return i + 1;
            quoted = !quoted;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

bool contains_any(PlainText& plain, const Markers& markers) {
    return std::any_of(markers.begin(), markers.end(),
                       [&](const std::string& m) { return plain.contains(m); });
}

// The bytes that entity decoding and the collapse of white space write: a
// stretch without them, found in a decoded text, stood there undecoded too,
// byte for byte.
bool made_by_decoding(char c) {
    return c == ' ' || c == '<' || c == '>' || c == '&' || c == '"' || c == '\'';
}

// The longest stretch of `folded` without a byte that decoding makes, and
// without an "e", which may stand for "É" on the page.
std::string anchor_of(std::string_view folded) {
    std::size_t best = 0, best_size = 0;
    for (std::size_t i = 0; i < folded.size();) {
        std::size_t end = i;
        while (end < folded.size() && !made_by_decoding(folded[end]) && folded[end] != 'e') ++end;
        if (end - i > best_size) best = i, best_size = end - i;
        i = end + 1;
    }
    return std::string(folded.substr(best, best_size));
}

// What every marker holds ("rsiv"): the start word's anchor, when the end
// word holds it too; else nothing, and every paragraph is searched.
const std::string& marker_anchor() {
    static const std::string anchor = [] {
        std::string a = anchor_of(start_marker_word);
        return end_marker_word.find(a) != std::string_view::npos ? a : std::string();
    }();
    return anchor;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The byte of `needle` to look for first: its rarest letter in English text,
// so that few places need a closer look.
std::size_t key_index(std::string_view needle) {
    constexpr std::string_view rarest_first = "zqxjkvbpygfwmucldrhsnioate";
    std::size_t best = 0, best_rank = rarest_first.size() + 1;
    for (std::size_t i = 0; i < needle.size(); ++i) {
        const std::size_t rank = std::min(rarest_first.find(needle[i]), rarest_first.size());
        if (rank < best_rank) best = i, best_rank = rank;
    }
    return best;
}

// Where `text` holds `needle` (lower case) at or after `from`, ASCII letters
// compared without case; text.size() when it does not. Linear: each place of
// the key byte is looked at once.
std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view needle,
                                     std::size_t from = 0) {
    if (needle.empty() || from > text.size() || needle.size() > text.size() - from) {
        return text.size();
    }
    const std::size_t key = key_index(needle);
    const char lower = needle[key], upper = ascii_upper(lower);
    for (std::size_t at = find_either(text, from + key, lower, upper); at < text.size();
         at = find_either(text, at + 1, lower, upper)) {
        const std::size_t start = at - key;
        if (start + needle.size() > text.size()) break;
        std::size_t k = 0;
        while (k < needle.size() && ascii_lower(text[start + k]) == needle[k]) ++k;
        if (k == needle.size()) return start;
    }
    return text.size();
}

bool holds_ignoring_ascii_case(std::string_view text, std::string_view needle) {
    return find_ignoring_ascii_case(text, needle) < text.size();
}

// Removes every occurrence of each marker, left to right without overlaps,
// letter case ignored as in the search: Word and Google Docs capitalise the
// first letter of a paragraph, so "&lt;&lt; Immersive &gt;&gt;" is common.
void remove_all(std::string& text, const Markers& markers) {
    for (const std::string& m : markers) {
        std::size_t at = find_ignoring_ascii_case(text, m);
        if (at == text.size()) continue;
        std::size_t write = at;
        while (at < text.size()) {
            const std::size_t from = at + m.size();
            at = find_ignoring_ascii_case(text, m, from);
            std::memmove(text.data() + write, text.data() + from, at - from);
            write += at - from;
        }
        text.resize(write);
    }
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One test: decode the plain text again and look for the markers and the
// trigger. When the same test finds a start and an end marker, the end
// marker wins; the trigger wins over both.
bool run_test(PlainText& plain, const MarkerSearch& search, RewriteState& rs) {
    plain.decode_again();
    // Every marker ends in ">": one look tells whether any can be new.
    bool markers = search.markers && plain.may_find_new(">");
    bool trigger = plain.may_find_new(search.folded_trigger);
    if (!markers && !trigger) return false;
    bool found = false;
    if (markers && contains_any(plain, start_markers())) {
        rs.in_section = true;
        rs.found_text = plain.text();
        remove_all(rs.paragraph_text, escaped_start_markers());
        found = true;
    }
    if (markers && contains_any(plain, end_markers())) {
        rs.in_section = false;
        rs.found_text = plain.text();
        remove_all(rs.paragraph_text, escaped_end_markers());
        found = true;
    }
    if (trigger && plain.contains(search.folded_trigger)) {
        rs.in_section = true;
        rs.found_text = plain.text();
        found = true;
    }
    return found;
}

// Whether some test of the walk below can find anything. Every test looks
// at the tag-free text, decoded, folded, with "e" for "é"; decoding and the
// collapse of white space write only bytes of made_by_decoding, and folding
// maps no other letter onto an ASCII one, so a stretch of a marker ("rsiv")
// or of the trigger without such bytes and without "e", found in a test,
// stands in the tag-free text as it is too, ASCII letters in either case.
// Where it does not, no test finds anything, and the paragraph is left as it
// is. Most paragraphs end here.
bool may_find_anything(const MarkerSearch& search, RewriteState& rs, const std::string* tag_free) {
    if (!tag_free) {
        rs.tag_free_text.clear();
        TextStretches stretches(rs.paragraph_text);
        std::string_view stretch;
        bool tag_follows = false;
        while (stretches.next(stretch, tag_follows)) rs.tag_free_text.append(stretch);
        tag_free = &rs.tag_free_text;
    }
    const std::string& plain = *tag_free;
    if (search.markers) {
        const std::string& held_by_markers = marker_anchor();
        if (held_by_markers.empty() || holds_ignoring_ascii_case(plain, held_by_markers)) {
            return true;
        }
    }
    if (search.folded_trigger.empty()) return false;
    const std::string& anchor = search.trigger_anchor;
    if (anchor.empty()) return true;
    if (is_ascii(anchor)) return holds_ignoring_ascii_case(plain, anchor);
    return fold_case(plain).find(anchor) != std::string::npos;
}

}  // namespace

const MarkerForms& marker_forms(Marker marker) {
    static const MarkerForms start = forms_of(start_marker_word);
    static const MarkerForms end = forms_of(end_marker_word);
    return marker == Marker::start ? start : end;
}

MarkerSearch marker_search(const RewriteOptions& options) {
    // The trigger is compared with the page as the first pass left it, so
    // it goes through the same map: a trigger copied from the document, with
    // its curly quotes, finds its paragraph.
    std::string trigger = normalize_text(options.trigger, options.keephash);
    collapse_white_space(trigger);
    MarkerSearch search{options.use_markers, fold_case(trigger), {}};
    e_for_e_acute(search.folded_trigger);
    search.trigger_anchor = anchor_of(search.folded_trigger);
    return search;
}

bool scan_for_markers(const MarkerSearch& search, RewriteState& rs, const std::string* tag_free) {
    if (rs.paragraph_text.empty() || !may_find_anything(search, rs, tag_free)) return false;
    PlainText plain(rs.plain_text,
                    std::max(search.folded_trigger.size(), search.markers ? longest_marker() : 0));
    // A test that finds something changes paragraph_text, and the walk ends
    // right there, so the stretches always come from the unchanged text.
    TextStretches stretches(rs.paragraph_text);
    std::string_view stretch;
    bool tag_follows = false;
    while (stretches.next(stretch, tag_follows)) {
        plain.append(stretch);
        // Text after the last tag is tested at its last character.
        if (!tag_follows) return run_test(plain, search, rs);
        if (run_test(plain, search, rs)) return true;
    }
    return false;
}

}  // namespace rewrite
