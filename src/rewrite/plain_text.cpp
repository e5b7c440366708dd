#include "rewrite/plain_text.h"

#include "rewrite/byte_search.h"

#include "util/white_space.h"

namespace rewrite {

namespace {

// How many bytes of white space begin at text[i]: 0, 1, or 2 for a raw
// no-break space.
std::size_t white_space_at(std::string_view text, std::size_t i) {
    return util::heard_space_length(text, i);
}

}  // namespace

void collapse_white_space(std::string& text, std::size_t from) {
    // Up to the first byte that may begin white space, nothing moves.
    from = find_any<' ', '\t', '\n', '\r', '\f', '\xC2'>(text, from);
    std::size_t read = from, write = from;
    bool in_run = from > 0 && text[from - 1] == ' ';
    while (read < text.size()) {
        const std::size_t space = white_space_at(text, read);
        if (space == 0) {
            text[write++] = text[read++];
            in_run = false;
            continue;
        }
        if (!in_run) text[write++] = ' ';
        in_run = true;
        read += space;
    }
    text.resize(write);
}

}  // namespace rewrite
