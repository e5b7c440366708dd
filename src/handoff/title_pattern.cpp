#include "handoff/title_pattern.h"

#include <string_view>

#include "host/host.h"

namespace handoff {

namespace {

bool is_wildcard(char16_t c) { return c == u'*' || c == u'?'; }

// A run of "*" and "?" and the gaps it allows: exactly `units` characters,
// or at least that many when it holds a "*".
struct WildcardRun {
    std::size_t units = 0;
    bool open_ended = false;

    bool allows(std::size_t gap) const { return open_ended ? gap >= units : gap == units; }
};

// Reads the wildcard run that starts at `pos` and moves `pos` behind it.
WildcardRun read_run(std::u16string_view alternative, std::size_t& pos) {
    WildcardRun run;
    for (; pos < alternative.size() && is_wildcard(alternative[pos]); ++pos) {
        if (alternative[pos] == u'*') {
            run.open_ended = true;
        } else {
            ++run.units;
        }
    }
    return run;
}

bool only_stars(std::u16string_view rest) {
    return rest.find_first_not_of(u'*') == std::u16string_view::npos;
}

bool match_alternative(std::u16string_view text, std::u16string_view alternative) {
    std::size_t cursor = 0;
    std::size_t pos = 0;
    for (;;) {
        const WildcardRun run = read_run(alternative, pos);
        if (pos == alternative.size()) return run.allows(text.size() - cursor);
        std::size_t end = pos;
        while (end < alternative.size() && !is_wildcard(alternative[end])) ++end;
        const std::u16string_view literal = alternative.substr(pos, end - pos);
        const std::size_t found = text.find(literal, cursor);
        if (found == std::u16string_view::npos) return false;
        // Only the first occurrence counts: a wrong gap is not retried later.
        if (!run.allows(found - cursor)) return false;
        cursor = found + literal.size();
        pos = end;
        if (cursor == text.size()) return only_stars(alternative.substr(pos));
    }
}

bool matches_empty_text(std::u16string_view pattern) {
    return pattern.empty() || pattern.find(u"||") != std::u16string_view::npos ||
           pattern.back() == u'|';
}

}  // namespace

bool match_pattern(const std::u16string& text, const std::u16string& pattern, bool ignore_case) {
    if (ignore_case) {
        return match_pattern(host::to_lower(text), host::to_lower(pattern), false);
    }
    if (text.empty()) return matches_empty_text(pattern);
    const std::u16string_view all(pattern);
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = all.find(u'|', start);
        const std::size_t stop = bar == std::u16string_view::npos ? all.size() : bar;
        if (match_alternative(text, all.substr(start, stop - start))) return true;
        if (bar == std::u16string_view::npos) return false;
        start = bar + 1;
    }
}

}  // namespace handoff
