// Window-title patterns: alternatives separated by "|", each with the
// wildcards "*" (any run, including none) and "?" (exactly one unit).
#pragma once

#include <string>

namespace handoff {

// True when `text` matches `pattern` as a whole. With `case_mode` 1 both are
// lower-cased by the platform first; any other value compares exactly.
// Each literal run is placed at its first occurrence after the previous one,
// without backtracking, so "abcabc" does not match "a*c".
bool match_pattern(const std::u16string& text, const std::u16string& pattern, int case_mode);

}  // namespace handoff
