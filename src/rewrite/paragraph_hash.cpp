#include "rewrite/paragraph_hash.h"

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rewrite {

namespace {

// White space: space, tab, line feed, vertical tab, form feed, carriage
// return.
constexpr bool is_white(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The bytes 32 at a time in four lanes that do not wait on each other (so
// that a long text is hashed at about the speed it is read), then the rest
// eight at a time, then their number.
std::uint64_t hash_bytes(std::string_view bytes) {
    constexpr std::uint64_t multiplier = 0x9e3779b97f4a7c15ull;
    const auto mix = [](std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * multiplier;
        return h ^ (h >> 29);
    };
    const auto word_at = [](const char* p) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        return word;
    };
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    std::uint64_t h = 0x243f6a8885a308d3ull;
    if (n >= 32) {
        std::uint64_t lane[4] = {h, 0x13198a2e03707344ull, 0xa4093822299f31d0ull,
                                 0x082efa98ec4e6c89ull};
        for (; n >= 32; p += 32, n -= 32) {
            for (int i = 0; i < 4; ++i) lane[i] = mix(lane[i], word_at(p + 8 * i));
        }
        h = mix(mix(mix(lane[0], lane[1]), lane[2]), lane[3]);
    }
    for (; n >= 8; p += 8, n -= 8) h = mix(h, word_at(p));
    std::uint64_t last = 0;
    if (n > 0) std::memcpy(&last, p, n);
    h = mix(h, last);
    h ^= bytes.size();
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// Whether text without white space at either end is plain already: no
// white space but single spaces. Most paragraphs of a page are.
bool is_plain(std::string_view text) {
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), four = _mm_set1_epi8(4);
    for (; at + 17 <= text.size(); at += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(text.data() + at);
        const __m128i bytes = _mm_loadu_si128(p);
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 1));
        const __m128i control = _mm_sub_epi8(bytes, tab);
        const __m128i other_white = _mm_cmpeq_epi8(_mm_min_epu8(control, four), control);
        const __m128i two_spaces =
            _mm_and_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(next, space));
        if (_mm_movemask_epi8(_mm_or_si128(other_white, two_spaces))) return false;
    }
#endif
    for (; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c != ' ' && is_white(c)) return false;
        if (c == ' ' && at + 1 < text.size() && text[at + 1] == ' ') return false;
    }
    return true;
}

// Appends the text made plain: each run of white space as one space, none
// at either end of what `out` holds.
void append_plain(std::string_view text, std::string& out) {
    std::size_t n = out.size();
    out.resize(n + text.size());
    char* o = out.data();
    bool white_before = n == 0 || o[n - 1] == ' ';
    for (const char c : text) {
        const bool white = is_white(static_cast<unsigned char>(c));
        o[n] = white ? ' ' : c;
        n += !(white && white_before);
        white_before = white;
    }
    out.resize(n);
}

std::uint64_t hash_of_plain(std::string& plain) {
    if (!plain.empty() && plain.back() == ' ') plain.pop_back();
    return hash_bytes(plain);
}

// The plain form of a paragraph that is not plain already; its memory
// serves every paragraph.
thread_local std::string plain_text;

}  // namespace

std::uint64_t paragraph_hash(std::string_view text) {
    while (!text.empty() && is_white(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && is_white(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (is_plain(text)) return hash_bytes(text);
    plain_text.clear();
    append_plain(text, plain_text);
    return hash_of_plain(plain_text);
}

std::uint64_t paragraph_hash_outside_tags(std::string_view html) {
    // The text between tags, piece after piece, as if the tags were not
    // there.
    plain_text.clear();
    for (std::size_t at = 0; at < html.size();) {
        const std::size_t tag = html.find('<', at);
        append_plain(html.substr(at, tag == std::string_view::npos ? html.npos : tag - at),
                     plain_text);
        if (tag == std::string_view::npos) break;
        const std::size_t close = html.find('>', tag);
        at = close == std::string_view::npos ? html.size() : close + 1;
    }
    return hash_of_plain(plain_text);
}

std::uint64_t empty_paragraph_hash() {
    static const std::uint64_t empty = paragraph_hash({});
    return empty;
}

}  // namespace rewrite
