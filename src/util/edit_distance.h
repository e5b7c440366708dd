// How far one word is from another, for the hints that guess what was
// meant (an option word, a marker word): the fewest insertions, deletions,
// replacements and swaps of two neighbours that turn one into the other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace util {

// The distance from `a` to `b`, compared unit by unit as they stand (fold
// letter case first where it does not count); any value above `most` is
// given as most + 1, found without the whole table where the lengths alone
// tell.
template <typename Char>
std::size_t edit_distance(std::basic_string_view<Char> a, std::basic_string_view<Char> b,
                          std::size_t most = static_cast<std::size_t>(-2)) {
    const std::size_t n = a.size(), m = b.size();
    if ((n > m ? n - m : m - n) > most) return most + 1;
    // Three rows of the table: two back (for swaps), one back, this one.
    std::vector<std::size_t> before(m + 1), last(m + 1), row(m + 1);
    for (std::size_t j = 0; j <= m; ++j) last[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
        before.swap(last);
        last.swap(row);
    }
    return std::min(last[m], most + 1);
}

inline std::size_t edit_distance(std::u16string_view a, std::u16string_view b,
                                 std::size_t most = static_cast<std::size_t>(-2)) {
    return edit_distance<char16_t>(a, b, most);
}
inline std::size_t edit_distance(std::string_view a, std::string_view b,
                                 std::size_t most = static_cast<std::size_t>(-2)) {
    return edit_distance<char>(a, b, most);
}

}  // namespace util
