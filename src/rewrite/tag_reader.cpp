// The tag stream reader of the second HTML pass.
//
// No HTML parsing: the reader walks the bytes once, knows only text, tags
// and double-quoted parts of tags, and stops at the first tag whose name is
// listed. Runs of bytes between the characters that matter are moved a
// buffered block at a time.
#include <array>
#include <cstring>
#include <string>

#include "rewrite/byte_search.h"
#include "rewrite/html_passes.h"

namespace rewrite {

namespace {

enum class Scan { text, tag, quoted };

// A tag's name ends at its first space, then at its first "=", so at the
// first of the two. Nothing else ends it: a tab or a line break after the
// name belongs to the name.
std::string_view tag_name(std::string_view tag) {
    std::size_t end = 0;
    while (end < tag.size() && tag[end] != ' ' && tag[end] != '=') ++end;
    return tag.substr(0, end);
}

// The entries of a "|"-separated list of names, split once per call rather
// than once per tag. The lists the passes use have at most seven entries;
// a longer one is compared entry by entry from the text.
class NameList {
public:
    explicit NameList(std::string_view names) : names_(names) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= names.size(); ++i) {
            if (i < names.size() && names[i] != '|') continue;
            if (count_ == entries_.size()) overflow_ = true;
            if (!overflow_) entries_[count_++] = names.substr(start, i - start);
            start = i + 1;
        }
    }
    bool holds(std::string_view name) const {
        if (overflow_) return holds_slowly(name);
        for (std::size_t i = 0; i < count_; ++i) {
            if (entries_[i] == name) return true;
        }
        return false;
    }

private:
    bool holds_slowly(std::string_view name) const {
        for (std::size_t start = 0;;) {
            std::size_t bar = names_.find('|', start);
            if (names_.substr(start, bar == names_.npos ? names_.npos : bar - start) == name) {
                return true;
            }
            if (bar == names_.npos) return false;
            start = bar + 1;
        }
    }

    std::string_view names_;
    std::array<std::string_view, 8> entries_{};
    std::size_t count_ = 0;
    bool overflow_ = false;
};

// Index of the first "<" in `run` from `from`, or run.size().
std::size_t find_text_stop(std::string_view run, std::size_t from) {
    const void* open = std::memchr(run.data() + from, '<', run.size() - from);
    return open ? static_cast<std::size_t>(static_cast<const char*>(open) - run.data())
                : run.size();
}

// The tag being read is gathered straight into paragraph_text, from its "<"
// at `tag_start` on, where it stays when its name is not listed; a listed
// tag moves to tag_content, and a tag cut off by the end is cut away.
struct TagReader {
    RewriteState& rs;
    NameList names;
    WriterSlot* stream_to;
    std::size_t tag_start = 0;
    Scan scan = Scan::text;
    bool matched = false;

    // Handles the bytes of `run` (which holds no zero byte) until a listed
    // tag has been read or the run is used up; returns how many it took.
    std::size_t take(std::string_view run) {
        std::size_t i = 0;
        while (i < run.size() && !matched) {
            std::size_t stop = scan == Scan::text  ? find_text_stop(run, i)
                               : scan == Scan::tag ? find_either(run, i, '"', '>')
                                                   : find_either(run, i, '"', '"');
            rs.paragraph_text.append(run.substr(i, stop - i));
            if (stop < run.size()) on_char(run[stop]);
            i = stop + 1;
        }
        if (stream_to && scan == Scan::text && rs.paragraph_text.size() >= slot_block_size) {
            stream_to->write(rs.paragraph_text);
            rs.paragraph_text.clear();
        }
        return i < run.size() ? i : run.size();
    }

    void on_char(char c) {
        if (scan == Scan::text) {  // c is "<"
            tag_start = rs.paragraph_text.size();
            rs.paragraph_text += c;
            scan = Scan::tag;
        } else if (c == '"') {
            rs.paragraph_text += c;
            scan = scan == Scan::tag ? Scan::quoted : Scan::tag;
        } else {  // ">" outside quotes
            finish_tag();
            scan = Scan::text;
        }
    }

    void finish_tag() {
        std::string_view tag = std::string_view(rs.paragraph_text).substr(tag_start + 1);
        if (names.holds(tag_name(tag))) {
            rs.tag_content.assign(tag);
            rs.paragraph_text.resize(tag_start);
            matched = true;
            return;
        }
        rs.paragraph_text += '>';
    }

    void drop_cut_off_tag() {
        if (scan != Scan::text) rs.paragraph_text.resize(tag_start);
    }
};

}  // namespace

void read_to_tag(ReaderSlot& in, RewriteState& rs, std::string_view names, WriterSlot* stream_to) {
    rs.paragraph_text.clear();
    rs.tag_content.clear();
    TagReader reader{rs, NameList(names), stream_to};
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

}  // namespace rewrite
