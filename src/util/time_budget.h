// A stretch of time on a clock that only goes forward (host::monotonic_ms,
// or a test's own): when it began and how long it may last. Budgets are
// measured this way rather than by adding up the waits they asked for: a
// wait may last longer than asked (a timer tick) or end early (a change).
#pragma once

#include <algorithm>
#include <cstdint>

namespace util {

struct TimeBudget {
    std::int64_t begun = 0;  // the clock when it began, in ms
    std::int64_t ms = 0;     // how long it may last

    std::int64_t gone(std::int64_t now) const { return std::max<std::int64_t>(0, now - begun); }
    int left(std::int64_t now) const {
        return static_cast<int>(std::clamp<std::int64_t>(ms - gone(now), 0, ms));
    }
    bool spent(std::int64_t now) const { return gone(now) >= ms; }
};

}  // namespace util
