// The tag stream reader of the second HTML pass.
//
// No HTML parsing: the reader walks the bytes once, knows only text, tags
// and double-quoted parts of tags, and stops at the first tag whose name is
// listed. Runs of bytes between the characters that matter are moved a
// buffered block at a time.
#include <cstring>
#include <string>

#include "rewrite/html_passes.h"

namespace rewrite {

namespace {

enum class Scan { text, tag, quoted };

// A tag's name ends at its first space, then at its first "=". Nothing else
// ends it: a tab or a line break after the name belongs to the name.
std::string_view tag_name(std::string_view tag) {
    tag = tag.substr(0, tag.find(' '));
    return tag.substr(0, tag.find('='));
}

bool name_listed(std::string_view name, std::string_view names) {
    for (std::size_t start = 0;;) {
        std::size_t bar = names.find('|', start);
        std::size_t length = bar == std::string_view::npos ? names.size() - start : bar - start;
        if (names.substr(start, length) == name) return true;
        if (bar == std::string_view::npos) return false;
        start = bar + 1;
    }
}

// Index of the first "<" in `run` from `from`, or run.size().
std::size_t find_text_stop(std::string_view run, std::size_t from) {
    const void* open = std::memchr(run.data() + from, '<', run.size() - from);
    return open ? static_cast<const char*>(open) - run.data() : run.size();
}

// Index of the first `a` or `b` in `run` from `from`, or run.size().
std::size_t find_stop(std::string_view run, std::size_t from, char a, char b) {
    while (from < run.size() && run[from] != a && run[from] != b) ++from;
    return from;
}

struct TagReader {
    RewriteState& rs;
    std::string_view names;
    WriterSlot* stream_to;
    std::string tag;
    Scan scan = Scan::text;
    bool matched = false;

    // Handles the bytes of `run` (which holds no zero byte) until a listed
    // tag has been read or the run is used up; returns how many it took.
    std::size_t take(std::string_view run) {
        std::size_t i = 0;
        while (i < run.size() && !matched) {
            std::size_t stop;
            if (scan == Scan::text) {
                stop = find_text_stop(run, i);
                rs.paragraph_text.append(run.substr(i, stop - i));
            } else {
                stop =
                    scan == Scan::tag ? find_stop(run, i, '"', '>') : find_stop(run, i, '"', '"');
                tag.append(run.substr(i, stop - i));
            }
            if (stop < run.size()) on_char(run[stop]);
            i = stop + 1;
        }
        if (stream_to && rs.paragraph_text.size() >= slot_block_size) {
            stream_to->write(rs.paragraph_text);
            rs.paragraph_text.clear();
        }
        return i < run.size() ? i : run.size();
    }

    void on_char(char c) {
        if (scan == Scan::text) {  // c is "<"
            tag.clear();
            rs.tag_content.clear();
            scan = Scan::tag;
        } else if (c == '"') {
            tag += c;
            scan = scan == Scan::tag ? Scan::quoted : Scan::tag;
        } else {  // ">" outside quotes
            finish_tag();
            scan = Scan::text;
        }
    }

    void finish_tag() {
        if (name_listed(tag_name(tag), names)) {
            rs.tag_content = tag;
            matched = true;
            return;
        }
        rs.paragraph_text += '<';
        rs.paragraph_text += tag;
        rs.paragraph_text += '>';
    }
};

}  // namespace

void read_to_tag(ReaderSlot& in, RewriteState& rs, std::string_view names, WriterSlot* stream_to) {
    rs.paragraph_text.clear();
    rs.tag_content.clear();
    TagReader reader{rs, names, stream_to, {}};
    while (!reader.matched) {
        std::string_view run = in.buffered();
        if (run.empty()) break;
        std::size_t clean = in.before_zero();
        // A zero byte adds nothing anywhere.
        in.skip(clean == 0 ? 1 : reader.take(run.substr(0, clean)));
    }
    // A tag cut off by the end of the file is dropped: its buffer goes nowhere.
    if (stream_to || !rs.keep_pending) return;
    rs.pending_text += rs.paragraph_text;
    if (reader.matched) {
        rs.pending_text += '<';
        rs.pending_text += rs.tag_content;
        rs.pending_text += '>';
    }
}

}  // namespace rewrite
