// Window-title patterns: alternatives separated by "|", each with the
// wildcards "*" (any run, including none) and "?" (exactly one unit).
#pragma once

#include <string>

namespace handoff {

// True when `text` matches `pattern` as a whole. With `ignore_case` both are
// lower-cased by the platform first; without, they are compared exactly.
// Each literal run is placed at its first occurrence after the previous one,
// without backtracking, so "abcabc" does not match "a*c".
bool match_pattern(const std::u16string& text, const std::u16string& pattern, bool ignore_case);

}  // namespace handoff
