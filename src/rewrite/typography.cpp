// Typographic punctuation, as the listener gets it.
//
// The first pass maps the bytes of the characters of typographic_map.h
// wherever they stand, by their bytes alone: it needs to know nothing of
// tags. Their references ("&rsquo;", "&#8217;") only matter where they are
// heard, so the paragraph filter maps them in the text it keeps
// (map_kept_text), outside tags, where no attribute can get a new quote.
#include <algorithm>

#include "rewrite/byte_search.h"
#include "rewrite/html_passes.h"
#include "rewrite/typographic_map.h"
#include "util/html_references.h"

namespace rewrite {

namespace {

// What the first pass writes for `c`; empty when it is not mapped.
std::string_view page_form(char32_t c) {
    const TypographicRow* row = typographic_row(c);
    return row ? row->page : std::string_view();
}

// A file may end inside a sequence: the bytes that are there are written as
// they stand, and nothing is made up for the missing ones. The bytes a
// sequence reads after its first are taken by it, mapped or not.
void map_sequence(ReaderSlot& in, WriterSlot& out) {
    const char first = static_cast<char>(in.read_byte());
    if (in.at_end()) return out.write({&first, 1});
    const char second = static_cast<char>(in.read_byte());
    if (first == '\xC3') {
        if (second == '\xA9') return out.write(page_form(0xE9));
        const char pair[] = {first, second};
        return out.write({pair, 2});
    }
    if (second != '\x80' || in.at_end()) {
        const char pair[] = {first, second};
        return out.write({pair, 2});
    }
    const unsigned char third = in.read_byte();
    const std::string_view mapped =
        third >= 0x80 && third <= 0xBF ? page_form(0x2000 + (third & 0x3F)) : std::string_view();
    if (!mapped.empty()) return out.write(mapped);
    const char bytes[] = {first, second, static_cast<char>(third)};
    out.write({bytes, 3});
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Where the tag that begins at text[open] ends: past its ">" (outside
// double quotes), or the end of the text.
std::size_t tag_end(std::string_view text, std::size_t open) {
    bool quoted = false;
    for (std::size_t i = open + 1;; ++i) {
        i = quoted ? find_any<'"'>(text, i) : find_any<'"', '>'>(text, i);
        if (i == text.size()) return i;
        if (text[i] == '>') return i + 1;
        quoted = !quoted;
    }
}

// Whether the tag text[open, end) is the opening tag of a comment anchor.
bool is_comment_anchor(std::string_view tag) {
    return tag.size() > 3 && tag[1] == 'a' && is_space(tag[2]) &&
           tag.find("\"#cmnt") != std::string_view::npos;
}

}  // namespace

void normalize_typography(ReaderSlot& in, WriterSlot& out) {
    for (;;) {
        const std::string_view run = in.buffered();
        if (run.empty()) return;
        const std::size_t stop = find_any<'\xC3', '\xE2'>(run, 0);
        out.write(run.substr(0, stop));
        in.skip(stop);
        if (stop < run.size()) map_sequence(in, out);
    }
}

bool map_kept_text(std::string_view text, std::string& out) {
    const bool anchors = text.find("#cmnt") != std::string_view::npos;
    if (!anchors && text.find('&') == std::string_view::npos) return false;
    out.clear();
    std::size_t from = 0;  // text[from, at) is not in out yet
    for (std::size_t at = find_any<'<', '&'>(text, 0); at < text.size();
         at = find_any<'<', '&'>(text, at)) {
        if (text[at] == '<') {
            const std::size_t end = tag_end(text, at);
            if (anchors && is_comment_anchor(text.substr(at, end - at))) {
                const std::size_t close = text.find("</a>", end);
                const std::size_t past = close == std::string_view::npos ? end : close + 4;
                out.append(text.substr(from, at - from));
                from = at = past;
                continue;
            }
            at = end;
            continue;
        }
        const util::Reference ref = util::reference_at(text, at);
        const TypographicRow* row = ref.length > 0 && ref.second == 0 ? typographic_row(ref.first)
                                                                       : nullptr;
        if (!row) {
            ++at;
            continue;
        }
        out.append(text.substr(from, at - from));
        out.append(row->page);
        from = at = at + ref.length;
    }
    out.append(text.substr(from));
    return true;
}

bool is_hash_break(std::string_view tag_free) {
    bool hash = false;
    for (std::size_t i = 0; i < tag_free.size(); ++i) {
        const char c = tag_free[i];
        if (c == '#') {
            hash = true;
        } else if (is_space(c)) {
            continue;
        } else if (tag_free.substr(i).starts_with("&nbsp;")) {
            i += 5;
        } else if (tag_free.substr(i).starts_with("\xC2\xA0")) {
            ++i;
        } else {
            return false;
        }
    }
    return hash;
}

void write_hash_break(std::string_view text, std::string& out) {
    out.clear();
    bool said = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = find_any<'<'>(text, at);
        const std::string_view stretch = text.substr(at, open - at);
        if (!said && stretch.find('#') != std::string_view::npos) {
            out.append("... break ...");
            said = true;
        }
        if (open == text.size()) break;
        const std::size_t end = tag_end(text, open);
        out.append(text.substr(open, end - open));
        at = end;
    }
}

}  // namespace rewrite
