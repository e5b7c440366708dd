#include "rewrite/paragraph_hash.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "util/aes_round.h"
#include "util/white_space.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <wmmintrin.h>
#endif

namespace rewrite {

namespace {

// White space: the heard text's (util/white_space.h); a vertical tab is
// none.
constexpr bool is_white(unsigned char c) { return util::is_ascii_heard_space(c); }

// The hash takes the text 64 bytes at a time, a stripe, in four lanes of
// sixteen that do not wait on each other: each lane is one AES round keyed
// by its sixteen bytes of the stripe. The last stripe is the text's last 64
// bytes, overlapping the one before, so that nothing is copied; a text
// shorter than that is filled up with `fill` first. Then the lanes, the
// length and two more rounds are mixed into the hash. On the way it looks
// at whether the text is plain: no byte below a space, and no two spaces
// in a row. (It takes every control byte for "not plain", which only sends
// such a text the long way.)
constexpr std::size_t stripe = 64;
constexpr unsigned char fill = 0x7F;
constexpr std::uint64_t seeds[4][2] = {{0x243f6a8885a308d3ull, 0x13198a2e03707344ull},
                                       {0xa4093822299f31d0ull, 0x082efa98ec4e6c89ull},
                                       {0x452821e638d01377ull, 0xbe5466cf34e90c6cull},
                                       {0xc0ac29b7c97c50ddull, 0x3f84d5b5b5470917ull}};
constexpr std::uint64_t length_key = 0x9e3779b97f4a7c15ull;
constexpr std::uint64_t last_keys[2][2] = {{0xff51afd7ed558ccdull, 0xc4ceb9fe1a85ec53ull},
                                           {0x94d049bb133111ebull, 0xbf58476d1ce4e5b9ull}};

// A text shorter than a stripe, filled up, with room for the look at each
// byte's neighbour.
struct FilledStripe {
    unsigned char bytes[stripe + 16];
    explicit FilledStripe(std::string_view text) {
        std::memset(bytes, fill, sizeof bytes);
        if (!text.empty()) std::memcpy(bytes, text.data(), text.size());
    }
};

struct Hashed {
    std::uint64_t hash;
    bool plain;
};

// In portable code.
util::AesBlock block_of(std::uint64_t low, std::uint64_t high) {
    util::AesBlock block;
    std::memcpy(block.data(), &low, 8);
    std::memcpy(block.data() + 8, &high, 8);
    return block;
}

util::AesBlock block_at(const unsigned char* p) {
    util::AesBlock block;
    std::memcpy(block.data(), p, 16);
    return block;
}

Hashed hash_portably(std::string_view text) {
    util::AesBlock lane[4];
    for (int i = 0; i < 4; ++i) lane[i] = block_of(seeds[i][0], seeds[i][1]);
    unsigned char lowest = 0xFF, lowest_pair = 0xFF;
    // Each byte of the stripe at `at`, and it with the byte after it (the
    // one before it in the last sixteen of a text's last stripe).
    const auto take = [&](const unsigned char* at, bool last_of_text) {
        for (std::size_t k = 0; k < stripe; ++k) {
            const unsigned char neighbour = last_of_text && k >= 48 ? at[k - 1] : at[k + 1];
            lowest = std::min(lowest, at[k]);
            lowest_pair = std::min(lowest_pair, std::max(at[k], neighbour));
        }
        for (int i = 0; i < 4; ++i) lane[i] = util::aes_round(lane[i], block_at(at + 16 * i));
    };
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (text.size() < stripe) {
        const FilledStripe filled(text);
        take(filled.bytes, false);
    } else {
        for (std::size_t n = text.size(); n > stripe; p += stripe, n -= stripe) take(p, false);
        take(reinterpret_cast<const unsigned char*>(text.data()) + text.size() - stripe, true);
    }
    util::AesBlock h =
        util::aes_round(util::aes_round(lane[0], lane[1]), util::aes_round(lane[2], lane[3]));
    h = util::aes_round(h, block_of(text.size(), length_key));
    h = util::aes_round(h, block_of(last_keys[0][0], last_keys[0][1]));
    h = util::aes_round(h, block_of(last_keys[1][0], last_keys[1][1]));
    std::uint64_t low, high;
    std::memcpy(&low, h.data(), 8);
    std::memcpy(&high, h.data() + 8, 8);
    return {low ^ high, lowest >= 0x20 && lowest_pair > 0x20};
}

#if defined(__x86_64__) || defined(__i386__)

// The same with the processor's AES round.
struct AesLanes {
    __m128i lane[4];
    __m128i lowest, lowest_pair;
};

__attribute__((target("aes,sse2"))) inline __m128i block_of_halves(std::uint64_t low,
                                                                   std::uint64_t high) {
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

__attribute__((target("aes,sse2"))) inline void take_block(AesLanes& s, int i, const char* at,
                                                           const char* neighbours) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(neighbours));
    s.lowest = _mm_min_epu8(s.lowest, bytes);
    s.lowest_pair = _mm_min_epu8(s.lowest_pair, _mm_max_epu8(bytes, next));
    s.lane[i] = _mm_aesenc_si128(s.lane[i], bytes);
}

// A stripe whose bytes are followed by one more.
__attribute__((target("aes,sse2"))) inline void take_stripe(AesLanes& s, const char* at) {
    for (int i = 0; i < 4; ++i) take_block(s, i, at + 16 * i, at + 16 * i + 1);
}

// The lanes, the length and two more rounds mixed into the hash, and
// whether the text was plain.
__attribute__((target("aes,sse2"))) Hashed finish(const AesLanes& s, std::size_t length) {
    __m128i h = _mm_aesenc_si128(_mm_aesenc_si128(s.lane[0], s.lane[1]),
                                 _mm_aesenc_si128(s.lane[2], s.lane[3]));
    h = _mm_aesenc_si128(h, block_of_halves(length, length_key));
    h = _mm_aesenc_si128(h, block_of_halves(last_keys[0][0], last_keys[0][1]));
    h = _mm_aesenc_si128(h, block_of_halves(last_keys[1][0], last_keys[1][1]));
    alignas(16) std::uint64_t halves[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(halves), h);
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(s.lowest, _mm_set1_epi8(0x1F)), s.lowest);
    const __m128i pair =
        _mm_cmpeq_epi8(_mm_min_epu8(s.lowest_pair, _mm_set1_epi8(0x20)), s.lowest_pair);
    return {halves[0] ^ halves[1], _mm_movemask_epi8(_mm_or_si128(control, pair)) == 0};
}

__attribute__((target("aes,sse2"))) Hashed hash_with_aes_instructions(std::string_view text) {
    AesLanes s;
    for (int i = 0; i < 4; ++i) s.lane[i] = block_of_halves(seeds[i][0], seeds[i][1]);
    s.lowest = s.lowest_pair = _mm_set1_epi8(-1);
    if (text.size() < stripe) {
        const FilledStripe filled(text);
        take_stripe(s, reinterpret_cast<const char*>(filled.bytes));
    } else {
        const char* p = text.data();
        for (std::size_t n = text.size(); n > stripe; p += stripe, n -= stripe) take_stripe(s, p);
        // The text's last 64 bytes: the last sixteen are looked at with the
        // byte before each, there being none after the last.
        const char* last = text.data() + text.size() - stripe;
        for (int i = 0; i < 3; ++i) take_block(s, i, last + 16 * i, last + 16 * i + 1);
        take_block(s, 3, last + 48, last + 47);
    }
    return finish(s, text.size());
}

// The same again with the looks at the bytes 32 at a time, on processors
// with AVX2 (most of those with AES instructions).
struct WideLanes {
    __m128i lane[4];
    __m256i lowest, lowest_pair;
};

// The 32 bytes at `at`, half a stripe, into lanes `first` and `first` + 1;
// `neighbours` holds the byte next to each.
__attribute__((target("avx2,aes"))) inline void take_half(WideLanes& s, int first, __m256i bytes,
                                                          __m256i neighbours) {
    s.lowest = _mm256_min_epu8(s.lowest, bytes);
    s.lowest_pair = _mm256_min_epu8(s.lowest_pair, _mm256_max_epu8(bytes, neighbours));
    s.lane[first] = _mm_aesenc_si128(s.lane[first], _mm256_castsi256_si128(bytes));
    s.lane[first + 1] = _mm_aesenc_si128(s.lane[first + 1], _mm256_extracti128_si256(bytes, 1));
}

__attribute__((target("avx2,aes"))) inline __m256i load_wide(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2,aes"))) inline void take_wide_stripe(WideLanes& s, const char* at) {
    take_half(s, 0, load_wide(at), load_wide(at + 1));
    take_half(s, 2, load_wide(at + 32), load_wide(at + 33));
}

__attribute__((target("avx2,aes"))) Hashed hash_with_avx2(std::string_view text) {
    WideLanes s;
    for (int i = 0; i < 4; ++i) s.lane[i] = block_of_halves(seeds[i][0], seeds[i][1]);
    s.lowest = s.lowest_pair = _mm256_set1_epi8(-1);
    if (text.size() < stripe) {
        const FilledStripe filled(text);
        take_wide_stripe(s, reinterpret_cast<const char*>(filled.bytes));
    } else {
        const char* p = text.data();
        for (std::size_t n = text.size(); n > stripe; p += stripe, n -= stripe)
            take_wide_stripe(s, p);
        // The last sixteen bytes are looked at with the byte before each.
        const char* last = text.data() + text.size() - stripe;
        take_half(s, 0, load_wide(last), load_wide(last + 1));
        const __m256i neighbours = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(last + 33))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(last + 47)), 1);
        take_half(s, 2, load_wide(last + 32), neighbours);
    }
    AesLanes narrow;
    for (int i = 0; i < 4; ++i) narrow.lane[i] = s.lane[i];
    narrow.lowest =
        _mm_min_epu8(_mm256_castsi256_si128(s.lowest), _mm256_extracti128_si256(s.lowest, 1));
    narrow.lowest_pair = _mm_min_epu8(_mm256_castsi256_si128(s.lowest_pair),
                                      _mm256_extracti128_si256(s.lowest_pair, 1));
    return finish(narrow, text.size());
}

#endif

bool way_available(HashWay way) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (way == HashWay::aes_wide) return util::aes_instructions_available() && wide;
    if (way == HashWay::aes) return util::aes_instructions_available();
#endif
    return way == HashWay::portable || way == HashWay::fastest;
}

Hashed hash_of(std::string_view text, HashWay way) {
    if (way == HashWay::fastest) {
        static const HashWay fastest = way_available(HashWay::aes_wide) ? HashWay::aes_wide
                                       : way_available(HashWay::aes)    ? HashWay::aes
                                                                        : HashWay::portable;
        way = fastest;
    }
#if defined(__x86_64__) || defined(__i386__)
    if (way == HashWay::aes_wide) return hash_with_avx2(text);
    if (way == HashWay::aes) return hash_with_aes_instructions(text);
#endif
    return hash_portably(text);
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

std::uint64_t hash_of_plain(std::string& plain, HashWay way) {
    if (!plain.empty() && plain.back() == ' ') plain.pop_back();
    return hash_of(plain, way).hash;
}

// The plain form of a paragraph that is not plain already; its memory
// serves every paragraph.
thread_local std::string plain_text;

}  // namespace

bool hash_way_available(HashWay way) { return way_available(way); }

std::uint64_t paragraph_hash(std::string_view text, HashWay way) {
    while (!text.empty() && is_white(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && is_white(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    // Most paragraphs are plain already, and hashed as they stand.
    const Hashed hashed = hash_of(text, way);
    if (hashed.plain) return hashed.hash;
    plain_text.clear();
    append_plain(text, plain_text);
    return hash_of_plain(plain_text, way);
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
    return hash_of_plain(plain_text, HashWay::fastest);
}

std::uint64_t empty_paragraph_hash() {
    static const std::uint64_t empty = paragraph_hash({});
    return empty;
}

}  // namespace rewrite
