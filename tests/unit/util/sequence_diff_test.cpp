#include <gtest/gtest.h>

#include <random>

#include "util/sequence_diff.h"

namespace {

using List = std::vector<std::uint64_t>;

// Length of a longest common subsequence, the plain quadratic way.
std::size_t lcs_length(const List& a, const List& b) {
    std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            t[i][j] =
                a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

// The entries of `now` without a partner, as a string of their values.
std::string unmatched(const List& before, const List& now) {
    const auto partner = util::partners_in_before(before, now);
    std::string out;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (partner[i] < 0) out += static_cast<char>('0' + now[i]);
    return out;
}

}  // namespace

TEST(SequenceDiff, WhatIsNew) {
    struct Row {
        const char* what;
        List before, now;
        const char* unmatched;
    };
    const Row rows[] = {
        {"nothing changed", {1, 2, 3}, {1, 2, 3}, ""},
        {"first reading", {}, {1, 2, 3}, "123"},
        {"all removed", {1, 2, 3}, {}, ""},
        {"one edited", {1, 2, 3, 4}, {1, 2, 7, 4}, "7"},
        {"one inserted", {1, 2, 3, 4}, {1, 2, 8, 3, 4}, "8"},
        {"one deleted", {1, 2, 3, 4}, {1, 3, 4}, ""},
        {"edit, insert and delete", {1, 2, 3, 4, 5, 6}, {1, 7, 3, 8, 4, 6}, "78"},
        {"a moved entry is new where it now stands", {1, 2, 3, 4, 5}, {2, 3, 4, 5, 1}, "1"},
        {"repeated entries pair up in order", {5, 5, 1, 5}, {5, 1, 5, 5}, "5"},
        {"nothing in common", {1, 2}, {3, 4, 5}, "345"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(unmatched(row.before, row.now), row.unmatched) << row.what;
}

// Against the quadratic reference: partners are equal, rise, and are as
// many as a longest common subsequence has.
TEST(SequenceDiff, PairsALongestCommonSubsequence) {
    std::mt19937 random(20261214);
    for (int round = 0; round < 3000; ++round) {
        // Few letters, so that the lists share many; spread over 64 bits in
        // every other round, so that some that differ look alike to the
        // search's first sifting.
        List letters(1 + random() % 4);
        for (std::size_t i = 0; i < letters.size(); ++i)
            letters[i] = round % 2 ? (std::uint64_t{random()} << 32 | random()) : i;
        List a(random() % 160), b(random() % 160);
        for (auto& v : a) v = letters[random() % letters.size()];
        for (auto& v : b) v = letters[random() % letters.size()];
        const auto partner = util::partners_in_before(a, b);
        ASSERT_EQ(partner.size(), b.size());
        std::ptrdiff_t last = -1;
        std::size_t pairs = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (partner[j] < 0) continue;
            ASSERT_GT(partner[j], last) << "round " << round;
            ASSERT_EQ(a[static_cast<std::size_t>(partner[j])], b[j]) << "round " << round;
            last = partner[j];
            ++pairs;
        }
        ASSERT_EQ(pairs, lcs_length(a, b)) << "round " << round;
    }
}
