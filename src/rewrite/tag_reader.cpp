// The tag stream reader of the second HTML pass.
//
// No HTML parsing: the reader walks the bytes once, knows only text and
// markup (tags, comments, raw text: markup_end.h), and stops at the first
// tag whose name is listed. It only looks at the bytes where its state can
// change ("<" in text, a double quote or ">" in a tag) and moves everything
// else a buffered block at a time.
#include <algorithm>
#include <string>

#include "rewrite/byte_search.h"
#include "rewrite/markup_end.h"
#include "rewrite/tag_reader.h"
#include "rewrite/typography.h"

namespace rewrite {

TagNames::TagNames(std::string_view names) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= names.size(); ++i) {
        if (i < names.size() && names[i] != '|') continue;
        const std::string_view name = names.substr(start, i - start);
        start = i + 1;
        // A name never holds a byte that ends one: such an entry matches no tag.
        if (std::any_of(name.begin(), name.end(), ends_tag_name)) continue;
        names_.emplace_back(name);
        // An empty name (of "<>") has no first byte: every tag is looked at.
        if (name.empty()) {
            first_byte_.fill(true);
        } else {
            first_byte_[static_cast<unsigned char>(name[0])] = true;
        }
    }
}

namespace {

enum class Scan { text, tag };

// What the ">" that may end a piece of markup did.
enum class Closed { not_yet, unlisted, listed };

// Reads one run of bytes (without zero bytes) after another. The text of a
// run goes to paragraph_text in as few pieces as it can; a tag that begins in
// one run and ends in a later one is in paragraph_text already when its ">"
// comes.
struct TagReader {
    TagReadState& rs;
    const TagNames& names;
    WriterSlot* stream_to;
    std::string* tag_free;  // gets the bytes outside tags, when asked for
    bool tags_only;         // of the text outside tags, only line breaks stay
    Scan scan = Scan::text;
    MarkupEnd markup{};
    bool open_in_run = false;   // the open tag began in the current run...
    std::size_t tag_open = 0;   // ... at this index of it
    std::size_t tag_start = 0;  // else its "<" is here in paragraph_text
    bool matched = false;

    // Handles the bytes of `run` until a listed tag has been read or the
    // run is used up; returns how many it took.
    std::size_t take(std::string_view run) {
        std::size_t from = 0;       // run[from...] is not in paragraph_text yet
        std::size_t text_from = 0;  // where the text being read began in run
        for (std::size_t i = 0;;) {
            const std::size_t stop = scan == Scan::text
                                         ? find_any<'<', '&'>(run, i)
                                         : markup.find(run, i, [&] { rs.hash_in_tags = true; });
            if (stop == run.size()) break;
            i = stop + 1;
            if (scan == Scan::text) {
                if (run[stop] == '&') {
                    if (tag_free) note_reference(run, stop);
                    continue;
                }
                if (tag_free) tag_free->append(run.substr(text_from, stop - text_from));
                if (tags_only) from = keep_tags(run, from, text_from, stop);
                open_in_run = true;
                tag_open = stop;
                scan = Scan::tag;
                markup.open();
            } else {
                const Closed closed = finish_tag(run, from, stop);
                if (closed == Closed::not_yet) continue;
                scan = Scan::text;
                text_from = i;
                if (closed == Closed::listed) return i;
                if (stream_to && rs.paragraph_text.size() + (i - from) >= slot_block_size) {
                    rs.paragraph_text.append(run.substr(from, i - from));
                    flush();
                    from = i;
                }
            }
        }
        if (tags_only && scan == Scan::text) from = keep_tags(run, from, text_from, run.size());
        rs.paragraph_text.append(run.substr(from));
        if (tag_free && scan == Scan::text) tag_free->append(run.substr(text_from));
        if (scan != Scan::text && open_in_run) {
            tag_start = rs.paragraph_text.size() - (run.size() - tag_open);
            open_in_run = false;
        }
        if (stream_to && scan == Scan::text && rs.paragraph_text.size() >= slot_block_size) flush();
        return run.size();
    }

    // Takes run[from, text_from), which holds only tags, and the line breaks
    // of the text run[text_from, text_end); returns text_end.
    std::size_t keep_tags(std::string_view run, std::size_t from, std::size_t text_from,
                          std::size_t text_end) {
        rs.paragraph_text.append(run.substr(from, text_from - from));
        keep_line_breaks(run.substr(text_from, text_end - text_from), rs.paragraph_text);
        return text_end;
    }

    // A reference in the text: what it may be, looked at where it stands.
    // One that the end of the run cuts may be anything.
    void note_reference(std::string_view run, std::size_t at) {
        ReferenceLook& look = rs.references;
        look.any = true;
        if (look.may_bracket && look.may_map) return;  // nothing more to learn
        if (at + 2 < run.size() && run[at + 1] != '#') {
            const char next = run[at + 1];
            look.may_bracket = look.may_bracket || next == 'l' || next == 'L';
            // No name that the map changes begins so, however it goes on.
            if (!may_be_mapped_name(next, run[at + 2])) return;
        }
        const ReferenceKind kind = reference_in_run(run, at);
        if (kind == ReferenceKind::cut) {
            look.may_bracket = look.may_map = true;
            return;
        }
        const char next = run[at + 1];
        look.may_bracket = look.may_bracket || next == '#' || next == 'l' || next == 'L';
        look.may_map = look.may_map || kind == ReferenceKind::mapped;
    }

    void flush() {
        stream_to->write(rs.paragraph_text);
        rs.paragraph_text.clear();
    }

    // The markup whose ">" may be run[end]: one that goes on (a script's
    // opening tag) stays open; a listed tag becomes tag_content, and the text
    // before it stays in paragraph_text.
    Closed finish_tag(std::string_view run, std::size_t from, std::size_t end) {
        if (open_in_run) {
            const std::string_view content = run.substr(tag_open + 1, end - tag_open - 1);
            if (!markup.ends_at(content)) return Closed::not_yet;
            open_in_run = false;
            if (!names.holds(content)) return Closed::unlisted;
            rs.paragraph_text.append(run.substr(from, tag_open - from));
            rs.tag_content.assign(content);
        } else {
            // The markup began in an earlier run.
            const std::size_t before = rs.paragraph_text.size();
            rs.paragraph_text.append(run.substr(from, end - from));
            const std::string_view content =
                std::string_view(rs.paragraph_text).substr(tag_start + 1);
            const bool ends = markup.ends_at(content);
            if (!ends || !names.holds(content)) {
                rs.paragraph_text.resize(before);
                return ends ? Closed::unlisted : Closed::not_yet;
            }
            rs.tag_content.assign(content);
            rs.paragraph_text.resize(tag_start);
        }
        matched = true;
        return Closed::listed;
    }

    // A tag that the end of the file cut off is dropped.
    void drop_cut_off_tag() {
        if (scan != Scan::text) rs.paragraph_text.resize(tag_start);
    }
};

}  // namespace

namespace {

void read_to(ReaderSlot& in, TagReadState& rs, const TagNames& names, WriterSlot* stream_to,
             std::string* tag_free, bool tags_only) {
    rs.paragraph_text.clear();
    rs.tag_content.clear();
    rs.hash_in_tags = false;
    rs.references = {};
    rs.references_known = tag_free != nullptr;
    if (tag_free) tag_free->clear();
    TagReader reader{rs, names, stream_to, tag_free, tags_only};
    while (!reader.matched) {
        std::string_view run = in.buffered();
        if (run.empty()) break;
        std::size_t clean = in.before_zero();
        // A zero byte adds nothing anywhere.
        in.skip(clean == 0 ? 1 : reader.take(run.substr(0, clean)));
    }
    reader.drop_cut_off_tag();
    if (stream_to || !rs.keep_pending) return;
    rs.pending_text += rs.paragraph_text;
    if (reader.matched) {
        rs.pending_text += '<';
        rs.pending_text += rs.tag_content;
        rs.pending_text += '>';
    }
}

}  // namespace

void read_to_tag(ReaderSlot& in, TagReadState& rs, const TagNames& names, WriterSlot* stream_to,
                 std::string* tag_free) {
    read_to(in, rs, names, stream_to, tag_free, false);
}

void read_tags_to_tag(ReaderSlot& in, TagReadState& rs, const TagNames& names, WriterSlot& out) {
    read_to(in, rs, names, &out, nullptr, true);
}

}  // namespace rewrite
