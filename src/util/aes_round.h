// One round of AES encryption (SubBytes, ShiftRows, MixColumns, then the
// round key), as the processor's AESENC instruction computes it, for hashes
// that want a good mix of sixteen bytes at a time. No key schedule and no
// encryption: this is a mixing step, not a cipher.
#pragma once

#include <array>
#include <cstdint>

namespace util {

using AesBlock = std::array<std::uint8_t, 16>;

// The round in portable code: the same bytes as AESENC(state, key).
AesBlock aes_round(const AesBlock& state, const AesBlock& key);

// Whether this processor has the AESENC instruction (x86 with AES-NI).
bool aes_instructions_available();

}  // namespace util
