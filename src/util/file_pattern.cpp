#include "util/file_pattern.h"

namespace util {

bool file_pattern_matches(std::u16string_view name, std::u16string_view pattern) {
    // Greedy walk with one backtrack point (the last "*"): linear in practice
    // and never exponential, whatever the pattern.
    std::size_t n = 0, p = 0;
    std::size_t star = std::u16string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace util
