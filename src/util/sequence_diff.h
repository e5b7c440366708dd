// Which entries of a list are new: a shortest edit script between two lists
// of values (Myers' O((N+M)D) difference, in linear space), so that an entry
// inserted or deleted does not make everything after it differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace util {

// For each entry of `now`, the index of its partner in `before`, or -1 when
// it has none (it is new or changed). Partners hold equal values and rise
// with the index: the pairs are a longest common subsequence of the two.
std::vector<std::ptrdiff_t> partners_in_before(std::span<const std::uint64_t> before,
                                               std::span<const std::uint64_t> now);

}  // namespace util
