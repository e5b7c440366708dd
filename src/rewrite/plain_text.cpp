#include "rewrite/plain_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "rewrite/byte_search.h"
#include "rewrite/case_fold.h"

namespace rewrite {

namespace {

struct Entity {
    std::string_view name;
    char value;
};

// Every entity starts with "&" and holds no other "&", and none is the start
// of another, so the round's replacements never overlap. Only "&amp;" leaves
// an "&" behind, and that one can begin an entity of a later step of the
// same round.
constexpr std::array<Entity, 3> before_amp{{{"&nbsp;", ' '}, {"&lt;", '<'}, {"&gt;", '>'}}};
constexpr std::string_view amp = "&amp;";
constexpr std::array<Entity, 4> after_amp{
    {{"&quot;", '"'}, {"&apos;", '\''}, {"&rsquo;", '\''}, {"&#39;", '\''}}};
constexpr std::size_t longest_entity = 7;

// At an "&": how many bytes the round takes there, and what it leaves.
std::pair<std::size_t, char> decode_at(std::string_view rest) {
    for (const Entity& e : before_amp) {
        if (rest.starts_with(e.name)) return {e.name.size(), e.value};
    }
    if (rest.starts_with(amp)) {
        std::string_view after = rest.substr(amp.size());
        for (const Entity& e : after_amp) {
            if (after.starts_with(e.name.substr(1)))
                return {amp.size() + e.name.size() - 1, e.value};
        }
        return {amp.size(), '&'};
    }
    for (const Entity& e : after_amp) {
        if (rest.starts_with(e.name)) return {e.name.size(), e.value};
    }
    return {1, '&'};
}

bool is_entity_at(std::string_view rest) {
    auto is = [&](const Entity& e) { return rest.starts_with(e.name); };
    return rest.starts_with(amp) || std::any_of(before_amp.begin(), before_amp.end(), is) ||
           std::any_of(after_amp.begin(), after_amp.end(), is);
}

}  // namespace

void decode_entities(std::string& text, std::size_t from) {
    std::size_t read = text.find('&', from);
    if (read == std::string::npos) return;
    std::size_t write = read;
    char* bytes = text.data();
    while (read < text.size()) {
        auto [taken, left] = decode_at(std::string_view(text).substr(read));
        bytes[write++] = left;
        read += taken;
        std::size_t next = text.find('&', read);
        if (next == std::string::npos) next = text.size();
        std::memmove(bytes + write, bytes + read, next - read);
        write += next - read;
        read = next;
    }
    text.resize(write);
}

std::size_t first_entity(std::string_view text) {
    for (std::size_t at = text.find('&'); at != std::string_view::npos;
         at = text.find('&', at + 1)) {
        if (is_entity_at(text.substr(at))) return at;
    }
    return text.size();
}

namespace {

// How many bytes of white space begin at text[i]: 0, 1, or 2 for a raw
// no-break space.
std::size_t white_space_at(std::string_view text, std::size_t i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') return 1;
    return c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0' ? 2 : 0;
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

void PlainText::decode_again() {
    std::size_t from = stable_;
    std::size_t window = from >= longest_entity - 1 ? from - (longest_entity - 1) : 0;
    std::size_t first_amp = text_.find('&', window);
    if (first_amp < from) from = first_amp;
    changed_ = from;
    folded_ready_ = false;
    if (first_amp == std::string::npos) {
        stable_ = text_.size();
        return;
    }
    decode_entities(text_, first_amp);
    // "&nbsp;" leaves a space, which may stand beside another.
    collapse_white_space(text_, first_amp);
    stable_ = first_amp + first_entity(std::string_view(text_).substr(first_amp));
}

// A new match ends at or after two bytes before the changed part. A needle
// that ends in an ASCII byte can only end on that byte or its capital, since
// folding maps nothing else onto ASCII; "e" is the exception ("É").
bool PlainText::may_find_new(std::string_view folded_needle) const {
    if (folded_needle.empty()) return false;
    char last = folded_needle.back();
    if (static_cast<unsigned char>(last) >= 0x80 || last == 'e') return true;
    std::size_t from = changed_ >= 2 ? changed_ - 2 : 0;
    if (from >= text_.size()) return false;
    const char* region = text_.data() + from;
    std::size_t size = text_.size() - from;
    return std::memchr(region, last, size) ||
           (last >= 'a' && last <= 'z' && std::memchr(region, last - 'a' + 'A', size));
}

// The folded text starts far enough back for any new match: a match of a
// needle of n bytes spans at most 2n bytes of the text, since an "e" of the
// needle may stand for "É".
bool PlainText::contains(std::string_view folded_needle) {
    if (folded_needle.empty()) return false;
    if (!folded_ready_) {
        std::size_t reach = 2 * longest_ + 1;
        folded_from_ = sequence_start(text_, changed_ > reach ? changed_ - reach : 0);
        folded_.clear();
        if (folded_from_ < text_.size()) {
            append_folded(std::string_view(text_).substr(folded_from_), folded_);
            e_for_e_acute(folded_);
        }
        folded_ready_ = true;
    }
    return folded_.find(folded_needle) != std::string::npos;
}

}  // namespace rewrite
