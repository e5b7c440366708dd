// Finding one of a few bytes in a run, eight bytes at a time. The runs the
// passes look through (tags, text between tags) are mostly short, where a
// library call per run costs more than the search itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rewrite {

// True when some byte of `word` equals `byte`.
inline bool word_has_byte(std::uint64_t word, unsigned char byte) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    std::uint64_t x = word ^ (ones * byte);
    return ((x - ones) & ~x & (ones * 0x80)) != 0;
}

// Index of the first `a` or `b` in `run` from `from`, or run.size().
inline std::size_t find_either(std::string_view run, std::size_t from, char a, char b) {
    const auto ua = static_cast<unsigned char>(a), ub = static_cast<unsigned char>(b);
    for (; from + 8 <= run.size(); from += 8) {
        std::uint64_t word;
        std::memcpy(&word, run.data() + from, sizeof word);
        if (word_has_byte(word, ua) || word_has_byte(word, ub)) break;
    }
    while (from < run.size() && run[from] != a && run[from] != b) ++from;
    return from;
}

}  // namespace rewrite
