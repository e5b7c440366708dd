// The marker scan of the HTML route: does a paragraph open or close a
// marked section, or hold the trigger, and what of it is heard?
//
// Most paragraphs hold neither and are passed over after one look at their
// text outside tags. The others are read as a listener hears them
// (hear_html): markers are found there in any of their forms, and cut out
// of the paragraph wherever its tags split them; the text before a start
// marker and after an end marker is left with its tags only.
#include <algorithm>

#include "rewrite/byte_search.h"
#include "rewrite/case_fold.h"
#include "rewrite/heard_text.h"
#include "rewrite/marker_scan.h"
#include "rewrite/markers.h"
#include "rewrite/markup_end.h"
#include "rewrite/plain_text.h"
#include "rewrite/typographic_map.h"
#include "rewrite/typography.h"
#include "util/html_references.h"
#include "util/utf8.h"

namespace rewrite {

namespace {

std::string anchor_of(std::string_view folded) {
    std::size_t best = 0, best_size = 0;
    for (std::size_t i = 0; i < folded.size();) {
        std::size_t end = i;
        while (end < folded.size() && !made_by_hearing(static_cast<unsigned char>(folded[end])))
            ++end;
        if (end - i > best_size) best = i, best_size = end - i;
        i = end + 1;
    }
    return std::string(folded.substr(best, best_size));
}

// What every marker holds, written as it stands in a page: the longest
// stretch of the anchor word that hearing the page can neither make nor
// break ("rsiv": an "e" may be the page's "é").
const CaselessNeedle& marker_anchor() {
    static const CaselessNeedle anchor(anchor_of(marker_anchor_word));
    return anchor;
}

bool holds(std::string_view text, const CaselessNeedle& needle) {
    return needle.find_in(text) < text.size();
}

// Whether the paragraph may hold a marker or the trigger, from its text
// outside tags as it stands. A marker's "<" can only stand there as a
// reference ("&lt;", "&#60;"), since a "<" of its own would begin a tag; a writer
// types the word in plain letters, so the markers' anchor is looked for as
// it is. The trigger may hold letters a page writes as references, so a
// text with a reference is always looked at.
bool may_find_anything(const MarkerSearch& search, std::string_view tag_free,
                       const ReferenceLook& look) {
    if (search.markers && look.may_bracket && holds(tag_free, marker_anchor())) return true;
    if (search.folded_trigger.empty()) return false;
    if (search.trigger_anchor.empty() || look.any) return true;
    return holds(tag_free, search.trigger_anchor);
}

// The text outside tags of `text`, when the caller has not got it.
void tag_free_of(std::string_view text, std::string& out) {
    out.clear();
    split_markup(
        text, [&](std::string_view piece) { out.append(piece); }, [](std::string_view) {});
}

// The paragraph again, piece by piece: heard pieces whole, the others with
// their tags only (and, outside a section, their line breaks).
void rebuild(std::string_view source, const Sections& sections, std::string& out) {
    out.clear();
    for (const SourcePiece& piece : sections.pieces) {
        const std::string_view part = source.substr(piece.begin, piece.end - piece.begin);
        if (piece.kind == Piece::heard) {
            out.append(part);
            continue;
        }
        split_markup(
            part,
            [&](std::string_view text) {
                if (piece.kind == Piece::silent) keep_line_breaks(text, out);
            },
            [&](std::string_view markup) { out.append(markup); });
    }
}

}  // namespace

std::string heard_trigger(std::string_view trigger) {
    std::string heard;
    for (std::size_t i = 0; i < trigger.size();) {
        // The trigger is typed, not written as a page: only its characters
        // are read, no references.
        // A byte that begins no character stays as it is.
        const util::Utf8Character c = util::decode_utf8_at(trigger, i);
        const std::size_t n = c.valid ? c.length : 1;
        if (const TypographicRow* row = c.valid ? typographic_row(c.code_point) : nullptr) {
            heard += row->heard;
        } else {
            heard.append(trigger.substr(i, n));
        }
        i += n;
    }
    collapse_white_space(heard);
    return heard;
}

MarkerSearch marker_search(const RewriteOptions& options) {
    MarkerSearch search{options.use_markers, fold_case(heard_trigger(options.trigger)),
                        CaselessNeedle("")};
    e_for_e_acute(search.folded_trigger);
    search.trigger_anchor = CaselessNeedle(anchor_of(search.folded_trigger));
    return search;
}

bool scan_for_markers(const MarkerSearch& search, RewriteState& rs, const std::string* tag_free) {
    rs.keep_paragraph = rs.in_section;
    if (rs.paragraph_text.empty()) return false;
    if (!tag_free || !rs.references_known) {
        if (!tag_free) {
            tag_free_of(rs.paragraph_text, rs.tag_free_text);
            tag_free = &rs.tag_free_text;
        }
        rs.references = look_at_references(*tag_free);
    }
    if (!may_find_anything(search, *tag_free, rs.references)) return false;
    hear_html(rs.paragraph_text, rs.heard);
    std::vector<MarkerMatch> markers;
    if (search.markers) markers = find_markers(rs.heard.text);
    bool trigger = false;
    if (!search.folded_trigger.empty()) {
        std::string folded = fold_case(rs.heard.text);
        e_for_e_acute(folded);
        trigger = folded.find(search.folded_trigger) != std::string::npos;
    }
    if (markers.empty() && !trigger) return false;
    rs.found_text = rs.heard.text;
    const Sections sections =
        cut_at_markers(rs.heard, markers, rs.in_section, rs.paragraph_text.size(), trigger);
    if (!markers.empty()) {
        rebuild(rs.paragraph_text, sections, rs.cut_text);
        rs.paragraph_text.swap(rs.cut_text);
        rs.references.may_map = true;
        rs.opened_by_start = sections.opened_by_start;
    }
    // A trigger opens a section that a start marker did not; one that comes
    // inside a section a start marker opened leaves it so.
    if (trigger && (!markers.empty() || !rs.in_section)) rs.opened_by_start = false;
    rs.in_section = sections.in_section;
    rs.keep_paragraph = sections.in_section || sections.heard;
    return true;
}

}  // namespace rewrite
