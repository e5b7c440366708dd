// -changed: the paragraph diff of a long manuscript, and the rewrite of the
// 50 MB page with -changed beside the same rewrite without it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "pages.h"
#include "rewrite/paragraph_filter.h"
#include "rewrite/rewrite.h"
#include "rewrite/typography.h"
#include "util/reporter.h"
#include "util/sequence_diff.h"

namespace fs = std::filesystem;

namespace {

using bench::megabyte;

double seconds_of(const std::function<void()>& prepare, const std::function<void()>& run) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A manuscript of `count` paragraphs, and the same after a writer's round
// of `edits` changes: edited, inserted and deleted paragraphs in turn.
void manuscript(std::size_t count, std::size_t edits, std::vector<std::uint64_t>& before,
                std::vector<std::uint64_t>& after) {
    std::mt19937_64 random(5000);
    before.resize(count);
    for (auto& hash : before) hash = random();
    after = before;
    for (std::size_t i = 0; i < edits; ++i) {
        const std::size_t at = random() % after.size();
        switch (i % 3) {
        case 0:
            after[at] = random();
            break;
        case 1:
            after.insert(after.begin() + static_cast<std::ptrdiff_t>(at), random());
            break;
        default:
            after.erase(after.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
    }
}

double diff_ms(std::size_t count, std::size_t edits) {
    std::vector<std::uint64_t> before, after;
    manuscript(count, edits, before, after);
    std::vector<double> times;
    std::size_t unmatched = 0;
    for (int round = 0; round < 15; ++round) {
        times.push_back(seconds_of([] {},
                                   [&] {
                                       const auto partner = util::partners_in_before(before, after);
                                       unmatched = static_cast<std::size_t>(
                                           std::count(partner.begin(), partner.end(), -1));
                                   }));
    }
    if (unmatched > edits) std::cerr << "more unmatched than edits: " << unmatched << "\n";
    return median(times) * 1000;
}

struct Timing {
    double wall, processor;  // seconds
};

// rewrite_html on a fresh copy of the page, with the options given: the time
// it took, and the processor time it used, which a busy machine spoils less.
Timing rewrite_seconds(const fs::path& page, const rewrite::RewriteOptions& options) {
    const fs::path work = page.parent_path() / "voxtrim_changed.html";
    std::clock_t used = 0;
    const double wall =
        seconds_of([&] { fs::copy_file(page, work, fs::copy_options::overwrite_existing); },
                   [&] {
                       const std::clock_t start = std::clock();
                       util::Silent quiet;
                       rewrite::rewrite_html(work.u16string(), options, quiet);
                       used = std::clock() - start;
                   });
    return {wall, static_cast<double>(used) / CLOCKS_PER_SEC};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: voxtrim_changed_bench <data folder>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);

    std::printf("-changed: the paragraph diff, median of 15 rounds (target < 20 ms for 5,000)\n");
    for (const auto& [count, edits] : std::vector<std::pair<std::size_t, std::size_t>>{
             {5000, 12}, {5000, 300}, {5000, 5000}, {200000, 2000}}) {
        std::printf("  %6zu paragraphs, %5zu edits                  %10.3f ms\n", count, edits,
                    diff_ms(count, edits));
    }

    const fs::path big = folder / "page_50mb.html";
    if (!fs::exists(big)) bench::write_file(big, bench::google_docs_page(50 * megabyte));
    rewrite::RewriteOptions plain;
    plain.emdash = true;
    // The last reading: the page itself, with every hundredth paragraph
    // since revised.
    const fs::path work = folder / "voxtrim_changed.html";
    fs::copy_file(big, work, fs::copy_options::overwrite_existing);
    util::Silent quiet;
    auto last = std::make_shared<rewrite::LastReading>();
    last->paragraphs = rewrite::rewrite_html(work.u16string(), plain, quiet).section_paragraphs;
    for (std::size_t i = 0; i < last->paragraphs.size(); i += 100) last->paragraphs[i] ^= 1;
    rewrite::RewriteOptions changed = plain;
    changed.changed_since = last;

    std::vector<double> without, with, without_processor, with_processor;
    for (int round = 0; round < 9; ++round) {
        const Timing a = rewrite_seconds(big, plain), b = rewrite_seconds(big, changed);
        without.push_back(a.wall);
        with.push_back(b.wall);
        without_processor.push_back(a.processor);
        with_processor.push_back(b.processor);
    }
    const double a = median(without), b = median(with);
    const double pa = median(without_processor), pb = median(with_processor);
    std::printf("50 MB page (%zu paragraphs in its section), median of 9 rounds, taking turns\n",
                last->paragraphs.size());
    std::printf("  %-46s %10s %10s\n", "", "time", "processor");
    std::printf("  %-46s %10.3f %10.3f s\n", "rewrite_html", a, pa);
    std::printf("  %-46s %10.3f %10.3f s\n", "rewrite_html -changed (1 in 100 revised)", b, pb);
    std::printf("  %-46s %10.3f %10.3f x\n", "-changed / without (target <= 1.3)", b / a, pb / pa);
    return 0;
}
