#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "util/aes_round.h"

#if defined(__x86_64__) || defined(__i386__)
#include <wmmintrin.h>
#endif

using util::AesBlock;

namespace {

// A block written as a 128-bit number, its most significant byte first, as
// the processor manuals write them.
AesBlock from_number(const char* hex) {
    AesBlock block{};
    for (std::size_t i = 0; i < 16; ++i) {
        unsigned value = 0;
        std::sscanf(hex + 2 * i, "%2x", &value);
        block[15 - i] = static_cast<std::uint8_t>(value);
    }
    return block;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("aes,sse2"))) AesBlock with_instruction(const AesBlock& state,
                                                              const AesBlock& key) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data()));
    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key.data()));
    AesBlock out;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data()), _mm_aesenc_si128(s, k));
    return out;
}
#endif

}  // namespace

TEST(AesRound, ComputesWhatTheInstructionDoes) {
    // The example of AESENC in the processor's documentation.
    EXPECT_EQ(util::aes_round(from_number("7b5b54657374566563746f725d53475d"),
                              from_number("48692853686179295b477565726f6e5d")),
              from_number("a8311c2f9fdba3c58b104b58ded7e595"));
#if defined(__x86_64__) || defined(__i386__)
    if (!util::aes_instructions_available()) GTEST_SKIP() << "no AES instructions here";
    std::mt19937 random(5);
    for (int round = 0; round < 2000; ++round) {
        AesBlock state, key;
        for (auto& b : state) b = static_cast<std::uint8_t>(random());
        for (auto& b : key) b = static_cast<std::uint8_t>(random());
        ASSERT_EQ(util::aes_round(state, key), with_instruction(state, key));
    }
#endif
}
