// The window-title matcher on any text and pattern.
//
// Input: one byte whose lowest bit says whether letter case is ignored, then
// the text and the pattern, separated by the first U+0000.
//
// Properties: a pattern without wildcards and alternatives matches exactly
// its own text; a pattern matches a text exactly when one of its
// alternatives does; every match is also a match for a backtracking glob
// (placing each literal at its first occurrence only ever rejects more);
// and a "*" added at either end never turns a match into a mismatch.
#include <vector>

#include "fuzz_support.h"
#include "handoff/title_pattern.h"
#include "host/host.h"

namespace {

// Classic backtracking glob over one alternative, in O(n * m).
bool glob(std::u16string_view text, std::u16string_view pattern) {
    std::vector<char> row(text.size() + 1, 0), next(text.size() + 1, 0);
    row[0] = 1;
    for (char16_t p : pattern) {
        std::fill(next.begin(), next.end(), 0);
        if (p == u'*') {
            char reach = 0;
            for (std::size_t i = 0; i <= text.size(); ++i) next[i] = reach = reach || row[i];
        } else {
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (row[i] && (p == u'?' || p == text[i])) next[i + 1] = 1;
            }
        }
        row.swap(next);
    }
    return row[text.size()];
}

std::vector<std::u16string> alternatives(const std::u16string& pattern) {
    std::vector<std::u16string> out(1);
    for (char16_t c : pattern) {
        if (c == u'|') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    host::start(0, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const bool ignore_case = (in.byte() & 1) != 0;
    const std::u16string both = fuzz::text16(in.rest());
    const std::size_t split = std::min(both.find(u'\0'), both.size());
    const std::u16string text = both.substr(0, split);
    const std::u16string pattern = split < both.size() ? both.substr(split + 1) : u"";

    const bool matched = handoff::match_pattern(text, pattern, ignore_case);
    const std::string shown = fuzz::printable(text) + " | " + fuzz::printable(pattern);

    // Compared exactly from here on: with ignore_case both sides are
    // lower-cased first.
    const std::u16string t = ignore_case ? host::to_lower(text) : text;
    const std::u16string p = ignore_case ? host::to_lower(pattern) : pattern;

    if (!t.empty() && p.find_first_of(u"*?|") == std::u16string::npos) {
        fuzz::check(matched == (t == p), "a plain pattern must match exactly its text", shown);
    }
    if (!t.empty()) {
        bool any = false;
        for (const std::u16string& alt : alternatives(p)) {
            const bool one = handoff::match_pattern(t, alt, false);
            any = any || one;
            // The glob costs text times pattern; keep it to moderate sizes.
            if (one && t.size() * alt.size() <= 1 << 20) {
                fuzz::check(glob(t, alt), "a match that no placement of the wildcards allows",
                            shown);
            }
        }
        fuzz::check(matched == any, "the alternatives do not add up to the pattern", shown);
    }
    if (matched && !t.empty()) {
        fuzz::check(handoff::match_pattern(t, p + u"*", false), "a closing '*' lost the match",
                    shown);
        fuzz::check(handoff::match_pattern(t, u"*" + p, false), "an opening '*' lost the match",
                    shown);
    }
    return 0;
}
