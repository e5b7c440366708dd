// Benchmarks of the pronunciation lexicon, printed side by side:
//  - the 50 MB Google-Docs-shaped page through rewrite_html without a
//    lexicon and with one of 10,000 rules (target: at most 1.5 times);
//  - the same with 10 rules and with 100,000 rules, and a 5 MB page, per
//    megabyte (target: the time follows the page, not the rules);
//  - reading and compiling a lexicon of 10,000 rules (target: under 10 ms).
// Times are processor time, the best of several rounds taken in turn.
//
// Usage: voxtrim_lexicon_bench <data folder>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "pages.h"
#include "rewrite/lexicon.h"
#include "rewrite/rewrite.h"
#include "util/reporter.h"

namespace fs = std::filesystem;

namespace {

// A fixed sequence of pseudo-random numbers, so that every run measures the
// same lexicon.
class Numbers {
public:
    std::uint32_t next(std::uint32_t below) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33) % below;
    }

private:
    std::uint64_t state_ = 42;
};

const char* const syllables[] = {
    "ae", "lw", "en", "th", "or", "an", "wy", "dd", "ca", "er", "io", "bh", "si", "ao", "if",
    "ne", "gu", "ye", "da", "yl", "ma", "re", "no", "ki", "sa", "lo", "wa", "he", "it", "ul",
    "fa", "gw", "ch", "ow", "ri", "mo", "ta", "ev", "ol", "ny", "ph", "ar", "el", "us", "cy",
    "dr", "ie", "ff", "ll", "ro", "be", "tr", "va", "ko", "ze", "mi", "at", "on", "ig", "ha"};
constexpr std::uint32_t syllable_count = std::size(syllables);
// Beginnings of words that the page holds, so that walks into the trie go
// several bytes deep before they fail.
const char* const common_starts[] = {"th", "wh", "an", "so", "in", "sh", "wr", "no", "pl", "se"};

std::string invented_word(Numbers& numbers, bool capital) {
    std::string word;
    const std::uint32_t parts = 2 + numbers.next(3);
    for (std::uint32_t i = 0; i < parts; ++i) word += syllables[numbers.next(syllable_count)];
    if (capital) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}

// Invented names, some of two words, lower-case coinages that begin like the
// page's own words, and a few rules that the page does hold (through a
// curly apostrophe, an accent, a reference, a no-break space).
std::string lexicon_text(std::size_t rules) {
    std::string text = "; generated for the benchmark\n";
    const char* const hits[] = {"it's = it is",
                                "later = afterwards",
                                "owner in = owner of",
                                "Gr\xC3\xB6\xC3\x9F"
                                "e = Groesse",
                                "cafe = coffee house",
                                "plain = simple",
                                "Chapter = Part"};
    for (const char* hit : hits) text += std::string(hit) + "\n";
    Numbers numbers;
    std::set<std::string> made;
    while (made.size() + std::size(hits) < rules) {
        std::string written;
        switch (numbers.next(10)) {
        case 0:
        case 1:
            written = invented_word(numbers, true) + " " + invented_word(numbers, true);
            break;
        case 2:
            written = std::string(common_starts[numbers.next(10)]) + invented_word(numbers, false);
            break;
        default:
            written = invented_word(numbers, true);
        }
        if (made.insert(written).second)
            text += written + " = " + invented_word(numbers, false) + "\n";
    }
    return text;
}

std::shared_ptr<const rewrite::Lexicon> compiled(const std::string& text) {
    const rewrite::LexiconParse parse = rewrite::parse_lexicon(text);
    if (!parse.ok()) std::cerr << "bad lexicon line " << parse.bad_line << "\n";
    return std::make_shared<const rewrite::Lexicon>(parse.rules);
}

// One timed step after an untimed preparation.
struct Timed {
    std::function<void()> prepare;
    std::function<void()> step;
};

// Processor time, not wall time: the machines that run this are shared, and
// a pass that waits for the processor does not work longer.
double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double seconds_of(const Timed& timed) {
    timed.prepare();
    const double begin = cpu_seconds();
    timed.step();
    return cpu_seconds() - begin;
}

// The best time of each contender over `rounds` rounds, run in turn so that
// load from elsewhere on the machine falls on all of them alike.
std::vector<double> best_of(int rounds, const std::vector<Timed>& contenders) {
    std::vector<double> best(contenders.size(), 1e9);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            best[i] = std::min(best[i], seconds_of(contenders[i]));
        }
    }
    return best;
}

// rewrite_html on a fresh copy of `page`, with `lexicon` (or none).
Timed rewrite_of(const fs::path& page, std::shared_ptr<const rewrite::Lexicon> lexicon,
                 std::int64_t* replaced = nullptr) {
    const fs::path work = page.parent_path() / ("voxtrim_" + page.stem().string() + ".html");
    return {[=] { fs::copy_file(page, work, fs::copy_options::overwrite_existing); },
            [=] {
                rewrite::RewriteOptions options;
                options.emdash = true;
                options.lexicon = lexicon;
                util::Silent quiet;
                const auto outcome = rewrite::rewrite_html(work.u16string(), options, quiet);
                if (!outcome.text_kept) std::cerr << "no section found in " << page << "\n";
                if (replaced) *replaced = outcome.lexicon_replacements;
            }};
}

void print_row(const std::string& label, double value, const char* unit) {
    std::printf("  %-52s %10.3f %s\n", label.c_str(), value, unit);
}

double megabytes(const fs::path& file) {
    return static_cast<double>(fs::file_size(file)) / static_cast<double>(bench::megabyte);
}

void page_with_and_without(const fs::path& big, const fs::path& small) {
    const auto ten_thousand = compiled(lexicon_text(10000));
    std::int64_t replaced = 0;
    seconds_of(rewrite_of(big, ten_thousand, &replaced));
    std::printf(
        "50 MB page, without a lexicon and with 10,000 rules (%jd replacements), "
        "best of 7 rounds, processor time\n",
        static_cast<std::intmax_t>(replaced));
    const auto times = best_of(7, {rewrite_of(big, nullptr), rewrite_of(big, ten_thousand)});
    print_row("rewrite_html, no lexicon", times[0], "s");
    print_row("rewrite_html, 10,000 rules", times[1], "s");
    print_row("with / without (target <= 1.5)", times[1] / times[0], "x");

    std::printf("time per MB by rules and page size, best of 3 rounds, processor time\n");
    const auto per_mb = best_of(
        3, {rewrite_of(big, compiled(lexicon_text(10))), rewrite_of(big, ten_thousand),
            rewrite_of(big, compiled(lexicon_text(100000))), rewrite_of(small, ten_thousand)});
    const double big_mb = megabytes(big), small_mb = megabytes(small);
    print_row("50 MB page, 10 rules", per_mb[0] / big_mb * 1000, "ms/MB");
    print_row("50 MB page, 10,000 rules", per_mb[1] / big_mb * 1000, "ms/MB");
    print_row("50 MB page, 100,000 rules", per_mb[2] / big_mb * 1000, "ms/MB");
    print_row("5 MB page, 10,000 rules", per_mb[3] / small_mb * 1000, "ms/MB");
}

void loading() {
    std::printf("reading and compiling a lexicon, best of 20 rounds, processor time\n");
    for (std::size_t rules : {std::size_t{10000}, std::size_t{100000}}) {
        const std::string text = lexicon_text(rules);
        double best = 1e9;
        std::size_t size = 0;
        for (int round = 0; round < 20; ++round) {
            const double begin = cpu_seconds();
            const auto lexicon = compiled(text);
            best = std::min(best, cpu_seconds() - begin);
            size = lexicon->size();
        }
        print_row(std::to_string(size) + " rules, " + std::to_string(text.size() / 1024) + " KiB" +
                      (rules == 10000 ? " (target < 10 ms)" : ""),
                  best * 1000, "ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: voxtrim_lexicon_bench <data folder>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    const fs::path big = folder / "lexicon_page_50mb.html",
                   small = folder / "lexicon_page_5mb.html";
    std::cout << "generating inputs in " << folder.string() << "\n";
    bench::write_file(big, bench::google_docs_page(50 * bench::megabyte));
    bench::write_file(small, bench::google_docs_page(5 * bench::megabyte));
    bench::write_file(folder / "lexicon_10000.txt", lexicon_text(10000));
    loading();
    page_with_and_without(big, small);
    return 0;
}
