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
        : a_(a), b_(b), partner_(partner) {}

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
        // The first search is the widest: later ones work on parts of it.
        if (offset_ == 0) {
            offset_ = (n + m) / 2 + 2;
            forward_.assign(static_cast<std::size_t>(2 * offset_ + 2), 0);
            backward_.assign(static_cast<std::size_t>(2 * offset_ + 2), 0);
        }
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

// The values of a list, for asking whether it holds one: open addressing
// over the values spread, a table at most two thirds full.
class ValueSet {
public:
    explicit ValueSet(std::span<const std::uint64_t> values) {
        std::size_t size = 16;
        while (size < values.size() + values.size() / 2) size *= 2;
        mask_ = size - 1;
        slots_.assign(size, 0);
        for (const std::uint64_t v : values) {
            if (v == 0) {
                has_zero_ = true;
                continue;
            }
            std::size_t at = spread(v) & mask_;
            while (slots_[at] != 0 && slots_[at] != v) at = (at + 1) & mask_;
            slots_[at] = v;
        }
    }
    bool holds(std::uint64_t v) const {
        if (v == 0) return has_zero_;
        for (std::size_t at = spread(v) & mask_;; at = (at + 1) & mask_) {
            if (slots_[at] == v) return true;
            if (slots_[at] == 0) return false;
        }
    }

private:
    // Any list of values, hashes or not, spread over the table.
    static std::size_t spread(std::uint64_t v) {
        v ^= v >> 31;
        v *= 0x9e3779b97f4a7c15ull;
        return static_cast<std::size_t>(v ^ (v >> 29));
    }
    std::vector<std::uint64_t> slots_;  // 0: empty
    std::size_t mask_ = 0;
    bool has_zero_ = false;
};

// The entries of `list` whose value is also in `other`, and their places.
void entries_also_in(std::span<const std::uint64_t> list, std::span<const std::uint64_t> other,
                     std::vector<std::uint64_t>& values, std::vector<Index>& places) {
    const ValueSet in_other(other);
    values.reserve(list.size());
    places.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!in_other.holds(list[i])) continue;
        values.push_back(list[i]);
        places.push_back(static_cast<Index>(i));
    }
}

}  // namespace

std::vector<std::ptrdiff_t> partners_in_before(std::span<const std::uint64_t> before,
                                               std::span<const std::uint64_t> now) {
    // An entry whose value the other list does not hold has no partner in
    // any common subsequence: without them, edits spread all over a long
    // list leave the search next to nothing to do.
    std::vector<std::ptrdiff_t> partner(now.size(), -1);
    // What both begin and end with pairs up as it stands.
    std::size_t head = 0, tail = 0;
    while (head < before.size() && head < now.size() && before[head] == now[head]) {
        partner[head] = static_cast<Index>(head);
        ++head;
    }
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        partner[now.size() - 1 - tail] = static_cast<Index>(before.size() - 1 - tail);
        ++tail;
    }
    before = before.subspan(head, before.size() - head - tail);
    now = now.subspan(head, now.size() - head - tail);
    std::vector<std::uint64_t> a, b;
    std::vector<Index> a_places, b_places;
    entries_also_in(before, now, a, a_places);
    entries_also_in(now, before, b, b_places);
    std::vector<Index> partner_in_a(b.size(), -1);
    Differ differ(a, b, partner_in_a);
    differ.compare(0, static_cast<Index>(a.size()), 0, static_cast<Index>(b.size()));
    const auto shift = static_cast<Index>(head);
    for (std::size_t j = 0; j < b.size(); ++j) {
        if (partner_in_a[j] >= 0)
            partner[static_cast<std::size_t>(b_places[j] + shift)] =
                a_places[static_cast<std::size_t>(partner_in_a[j])] + shift;
    }
    return partner;
}

}  // namespace util
