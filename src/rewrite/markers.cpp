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

#include "rewrite/byte_search.h"
#include "rewrite/case_fold.h"
#include "rewrite/html_passes.h"
#include "rewrite/plain_text.h"
#include "util/text.h"

namespace rewrite {

namespace {

using Markers = std::array<std::string_view, 4>;

// The markers as they are searched for: lower case, so already folded.
constexpr Markers start_markers{"< immersive >", "<< immersive >>", "<immersive>", "<<immersive>>"};
constexpr Markers end_markers{"< endimmersive >", "<< endimmersive >>", "<endimmersive>",
                              "<<endimmersive>>"};
// Each two-bracket form holds the one-bracket form of the same spacing, so
// the two-bracket forms go first.
constexpr Markers escaped_start_markers{"&lt;&lt; immersive &gt;&gt;", "&lt;&lt;immersive&gt;&gt;",
                                        "&lt; immersive &gt;", "&lt;immersive&gt;"};
constexpr Markers escaped_end_markers{"&lt;&lt; endimmersive &gt;&gt;",
                                      "&lt;&lt;endimmersive&gt;&gt;", "&lt; endimmersive &gt;",
                                      "&lt;endimmersive&gt;"};

std::size_t longest_marker() {
    std::size_t longest = 0;
    for (auto list : {start_markers, end_markers}) {
        for (std::string_view m : list) longest = std::max(longest, m.size());
    }
    return longest;
}

// From just after a tag's "<" to just after its ">" (not one inside double
// quotes), or to the end of the text.
std::size_t skip_tag(std::string_view text, std::size_t i) {
    bool quoted = false;
    for (; i < text.size(); ++i) {
        i = quoted ? find_either(text, i, '"', '"') : find_either(text, i, '"', '>');
        if (i == text.size()) break;
        if (text[i] == '>') return i + 1;
        quoted = !quoted;
    }
    return i;
}

bool contains_any(PlainText& plain, const Markers& markers) {
    return std::any_of(markers.begin(), markers.end(),
                       [&](std::string_view m) { return plain.contains(m); });
}

void remove_all(std::string& text, const Markers& markers) {
    for (std::string_view m : markers) text = util::replace_all_bytes(text, m, "");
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
    if (markers && contains_any(plain, start_markers)) {
        rs.in_section = true;
        rs.found_text = plain.text();
        remove_all(rs.paragraph_text, escaped_start_markers);
        found = true;
    }
    if (markers && contains_any(plain, end_markers)) {
        rs.in_section = false;
        rs.found_text = plain.text();
        remove_all(rs.paragraph_text, escaped_end_markers);
        found = true;
    }
    if (trigger && plain.contains(search.folded_trigger)) {
        rs.in_section = true;
        rs.found_text = plain.text();
        found = true;
    }
    return found;
}

}  // namespace

MarkerSearch marker_search(const RewriteOptions& options) {
    return {options.use_markers, fold_case(options.trigger)};
}

bool scan_for_markers(const MarkerSearch& search, RewriteState& rs) {
    if (rs.paragraph_text.empty()) return false;
    PlainText plain(rs.plain_text,
                    std::max(search.folded_trigger.size(), search.markers ? longest_marker() : 0));
    // A test that finds something changes paragraph_text, and the walk ends
    // right there, so the positions below always refer to the unchanged text.
    const std::string& text = rs.paragraph_text;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t open = text.find('<', i);
        if (open == std::string::npos) {
            plain.append(std::string_view(text).substr(i));
            return run_test(plain, search, rs);
        }
        plain.append(std::string_view(text).substr(i, open - i));
        if (run_test(plain, search, rs)) return true;
        i = skip_tag(text, open + 1);
    }
    return false;
}

}  // namespace rewrite
