// Second pass of the HTML rewrite: the paragraph filter.
//
// The head goes out as it is. A paragraph element (a paragraph, a heading or
// a list item, the innermost where they nest) goes out only when some of it
// lies inside a marked section; so does the text of the material between
// elements (lists, tables), of which only the tags and line breaks stand
// outside sections. Only the element being looked at, or the material
// inside a section, is held in memory: the head and the material outside
// sections stream through the tag reader.
#include <algorithm>
#include <array>
#include <limits>

#include "rewrite/lexicon.h"
#include "rewrite/marker_scan.h"
#include "rewrite/markers.h"
#include "rewrite/markup_end.h"
#include "rewrite/paragraph_filter.h"
#include "rewrite/paragraph_hash.h"
#include "rewrite/tag_reader.h"
#include "rewrite/typography.h"
#include "util/sequence_diff.h"
#include "util/text.h"

namespace rewrite {

namespace {

// The name lists the pass reads to, split once for the whole run.
struct PassTags {
    std::array<TagNames, 4> head{TagNames("html"), TagNames("head"), TagNames("/head"),
                                 TagNames("body")};
    TagNames paragraph{"h1|h2|h3|h4|h5|h6|p|li"};
    TagNames paragraph_end{"/p"};
    TagNames heading_end{"/h1|/h2|/h3|/h4|/h5|/h6"};
    // A list item ends at its closing tag, unless an element that is a
    // paragraph too begins inside it first.
    TagNames item_end{"/li|h1|h2|h3|h4|h5|h6|p|li"};
};

// Made before the program starts: the pass asks for them a few times at
// each paragraph.
const PassTags pass_tag_names;

const PassTags& pass_tags() { return pass_tag_names; }

// The names of the list that ends the element that `open_tag` opens.
const TagNames& end_of(std::string_view open_tag) {
    const PassTags& tags = pass_tags();
    if (open_tag[0] == 'p') return tags.paragraph_end;
    if (open_tag[0] == 'l') return tags.item_end;
    return tags.heading_end;
}

void write_tag(WriterSlot& out, std::string_view content) {
    out.write_byte('<');
    out.write(content);
    out.write_byte('>');
}

// Everything up to and including the opening body tag; the whole file when
// the html, head, /head and body tags are not there in this order.
void copy_head(ReaderSlot& in, WriterSlot& out, RewriteState& rs) {
    for (const TagNames& names : pass_tags().head) {
        read_to_tag(in, rs, names, &out);
        out.write(rs.paragraph_text);
        if (!rs.tag_content.empty()) write_tag(out, rs.tag_content);
    }
}

// Hands `put` the pieces of `text` with each "--" (left to right, no
// overlaps) as "&mdash;"; returns how many there were.
template <typename Put>
std::int64_t replace_dashes(std::string_view text, Put put) {
    std::int64_t count = 0;
    std::size_t from = 0;
    for (std::size_t at = text.find("--"); at != std::string_view::npos;
         at = text.find("--", from)) {
        put(text.substr(from, at - from));
        put("&mdash;");
        from = at + 2;
        ++count;
    }
    put(text.substr(from));
    return count;
}

// Text that is kept, as the listener will hear it: with "--" as "&mdash;"
// when asked for, then through the lexicon, which sees the text as it is
// read aloud.
void write_kept(WriterSlot& out, const RewriteOptions& options, RewriteState& rs, std::string& text,
                bool may_map = true, bool anchors = true) {
    if (map_kept_text(text, rs.cut_text, may_map, anchors, options.keep_accent)) {
        text.swap(rs.cut_text);
    }
    if (!options.lexicon) {
        if (!options.emdash) return out.write(text);
        rs.dash_count += replace_dashes(text, [&](std::string_view piece) { out.write(piece); });
        return;
    }
    if (options.emdash && text.find("--") != std::string::npos) {
        std::string& dashed = rs.dashed_text;
        dashed.clear();
        rs.dash_count += replace_dashes(text, [&](std::string_view piece) { dashed += piece; });
        text.swap(dashed);
    }
    rs.lexicon_replacements += options.lexicon->write(text, TextForm::html, out);
}

void write_paragraph(WriterSlot& out, const RewriteOptions& options, RewriteState& rs) {
    write_tag(out, rs.open_tag);
    if (!options.keephash && is_hash_break(rs.tag_free_text)) {
        write_hash_break(rs.paragraph_text, rs.cut_text);
        rs.paragraph_text.swap(rs.cut_text);
    }
    write_kept(out, options, rs, rs.paragraph_text, rs.references.may_map, rs.hash_in_tags);
    write_tag(out, rs.tag_content);
}

// The material up to the next paragraph element (the rest of the file at its
// end): inside a section it is kept like a paragraph's text; outside, only
// its tags and line breaks go out.
void copy_between(ReaderSlot& in, WriterSlot& out, const RewriteOptions& options,
                  RewriteState& rs) {
    const TagNames& paragraph = pass_tags().paragraph;
    if (!rs.in_section || options.changed_since) {
        read_tags_to_tag(in, rs, paragraph, out);
        return out.write(rs.paragraph_text);
    }
    read_to_tag(in, rs, paragraph);
    write_kept(out, options, rs, rs.paragraph_text);
}

// Material held in memory: kept inside a section, else its tags and line
// breaks only.
void write_material(WriterSlot& out, const RewriteOptions& options, RewriteState& rs,
                    std::string& text) {
    if (rs.in_section && !options.changed_since) return write_kept(out, options, rs, text);
    std::string& kept = rs.cut_text;
    kept.clear();
    split_markup(
        text, [&](std::string_view piece) { keep_line_breaks(piece, kept); },
        [&](std::string_view markup) { kept.append(markup); });
    out.write(kept);
}

// Reads the element that `open_tag` opens up to its closing tag. A list item
// that holds another paragraph element is no paragraph: its opening tag and
// its text up to the inner one are material, and the inner one is read
// instead. False when the file ended right after an opening tag.
bool read_element(ReaderSlot& in, WriterSlot& out, const RewriteOptions& options,
                  RewriteState& rs) {
    for (;;) {
        read_to_tag(in, rs, end_of(rs.open_tag), nullptr, &rs.tag_free_text);
        if (rs.open_tag[0] != 'l' || rs.tag_content.empty() || rs.tag_content[0] == '/') {
            return true;
        }
        rs.cut_text.clear();
        rs.cut_text += '<';
        rs.cut_text += rs.open_tag;
        rs.cut_text += '>';
        rs.cut_text += rs.paragraph_text;
        std::string material;
        material.swap(rs.cut_text);
        write_material(out, options, rs, material);
        rs.open_tag.swap(rs.tag_content);
        if (in.at_end()) return false;
    }
}

// A paragraph of the section is written; with -changed, where it went and
// what it counted are noted, and one with nothing to hear is not written,
// since what is left out at the end is at least that.
void write_section_paragraph(WriterSlot& out, const RewriteOptions& options, RewriteState& rs,
                             bool marker_found) {
    // A paragraph that held a marker is heard without it.
    const std::uint64_t hash = marker_found ? paragraph_hash_outside_tags(rs.paragraph_text)
                                            : paragraph_hash(rs.tag_free_text);
    // A paragraph of white space alone ("&nbsp;") is no paragraph to hear,
    // to -changed and to -check's counts alike.
    const bool heard = hash != empty_paragraph_hash() &&
                       !is_heard_blank(marker_found ? rs.paragraph_text : rs.tag_free_text);
    if (heard) rs.section_paragraphs.push_back(hash);
    if (!options.changed_since) {
        rs.text_kept = true;
        return write_paragraph(out, options, rs);
    }
    if (!heard) return;
    const std::uint64_t start = out.written();
    const std::int64_t dashes = rs.dash_count, replacements = rs.lexicon_replacements;
    write_paragraph(out, options, rs);
    rs.written.push_back({start, out.written()});
    rs.headings.push_back(rs.open_tag[0] == 'h');
    if (rs.dash_count != dashes || rs.lexicon_replacements != replacements) {
        rs.counted.push_back({rs.written.size() - 1, rs.dash_count - dashes,
                              rs.lexicon_replacements - replacements});
    }
}

// -changed, after the pass: the paragraphs heard at the last reading are
// left out, with what they counted.
void leave_out_heard(const LastReading& heard, RewriteState& rs) {
    std::vector<bool> keep;
    rs.paragraphs_changed = static_cast<std::int64_t>(
        paragraphs_to_keep(heard.paragraphs, rs.section_paragraphs, rs.headings, keep));
    for (const RewriteState::Counted& c : rs.counted) {
        if (keep[c.paragraph]) continue;
        rs.dash_count -= c.dashes;
        rs.lexicon_replacements -= c.lexicon_replacements;
    }
    for (std::size_t i = 0; i < rs.written.size(); ++i) {
        const RewriteState::Written& w = rs.written[i];
        if (keep[i]) {
            rs.text_kept = true;
        } else if (!rs.left_out.empty() && rs.left_out.back().second == w.start) {
            rs.left_out.back().second = w.end;
        } else {
            rs.left_out.emplace_back(w.start, w.end);
        }
    }
    rs.written = {};
    rs.headings = {};
    rs.counted = {};
}

}  // namespace

std::size_t paragraphs_to_keep(const std::vector<std::uint64_t>& heard,
                               const std::vector<std::uint64_t>& now,
                               const std::vector<bool>& headings, std::vector<bool>& keep) {
    const std::vector<std::ptrdiff_t> partner = util::partners_in_before(heard, now);
    keep.assign(now.size(), false);
    std::size_t changed = 0;
    std::ptrdiff_t heading = -1;  // the last heading so far
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (headings[i]) heading = static_cast<std::ptrdiff_t>(i);
        if (partner[i] >= 0) continue;
        keep[i] = true;
        ++changed;
        if (heading >= 0) keep[static_cast<std::size_t>(heading)] = true;
    }
    return changed;
}

void filter_paragraphs(ReaderSlot& in, WriterSlot& out, const RewriteOptions& options,
                       RewriteState& rs, util::Reporter& report) {
    const MarkerSearch search = marker_search(options);
    // Nothing needs the running copy of what was read: the head and the
    // material outside sections are written as they are read.
    rs.pending_text.clear();
    rs.keep_pending = false;
    // Room for the hashes of a long manuscript's paragraphs, taken once: the
    // memory is touched only as far as it is used, and growing the list a
    // page at a time would copy it over and over. With -changed, the last
    // reading tells about how many paragraphs there are.
    std::size_t expected = std::size_t{1} << 20;
    if (options.changed_since) {
        expected = std::max(expected, options.changed_since->paragraphs.size() * 9 / 8 + 64);
        rs.written.reserve(expected);
        rs.headings.reserve(expected);
    }
    rs.section_paragraphs.reserve(expected);
    copy_head(in, out, rs);
    for (;;) {
        copy_between(in, out, options, rs);
        rs.open_tag.swap(rs.tag_content);
        // A file that ends right after an opening tag loses that tag.
        if (in.at_end() || !read_element(in, out, options, rs)) break;
        const bool found = scan_for_markers(search, rs, &rs.tag_free_text);
        if (found) {
            ++rs.markers_found;
            report.say(u"...found " + util::from_utf8(rs.found_text));
        }
        if (options.on_paragraph) {
            options.on_paragraph({rs.open_tag, rs.paragraph_text, found, rs.found_text,
                                  rs.in_section, rs.keep_paragraph});
        }
        if (rs.keep_paragraph) write_section_paragraph(out, options, rs, found);
    }
    if (rs.in_section && rs.opened_by_start) report.say(unended_section_line());
    if (options.changed_since) leave_out_heard(*options.changed_since, rs);
}

void leave_out(ReaderSlot& in, WriterSlot& out,
               const std::vector<std::pair<std::uint64_t, std::uint64_t>>& stretches) {
    // What -changed keeps of a long page is often a few bytes here and
    // there: the stretches left out are passed over unread.
    std::uint64_t at = 0;
    auto next = stretches.begin();
    for (;;) {
        while (next != stretches.end() && next->second <= at) ++next;
        if (next != stretches.end() && at >= next->first) {
            in.skip_far(next->second - at);
            at = next->second;
            continue;
        }
        const std::uint64_t until =
            next == stretches.end() ? std::numeric_limits<std::uint64_t>::max() : next->first;
        const std::string_view block = in.buffered_some(
            static_cast<std::size_t>(std::min<std::uint64_t>(until - at, slot_block_size)));
        if (block.empty()) break;
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), until - at));
        out.write(block.substr(0, take));
        in.skip(take);
        at += take;
    }
}

std::u16string unended_section_line() {
    return u"...no " + util::from_utf8(canonical_marker(Marker::end)) + u" after " +
           util::from_utf8(canonical_marker(Marker::start)) + u": reading to the end";
}

}  // namespace rewrite
