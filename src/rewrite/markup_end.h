// Where a piece of markup that begins with "<" ends, as a browser reads a
// page: the one rule that every walker of a page follows.
//
// - A tag ends at the first ">" outside a quoted value. A double quote opens
//   a quoted value only where a value begins (after "=" and any white space);
//   one anywhere else (a stray quote in an attribute's name) is a byte like
//   the others. Single quotes are not followed.
// - A comment "<!--" ends at the first "-->" ("<!-->" and "<!--->" end at
//   once), whatever it holds.
// - A "script" or "style" element is one piece of markup with its contents,
//   which are raw text up to its closing tag: nothing in them is heard.
//
// MarkupEnd follows one piece across the runs of a streamed file;
// past_markup() and split_markup() serve text held in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rewrite/byte_search.h"

namespace rewrite {

inline bool is_markup_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The closing tag that ends the raw text of an element that `content` (what
// follows "<" up to ">") opens: "</script" or "</style"; empty for any other.
inline std::string_view raw_text_end(std::string_view content) {
    // Nearly every tag is told apart by its first byte.
    if (content.empty() || content[0] != 's') return {};
    for (std::string_view name : {std::string_view("script"), std::string_view("style")}) {
        if (content.size() < name.size() || content.compare(0, name.size(), name) != 0) continue;
        if (content.size() > name.size()) {
            const char after = content[name.size()];
            if (!is_markup_space(after) && after != '/') continue;
        }
        // "<script/>" closes itself.
        if (content.back() == '/') return {};
        return name == "script" ? std::string_view("</script") : std::string_view("</style");
    }
    return {};
}

class MarkupEnd {
public:
    // Called right after the "<" that opens a piece.
    void open() {
        mode_ = Mode::head;
        matched_ = 0;
        raw_seen_ = false;
    }

    // The index of the next ">" in run[from...] at which the piece may end
    // (run.size() when the run ends first; the state carries on to the next
    // run). `on_hash` is called for each "#" of a tag. The caller then asks
    // ends_at() with the piece's content.
    template <typename OnHash>
    std::size_t find(std::string_view run, std::size_t from, OnHash&& on_hash) {
        std::size_t i = from;
        // Nearly every piece is a tag whose first byte tells it from a
        // comment: straight to its end.
        if (mode_ == Mode::head && matched_ == 0 && i < run.size() && run[i] != '!') {
            start_tag_stretch(i);
            const std::size_t at = tag_end(run, i, on_hash);
            if (at == run.size() && mode_ == Mode::tag) note_run_end(run);
            return at;
        }
        for (;;) {
            switch (mode_) {
            case Mode::head:
                i = read_head(run, i);
                if (i == run.size()) return i;
                break;
            case Mode::tag:
            case Mode::quoted: {
                const std::size_t at = tag_end(run, i, on_hash);
                if (at == run.size() && mode_ == Mode::tag) note_run_end(run);
                return at;
            }
            case Mode::comment:
                return comment_end(run, i);
            case Mode::raw:
                i = raw_end(run, i);
                if (i < run.size()) break;
                // The closing tag's name may have ended the run.
                if (mode_ == Mode::tag) note_run_end(run);
                return i;
            }
        }
    }

    // Whether the ">" that find() gave ends the piece whose content (after
    // "<", up to that ">") is `content`. An opening script or style tag does
    // not: its raw text follows.
    bool ends_at(std::string_view content) {
        if (mode_ == Mode::comment || raw_seen_) return true;
        raw_ = raw_text_end(content);
        if (raw_.empty()) return true;
        raw_seen_ = true;
        mode_ = Mode::raw;
        matched_ = 0;
        return false;
    }

private:
    enum class Mode : std::uint8_t { head, tag, quoted, comment, raw };

    // The first bytes of the content tell a comment from a tag.
    std::size_t read_head(std::string_view run, std::size_t i) {
        static constexpr std::string_view comment_open = "!--";
        for (; matched_ < comment_open.size(); ++matched_, ++i) {
            if (i == run.size()) return i;
            if (run[i] != comment_open[matched_]) {
                start_tag_stretch(i);
                return i;
            }
        }
        mode_ = Mode::comment;
        dashes_ = 2;  // "<!-->" ends at once
        return i;
    }

    void start_tag_stretch(std::size_t at) {
        mode_ = Mode::tag;
        stretch_ = at;
        after_equals_ = false;
    }

    // Whether the value that a quote at run[at] would open begins there: the
    // byte before it, white space passed over, is "=".
    bool value_begins(std::string_view run, std::size_t at) const {
        std::size_t j = at;
        while (j > stretch_ && is_markup_space(run[j - 1])) --j;
        return j > stretch_ ? run[j - 1] == '=' : after_equals_;
    }

    template <typename OnHash>
    std::size_t tag_end(std::string_view run, std::size_t from, OnHash& on_hash) {
        // Most tags are short: each look at sixteen bytes follows every
        // quote in them, rather than looking again after each.
        return visit_each<'"', '>', '#'>(run, from, [&](std::size_t at) {
            const char c = run[at];
            if (c == '#') {
                on_hash();
            } else if (c == '"') {
                if (mode_ == Mode::quoted) {
                    start_tag_stretch(at + 1);
                } else if (value_begins(run, at)) {
                    mode_ = Mode::quoted;
                }
            } else {
                return mode_ == Mode::tag;
            }
            return false;
        });
    }

    // A run that ends inside a tag: whether a value may begin right at the
    // start of the next one.
    void note_run_end(std::string_view run) {
        std::size_t j = run.size();
        while (j > stretch_ && is_markup_space(run[j - 1])) --j;
        if (j > stretch_) after_equals_ = run[j - 1] == '=';
        stretch_ = 0;
    }

    std::size_t comment_end(std::string_view run, std::size_t from) {
        for (std::size_t i = from;;) {
            const std::size_t gt = find_any<'>'>(run, i);
            // The dashes right before it, those of earlier runs included.
            std::size_t before = 0;
            while (before < 2 && gt - before > from && run[gt - before - 1] == '-') ++before;
            const bool reached_from = gt - before == from;
            if (gt == run.size()) {
                dashes_ = reached_from ? std::min<std::size_t>(2, dashes_ + before) : before;
                return gt;
            }
            if (before >= 2 || (reached_from && dashes_ + before >= 2)) return gt;
            i = gt + 1;
            dashes_ = 0;
            from = i;
        }
    }

    // Raw text: up to its closing tag, which then ends as a tag does.
    std::size_t raw_end(std::string_view run, std::size_t i) {
        while (i < run.size()) {
            if (matched_ == 0) {
                i = find_any<'<'>(run, i);
                if (i == run.size()) return i;
                matched_ = 1;
                ++i;
                continue;
            }
            if (run[i] == raw_[matched_]) {
                ++i;
                if (++matched_ == raw_.size()) {
                    start_tag_stretch(i);
                    return i;
                }
            } else {
                matched_ = 0;  // run[i] may open the closing tag itself
            }
        }
        return i;
    }

    Mode mode_ = Mode::head;
    std::size_t matched_ = 0;  // of "!--" (head), of raw_ (raw)
    std::size_t stretch_ = 0;  // where the tag's bytes in this run begin
    bool after_equals_ = false;
    std::size_t dashes_ = 0;  // comment: how many "-" came last, at most 2
    std::string_view raw_;
    bool raw_seen_ = false;
};

// The index past the ">" that ends the piece of markup that begins at
// text[open] ("<"), or text.size() when the text ends first.
inline std::size_t past_markup(std::string_view text, std::size_t open) {
    // A tag that is no comment and no script or style, as nearly every one
    // is, ends as MarkupEnd's tag mode ends it: at the first ">" outside a
    // value, a quote opening one only after "=".
    if (open + 1 < text.size() && text[open + 1] != '!' && text[open + 1] != 's') {
        bool quoted = false;
        std::size_t stretch = open + 1;  // no value begins before this
        for (std::size_t i = open + 1;; ++i) {
            i = quoted ? find_any<'"'>(text, i) : find_any<'"', '>'>(text, i);
            if (i == text.size()) return i;
            if (text[i] == '>') return i + 1;
            if (quoted) {
                quoted = false;
                stretch = i + 1;
                continue;
            }
            std::size_t j = i;
            while (j > stretch && is_markup_space(text[j - 1])) --j;
            quoted = j > stretch && text[j - 1] == '=';
        }
    }
    MarkupEnd end;
    end.open();
    for (std::size_t i = open + 1;;) {
        const std::size_t gt = end.find(text, i, [] {});
        if (gt == text.size()) return gt;
        if (end.ends_at(text.substr(open + 1, gt - open - 1))) return gt + 1;
        i = gt + 1;
    }
}

inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

inline bool starts_caseless(std::string_view text, std::size_t at, std::string_view lower) {
    if (text.size() - std::min(at, text.size()) < lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (ascii_lower(text[at + i]) != lower[i]) return false;
    }
    return true;
}

// Whether `tag` (a piece of markup, "<" to past ">") opens a link to one of
// Google Docs' comments ("#cmnt3"), which the listener never hears: its
// text is the comment's letter ("[a]"). Taken as a browser takes the link:
// the names in either case, the value in double, single or no quotes.
inline bool is_comment_anchor(std::string_view tag) {
    if (tag.size() < 4 || ascii_lower(tag[1]) != 'a' || !is_markup_space(tag[2])) return false;
    for (std::size_t at = 3; at + 4 < tag.size(); ++at) {
        if (!is_markup_space(tag[at - 1]) || !starts_caseless(tag, at, "href")) continue;
        std::size_t i = at + 4;
        while (i < tag.size() && is_markup_space(tag[i])) ++i;
        if (i == tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && is_markup_space(tag[i])) ++i;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) ++i;
        if (tag.substr(i).starts_with("#cmnt")) return true;
    }
    return false;
}

// Past the "</a>" (either case) that closes a comment anchor whose opening
// tag ends at text[open_end]; open_end when the text has none.
inline std::size_t past_comment_anchor(std::string_view text, std::size_t open_end) {
    for (std::size_t at = text.find("</", open_end); at != std::string_view::npos;
         at = text.find("</", at + 1)) {
        if (starts_caseless(text, at, "</a>")) return at + 4;
    }
    return open_end;
}

// Appends the line breaks (CR, LF) of `text` to `out`: what stays of text
// that is not heard where the page's structure is kept.
inline void keep_line_breaks(std::string_view text, std::string& out) {
    for (std::size_t at = find_any<'\n', '\r'>(text, 0); at < text.size();
         at = find_any<'\n', '\r'>(text, at + 1)) {
        out += text[at];
    }
}

// Hands each stretch of `text` in order to `on_text` (outside markup) or
// `on_markup` (a piece from "<" past its ">").
template <typename OnText, typename OnMarkup>
void split_markup(std::string_view text, OnText&& on_text, OnMarkup&& on_markup) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = find_any<'<'>(text, at);
        if (open > at) on_text(text.substr(at, open - at));
        if (open == text.size()) return;
        const std::size_t past = past_markup(text, open);
        on_markup(text.substr(open, past - open));
        at = past;
    }
}

}  // namespace rewrite
