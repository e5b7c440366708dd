#include "util/aes_round.h"

namespace util {

namespace {

constexpr std::uint8_t rotate_left(std::uint8_t x, int n) {
    return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

// The S-box: the multiplicative inverse in AES's field, GF(2^8) modulo
// x^8 + x^4 + x^3 + x + 1 (found through the powers of its generator 3),
// then the affine map.
constexpr std::array<std::uint8_t, 256> make_s_box() {
    std::array<std::uint8_t, 256> power{}, logarithm{};
    std::uint8_t x = 1;
    for (int i = 0; i < 255; ++i) {
        power[static_cast<std::size_t>(i)] = x;
        logarithm[x] = static_cast<std::uint8_t>(i);
        // x times 3: x times 2, plus x.
        x = static_cast<std::uint8_t>(x ^ (x << 1) ^ ((x & 0x80) ? 0x1B : 0));
    }
    std::array<std::uint8_t, 256> box{};
    for (std::size_t c = 0; c < 256; ++c) {
        const std::uint8_t inverse =
            c == 0 ? 0 : power[static_cast<std::size_t>((255 - logarithm[c]) % 255)];
        box[c] =
            static_cast<std::uint8_t>(inverse ^ rotate_left(inverse, 1) ^ rotate_left(inverse, 2) ^
                                      rotate_left(inverse, 3) ^ rotate_left(inverse, 4) ^ 0x63);
    }
    return box;
}

constexpr std::array<std::uint8_t, 256> s_box = make_s_box();

}  // namespace

AesBlock aes_round(const AesBlock& state, const AesBlock& key) {
    // Byte r + 4c is row r of column c; ShiftRows moves row r left by r.
    AesBlock shifted;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            shifted[static_cast<std::size_t>(r + 4 * c)] =
                s_box[state[static_cast<std::size_t>(r + 4 * ((c + r) % 4))]];
        }
    }
    // MixColumns: each column times the matrix of 2s, 3s and 1s.
    const auto twice = [](std::uint8_t a) {
        return static_cast<std::uint8_t>((a << 1) ^ ((a >> 7) * 0x1B));
    };
    AesBlock out;
    for (std::size_t c = 0; c < 4; ++c) {
        const std::uint8_t* a = &shifted[4 * c];
        const std::uint8_t all = a[0] ^ a[1] ^ a[2] ^ a[3];
        for (std::size_t r = 0; r < 4; ++r) {
            // 2a[r] ^ 3a[r+1] ^ a[r+2] ^ a[r+3] = a[r] ^ all ^ 2(a[r] ^ a[r+1]).
            out[4 * c + r] = static_cast<std::uint8_t>(a[r] ^ all ^ twice(a[r] ^ a[(r + 1) % 4]) ^
                                                       key[4 * c + r]);
        }
    }
    return out;
}

bool aes_instructions_available() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool available = __builtin_cpu_supports("aes");
    return available;
#else
    return false;
#endif
}

}  // namespace util
