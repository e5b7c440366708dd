// The tag stream reader of the second HTML pass. A zero byte it reads adds
// nothing anywhere.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "rewrite/file_slots.h"
#include "rewrite/rewrite_state.h"

namespace rewrite {

// Whether `c` ends a tag's name: any white space (pandoc breaks long tags
// between the name and the first attribute) or "=".
inline bool ends_tag_name(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '=';
}

// A "|"-separated list of tag names ("h1|p", "/p"), split once. A tag's
// name is its content up to the first byte that ends_tag_name.
class TagNames {
public:
    explicit TagNames(std::string_view names);
    // Whether the name of the tag with this content is in the list.
    bool holds(std::string_view tag_content) const {
        // Most tags differ from every name in their first byte.
        if (!tag_content.empty() && !first_byte_[static_cast<unsigned char>(tag_content[0])]) {
            return false;
        }
        for (const std::string& name : names_) {
            // The second byte tells "/span" from "/p" before a full look.
            if (tag_content.size() < name.size() ||
                (name.size() >= 2 && tag_content[1] != name[1]) ||
                tag_content.compare(0, name.size(), name) != 0) {
                continue;
            }
            if (tag_content.size() == name.size()) return true;
            if (ends_tag_name(tag_content[name.size()])) return true;
        }
        return false;
    }

private:
    std::vector<std::string> names_;      // none holds a byte that ends a name
    std::array<bool, 256> first_byte_{};  // the first bytes of names_
};

// Reads up to and including the next tag whose name is one of `names`
// ("h1|p", "/p"). Leaves the text before it in `paragraph_text`, its content
// in `tag_content` (empty when the file ended first) and appends both to
// `pending_text` when `keep_pending` is on.
//
// With `stream_to`, the caller is going to write `paragraph_text` out as it
// stands: the text is then written to `stream_to` as it is read, so that
// `paragraph_text` only holds what has not gone out yet, and `pending_text`
// is left alone. That keeps the material between paragraphs out of memory.
//
// With `tag_free`, it also gets the bytes of paragraph_text that lie outside
// its tags: the text that scan_for_markers looks at, before decoding.
void read_to_tag(ReaderSlot& in, TagReadState& rs, const TagNames& names,
                 WriterSlot* stream_to = nullptr, std::string* tag_free = nullptr);
// read_to_tag streaming to `out`, but of the text outside tags only the line
// breaks are kept: what stands outside a marked section keeps the page's
// structure and gives the listener nothing to hear.
void read_tags_to_tag(ReaderSlot& in, TagReadState& rs, const TagNames& names, WriterSlot& out);
inline void read_to_tag(ReaderSlot& in, TagReadState& rs, std::string_view names,
                        WriterSlot* stream_to = nullptr) {
    read_to_tag(in, rs, TagNames(names), stream_to);
}

}  // namespace rewrite
