// How much is left of a wait that a change may end early, shared by the
// watches of both platforms (see "Waiting for changes" in host.h).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace host {

// Milliseconds left of a wait of `asked` ms that began at `begun`.
inline int milliseconds_left(std::chrono::steady_clock::time_point begun, int asked) {
    const auto gone = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - begun);
    return static_cast<int>(std::clamp<long long>(asked - gone.count(), 0, asked));
}

// monotonic_ms for both platforms: std::chrono's steady clock is the
// system's monotonic one (CLOCK_MONOTONIC; QueryPerformanceCounter).
inline std::int64_t steady_milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace host
