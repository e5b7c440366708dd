#include "util/sequence_diff.h"

#include <algorithm>

namespace util {

namespace {

using Index = std::ptrdiff_t;
// The place of an entry in its list: four bytes, for a list of many
// paragraphs costs memory that each run must first touch.
using Place = std::uint32_t;

// A run of equal entries from (x, y) to (u, v), on the middle of a shortest
// path through the edit graph.
struct Snake {
    Index x, y, u, v;
};

// Pairs entries of `a` with entries of `b`, each list given as the places of
// its entries in a longer one.
class Differ {
public:
    Differ(std::span<const std::uint64_t> a_list, const std::vector<Place>& a,
           std::span<const std::uint64_t> b_list, const std::vector<Place>& b, Index shift,
           std::vector<Index>& partner)
        : a_list_(a_list), a_(a), b_list_(b_list), b_(b), shift_(shift), partner_(partner) {}

    // Pairs a[a_lo, a_hi) with b[b_lo, b_hi).
    void compare(Index a_lo, Index a_hi, Index b_lo, Index b_hi) {
        for (;;) {
            while (a_lo < a_hi && b_lo < b_hi && a_at(a_lo) == b_at(b_lo)) pair(a_lo++, b_lo++);
            while (a_lo < a_hi && b_lo < b_hi && a_at(a_hi - 1) == b_at(b_hi - 1))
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
    std::uint64_t a_at(Index i) const { return a_list_[a_[static_cast<std::size_t>(i)]]; }
    std::uint64_t b_at(Index i) const { return b_list_[b_[static_cast<std::size_t>(i)]]; }
    void pair(Index in_a, Index in_b) {
        partner_[b_[static_cast<std::size_t>(in_b)] + static_cast<std::size_t>(shift_)] =
            static_cast<Index>(a_[static_cast<std::size_t>(in_a)]) + shift_;
    }

    Index& f(Index k) { return forward_[static_cast<std::size_t>(k + reach_)]; }
    Index& r(Index k) { return backward_[static_cast<std::size_t>(k + reach_)]; }

    // Makes room for the diagonals -reach .. reach (and one beyond each
    // side). The searches of a long list with few edits go no further than
    // a few diagonals, so the tables start small and keep what they hold.
    void reach_out(Index reach) {
        if (reach <= reach_) return;
        Index grown = std::max<Index>(reach_ * 2, 64);
        while (grown < reach) grown *= 2;
        const auto widen = [&](std::vector<Index>& table) {
            std::vector<Index> wider(static_cast<std::size_t>(2 * grown + 3), 0);
            if (!table.empty())
                std::copy(table.begin(), table.end(), wider.begin() + (grown - reach_));
            table.swap(wider);
        };
        widen(forward_);
        widen(backward_);
        reach_ = grown;
    }

    // The middle snake of a[a_lo, a_hi) against b[b_lo, b_hi), in
    // coordinates relative to (a_lo, b_lo). The backward search runs over
    // both parts reversed; its diagonal k is the forward diagonal delta - k.
    Snake middle_snake(Index a_lo, Index a_hi, Index b_lo, Index b_hi) {
        const Index n = a_hi - a_lo, m = b_hi - b_lo, delta = n - m;
        const bool odd = (delta & 1) != 0;
        const auto a = [&](Index i) { return a_at(a_lo + i); };
        const auto b = [&](Index i) { return b_at(b_lo + i); };
        reach_out(2);
        f(1) = 0;
        r(1) = 0;
        for (Index d = 0; d <= (n + m + 1) / 2; ++d) {
            reach_out(d + 1);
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

    std::span<const std::uint64_t> a_list_;
    const std::vector<Place>& a_;
    std::span<const std::uint64_t> b_list_;
    const std::vector<Place>& b_;
    Index shift_;
    std::vector<Index>& partner_;
    std::vector<Index> forward_, backward_;
    Index reach_ = 0;
};

// Which values a list may hold: one bit for each, at a place its value
// picks, in a table of about 16 bits per entry (small enough to stay in the
// processor's cache for a long manuscript). A value the list does not hold
// now and then finds a bit set: it is then kept as if it were held, which
// costs the search an edit but never changes which pairs it finds.
class MayHold {
public:
    explicit MayHold(std::span<const std::uint64_t> values) {
        std::size_t bits = 64;
        while (bits < values.size() * 16) bits *= 2;
        mask_ = bits - 1;
        words_.assign(bits / 64, 0);
        for (const std::uint64_t v : values) {
            const std::size_t at = spread(v) & mask_;
            words_[at / 64] |= std::uint64_t{1} << (at % 64);
        }
    }
    bool may_hold(std::uint64_t v) const {
        const std::size_t at = spread(v) & mask_;
        return ((words_[at / 64] >> (at % 64)) & 1) != 0;
    }

private:
    // Any list of values, hashes or not, spread over the table.
    static std::size_t spread(std::uint64_t v) {
        v ^= v >> 31;
        v *= 0x9e3779b97f4a7c15ull;
        return static_cast<std::size_t>(v ^ (v >> 29));
    }
    std::vector<std::uint64_t> words_;
    std::size_t mask_ = 0;
};

// The places of the entries of `list` whose value `other` may hold.
std::vector<Place> entries_also_in(std::span<const std::uint64_t> list,
                                   std::span<const std::uint64_t> other) {
    const MayHold in_other(other);
    std::vector<Place> places;
    places.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (in_other.may_hold(list[i])) places.push_back(static_cast<Place>(i));
    return places;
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
    const std::vector<Place> a = entries_also_in(before, now);
    const std::vector<Place> b = entries_also_in(now, before);
    Differ differ(before, a, now, b, static_cast<Index>(head), partner);
    differ.compare(0, static_cast<Index>(a.size()), 0, static_cast<Index>(b.size()));
    return partner;
}

}  // namespace util
