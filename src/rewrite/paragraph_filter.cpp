// Second pass of the HTML rewrite: the paragraph filter.
//
// The head and everything between paragraph elements go out as they are;
// a paragraph or heading element goes out only when it lies inside a marked
// section. Only the element being looked at is held in memory: the head and
// the material between elements stream through read_to_tag.
#include <array>

#include "rewrite/html_passes.h"
#include "rewrite/lexicon.h"
#include "util/text.h"

namespace rewrite {

namespace {

constexpr std::array<std::string_view, 4> head_tags{"html", "head", "/head", "body"};
constexpr std::string_view paragraph_tags = "h1|h2|h3|h4|h5|h6|p";
constexpr std::string_view paragraph_end_tags = "/p";
constexpr std::string_view heading_end_tags = "/h1|/h2|/h3|/h4|/h5|/h6";

void write_tag(WriterSlot& out, std::string_view content) {
    out.write_byte('<');
    out.write(content);
    out.write_byte('>');
}

// Everything up to and including the opening body tag; the whole file when
// the html, head, /head and body tags are not there in this order.
void copy_head(ReaderSlot& in, WriterSlot& out, RewriteState& rs) {
    for (std::string_view name : head_tags) {
        read_to_tag(in, rs, name, &out);
        out.write(rs.paragraph_text);
        if (!rs.tag_content.empty()) write_tag(out, rs.tag_content);
    }
}

void write_paragraph(WriterSlot& out, const RewriteOptions& options, RewriteState& rs) {
    if (options.emdash) rs.dash_count += replace_double_dashes(rs.paragraph_text);
    if (options.lexicon) {
        rs.lexicon_replacements +=
            options.lexicon->apply(rs.paragraph_text, TextForm::html, rs.lexicon_spare);
    }
    write_tag(out, rs.open_tag);
    out.write(rs.paragraph_text);
    write_tag(out, rs.tag_content);
}

}  // namespace

std::int64_t replace_double_dashes(std::string& text) {
    std::size_t at = text.find("--");
    if (at == std::string::npos) return 0;
    std::string out;
    std::int64_t count = 0;
    std::size_t from = 0;
    for (; at != std::string::npos; at = text.find("--", from)) {
        out.append(text, from, at - from);
        out += "&mdash;";
        from = at + 2;
        ++count;
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
    return count;
}

void filter_paragraphs(ReaderSlot& in, WriterSlot& out, const RewriteOptions& options,
                       RewriteState& rs, util::Reporter& report) {
    const MarkerSearch search = marker_search(options);
    // Nothing needs the running copy of what was read: the head and the
    // material between elements are written as they are read.
    rs.pending_text.clear();
    rs.keep_pending = false;
    copy_head(in, out, rs);
    for (;;) {
        read_to_tag(in, rs, paragraph_tags, &out);
        out.write(rs.paragraph_text);
        rs.open_tag = rs.tag_content;
        // A file that ends right after an opening tag loses that tag.
        if (in.at_end()) return;
        read_to_tag(in, rs, rs.open_tag[0] == 'p' ? paragraph_end_tags : heading_end_tags);
        if (scan_for_markers(search, rs)) {
            ++rs.markers_found;
            report.say(u"...found " + util::from_utf8(rs.found_text));
        }
        if (!rs.in_section) continue;
        rs.text_kept = true;
        write_paragraph(out, options, rs);
    }
}

}  // namespace rewrite
