#include "rewrite/heard_text.h"

#include "rewrite/byte_search.h"
#include "rewrite/markup_end.h"
#include "rewrite/typographic_map.h"
#include "util/html_references.h"
#include "util/text.h"
#include "util/white_space.h"

namespace rewrite {

namespace {

bool is_space(char32_t c) { return util::is_heard_space(c); }

// Appends what source[from, to) gives, collapsing white space.
class Hearer {
public:
    explicit Hearer(HeardText& heard) : heard_(heard) {}

    void space(std::size_t from, std::size_t to) {
        if (!heard_.text.empty() && heard_.text.back() == ' ') {
            heard_.end.back() = static_cast<std::uint32_t>(to);
            return;
        }
        put(" ", from, to);
    }
    void put(std::string_view bytes, std::size_t from, std::size_t to) {
        for (char c : bytes) {
            heard_.text += c;
            heard_.begin.push_back(static_cast<std::uint32_t>(from));
            heard_.end.push_back(static_cast<std::uint32_t>(to));
        }
    }
    void character(char32_t c, std::size_t from, std::size_t to) {
        if (is_space(c)) return space(from, to);
        if (const TypographicRow* row = typographic_row(c)) return put(row->heard, from, to);
        std::string bytes;
        util::append_utf8(c, bytes);
        put(bytes, from, to);
    }

private:
    HeardText& heard_;
};

void hear_stretch(std::string_view source, std::size_t from, std::size_t to, Hearer& hearer) {
    const std::string_view stretch = source.substr(0, to);
    for (std::size_t i = from; i < to;) {
        const char c = source[i];
        if (c == '&') {
            const util::Reference ref = util::reference_at(stretch, i);
            if (ref.length > 0) {
                hearer.character(ref.first, i, i + ref.length);
                if (ref.second) hearer.character(ref.second, i, i + ref.length);
                i += ref.length;
                continue;
            }
        }
        if (const std::size_t space = util::heard_space_length(stretch, i); space > 0) {
            hearer.space(i, i + space);
            i += space;
        } else {
            hearer.put({&c, 1}, i, i + 1);
            ++i;
        }
    }
}

bool is_ascii_punctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

}  // namespace

void hear_html(std::string_view source, HeardText& heard) {
    heard.clear();
    Hearer hearer(heard);
    for (std::size_t at = 0; at < source.size();) {
        const std::size_t open = find_any<'<'>(source, at);
        hear_stretch(source, at, open, hearer);
        if (open == source.size()) break;
        at = past_markup(source, open);
        // A comment's anchor ("[a]") is no word of the text.
        if (is_comment_anchor(source.substr(open, at - open))) {
            at = past_comment_anchor(source, at);
        }
    }
}

void hear_markdown(std::string_view source, HeardText& heard) {
    heard.clear();
    Hearer hearer(heard);
    for (std::size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (c == '\\' && i + 1 < source.size() && is_ascii_punctuation(source[i + 1])) {
            hearer.put({&source[i + 1], 1}, i, i + 2);
            i += 2;
        } else if (c == '*') {
            ++i;
        } else if (const std::size_t space = util::heard_space_length(source, i); space > 0) {
            hearer.space(i, i + space);
            i += space;
        } else {
            hearer.put({&c, 1}, i, i + 1);
            ++i;
        }
    }
}

Sections cut_at_markers(const HeardText& heard, const std::vector<MarkerMatch>& markers,
                        bool in_section, std::size_t source_size, bool whole) {
    Sections s;
    bool on = in_section || whole;
    std::size_t at = 0;        // in the source
    std::size_t heard_at = 0;  // in heard.text
    auto words_between = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (heard.text[i] != ' ') return true;
        }
        return false;
    };
    for (const MarkerMatch& m : markers) {
        if (m.kind != MarkerClass::start && m.kind != MarkerClass::end) continue;
        const std::size_t begin = heard.begin[m.begin];
        const std::size_t end = heard.end[m.end - 1];
        if (begin > at) s.pieces.push_back({on ? Piece::heard : Piece::silent, at, begin});
        if (on && words_between(heard_at, m.begin)) s.heard = true;
        s.pieces.push_back({Piece::marker, begin, end});
        if (!whole) {
            on = m.kind == MarkerClass::start;
            s.opened_by_start = on;
        }
        at = end;
        heard_at = m.end;
    }
    if (at < source_size) s.pieces.push_back({on ? Piece::heard : Piece::silent, at, source_size});
    if (on && words_between(heard_at, heard.text.size())) s.heard = true;
    s.in_section = on;
    if (whole) s.opened_by_start = false;
    return s;
}

}  // namespace rewrite
