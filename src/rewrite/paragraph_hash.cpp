#include "rewrite/paragraph_hash.h"

#include <array>

namespace rewrite {

namespace {

constexpr std::array<bool, 256> white_table() {
    std::array<bool, 256> t{};
    for (const char c : {' ', '\t', '\n', '\r', '\f'}) t[static_cast<unsigned char>(c)] = true;
    return t;
}
constexpr std::array<bool, 256> is_white = white_table();

constexpr std::uint64_t multiplier = 0x9e3779b97f4a7c15ull;

// Eight bytes into the hash at a time.
struct Mixer {
    std::uint64_t hash = 0x243f6a8885a308d3ull;
    std::uint64_t word = 0;
    unsigned filled = 0;  // bytes in `word`
    std::uint64_t length = 0;

    void put(unsigned char byte) {
        word |= static_cast<std::uint64_t>(byte) << (8 * filled);
        if (++filled == 8) flush();
    }
    void flush() {
        hash = (hash ^ word) * multiplier;
        hash ^= hash >> 29;
        length += filled;
        word = 0;
        filled = 0;
    }
    std::uint64_t finish() {
        flush();
        std::uint64_t h = hash ^ length;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        return h;
    }
};

template <bool skip_tags>
std::uint64_t hash_text(std::string_view text) {
    Mixer mixer;
    bool space_owed = false;  // white space since the last byte put
    bool started = false;
    bool in_tag = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if constexpr (skip_tags) {
            if (in_tag || c == '<') {
                in_tag = c != '>';
                continue;
            }
        }
        if (is_white[byte]) {
            space_owed = started;
            continue;
        }
        if (space_owed) mixer.put(' ');
        space_owed = false;
        started = true;
        mixer.put(byte);
    }
    return mixer.finish();
}

}  // namespace

std::uint64_t paragraph_hash(std::string_view text) { return hash_text<false>(text); }

std::uint64_t paragraph_hash_outside_tags(std::string_view html) { return hash_text<true>(html); }

std::uint64_t empty_paragraph_hash() {
    static const std::uint64_t empty = paragraph_hash({});
    return empty;
}

}  // namespace rewrite
