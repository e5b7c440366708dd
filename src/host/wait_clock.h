// What a wait that a change may end early counts against its caller's time
// (see "Waiting for changes" in host.h); shared by the watches of both
// platforms.
#pragma once

#include <algorithm>
#include <chrono>

namespace host {

class WaitClock {
public:
    WaitClock() : last_end_(std::chrono::steady_clock::now()) {}

    // Ends a wait of `asked` ms that a change ended early (`changed`) or not.
    int finish(int asked, bool changed) {
        const auto now = std::chrono::steady_clock::now();
        if (!changed) {
            last_end_ = now;
            return asked;
        }
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_end_);
        const int counted = static_cast<int>(std::clamp<long long>(since.count(), 0, asked));
        // What is not counted yet (a part of a millisecond, or more than was
        // asked) counts next time: quick waits in a row still add up.
        last_end_ += std::chrono::milliseconds(counted);
        return counted;
    }

    // Milliseconds left of a wait of `asked` ms that began at `begun`.
    static int left(std::chrono::steady_clock::time_point begun, int asked) {
        const auto gone = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - begun);
        return static_cast<int>(std::clamp<long long>(asked - gone.count(), 0, asked));
    }

private:
    std::chrono::steady_clock::time_point last_end_;
};

}  // namespace host
