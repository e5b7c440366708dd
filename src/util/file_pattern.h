// File-name patterns as folder listings take them ("*.zip").
#pragma once

#include <string_view>

namespace util {

// True when `name` matches `pattern` as a whole: "*" stands for any run of
// characters (none included), "?" for exactly one; everything else must be
// equal unit for unit. Letter case counts: callers that ignore it fold both
// sides first.
bool file_pattern_matches(std::u16string_view name, std::u16string_view pattern);

}  // namespace util
