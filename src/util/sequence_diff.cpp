#include "util/sequence_diff.h"

namespace util {

namespace {

using Index = std::ptrdiff_t;

// A run of equal entries from (x, y) to (u, v), on the middle of a shortest
// path through the edit graph.
struct Snake {
    Index x, y, u, v;
};

class Differ {
public:
    Differ(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b,
           std::vector<Index>& partner)
        : a_(a), b_(b), partner_(partner) {
        const Index most = static_cast<Index>(a.size() + b.size()) / 2 + 2;
        offset_ = most;
        forward_.assign(static_cast<std::size_t>(2 * most + 2), 0);
        backward_.assign(static_cast<std::size_t>(2 * most + 2), 0);
    }

    // Pairs a[a_lo, a_hi) with b[b_lo, b_hi).
    void compare(Index a_lo, Index a_hi, Index b_lo, Index b_hi) {
        for (;;) {
            while (a_lo < a_hi && b_lo < b_hi && at(a_, a_lo) == at(b_, b_lo)) pair(a_lo++, b_lo++);
            while (a_lo < a_hi && b_lo < b_hi && at(a_, a_hi - 1) == at(b_, b_hi - 1))
                pair(--a_hi, --b_hi);
            if (a_lo == a_hi || b_lo == b_hi) return;
            // Both ends differ: at least two edits, and each side of the
            // middle snake has fewer.
            const Snake s = middle_snake(a_lo, a_hi, b_lo, b_hi);
            for (Index x = s.x, y = s.y; x < s.u; ++x, ++y) pair(a_lo + x, b_lo + y);
            compare(a_lo, a_lo + s.x, b_lo, b_lo + s.y);
            a_lo += s.u;
            b_lo += s.v;
        }
    }

private:
    static std::uint64_t at(std::span<const std::uint64_t> list, Index i) {
        return list[static_cast<std::size_t>(i)];
    }
    void pair(Index in_a, Index in_b) { partner_[static_cast<std::size_t>(in_b)] = in_a; }

    Index& f(Index k) { return forward_[static_cast<std::size_t>(k + offset_)]; }
    Index& r(Index k) { return backward_[static_cast<std::size_t>(k + offset_)]; }

    // The middle snake of a[a_lo, a_hi) against b[b_lo, b_hi), in
    // coordinates relative to (a_lo, b_lo). The backward search runs over
    // both parts reversed; its diagonal k is the forward diagonal delta - k.
    Snake middle_snake(Index a_lo, Index a_hi, Index b_lo, Index b_hi) {
        const Index n = a_hi - a_lo, m = b_hi - b_lo, delta = n - m;
        const bool odd = (delta & 1) != 0;
        const auto a = [&](Index i) { return at(a_, a_lo + i); };
        const auto b = [&](Index i) { return at(b_, b_lo + i); };
        f(1) = 0;
        r(1) = 0;
        for (Index d = 0; d <= (n + m + 1) / 2; ++d) {
            for (Index k = -d; k <= d; k += 2) {
                Index x = (k == -d || (k != d && f(k - 1) < f(k + 1))) ? f(k + 1) : f(k - 1) + 1;
                Index y = x - k;
                const Index x0 = x, y0 = y;
                while (x < n && y < m && a(x) == b(y)) ++x, ++y;
                f(k) = x;
                const Index c = delta - k;
                if (odd && c >= -(d - 1) && c <= d - 1 && x >= n - r(c)) return {x0, y0, x, y};
            }
            for (Index k = -d; k <= d; k += 2) {
                Index x = (k == -d || (k != d && r(k - 1) < r(k + 1))) ? r(k + 1) : r(k - 1) + 1;
                Index y = x - k;
                const Index x0 = x, y0 = y;
                while (x < n && y < m && a(n - 1 - x) == b(m - 1 - y)) ++x, ++y;
                r(k) = x;
                const Index c = delta - k;
                if (!odd && c >= -d && c <= d && f(c) >= n - x)
                    return {n - x, m - y, n - x0, m - y0};
            }
        }
        return {0, 0, 0, 0};  // not reached: the searches meet by then
    }

    std::span<const std::uint64_t> a_, b_;
    std::vector<Index>& partner_;
    std::vector<Index> forward_, backward_;
    Index offset_ = 0;
};

}  // namespace

std::vector<std::ptrdiff_t> partners_in_before(std::span<const std::uint64_t> before,
                                               std::span<const std::uint64_t> now) {
    std::vector<std::ptrdiff_t> partner(now.size(), -1);
    Differ differ(before, now, partner);
    differ.compare(0, static_cast<Index>(before.size()), 0, static_cast<Index>(now.size()));
    return partner;
}

}  // namespace util
