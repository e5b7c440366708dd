// Benchmarks of the HTML rewrite, printed side by side:
//  - a 50 MB Google-Docs-shaped page through rewrite_html, against GNU sed
//    applying only the typographic byte map to the same file;
//  - one 1 MB paragraph cut by 50,000 inline tags, against 1 MB of ordinary
//    paragraphs;
//  - peak resident memory of the rewrite of a 50 MB page and a 5 MB page;
//  - with programs given, whole "-html" runs of each on 50 MB pages shaped
//    as writers' are (a manuscript, two spaces after sentences, pandoc's
//    wrapped lines, a Google export's references), taking turns: this
//    build against earlier ones, each named by the folder above its build.
//
// Usage: voxtrim_bench <data folder> [<voxtrim> <earlier voxtrim>...]
//        voxtrim_bench rss <page>        rewrites a copy of <page>, prints peak RSS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "pages.h"
#include "rewrite/paragraph_filter.h"
#include "rewrite/rewrite.h"
#include "rewrite/typography.h"
#include "util/reporter.h"

namespace fs = std::filesystem;

namespace {

using bench::megabyte;
using bench::write_file;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One contender: an untimed preparation, then the timed step.
struct Timed {
    std::function<void()> prepare;
    std::function<void()> step;
};

double seconds_of(const Timed& timed) {
    timed.prepare();
    auto begin = std::chrono::steady_clock::now();
    timed.step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The median time of each contender over `rounds` rounds, the contenders
// taking turns so that load from elsewhere on the machine falls on all
// alike.
std::vector<double> medians_of(int rounds, const std::vector<Timed>& contenders) {
    std::vector<std::vector<double>> times(contenders.size());
    for (int i = 0; i < rounds; ++i) {
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            times[c].push_back(seconds_of(contenders[c]));
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

// rewrite_html on a fresh copy of `page` (as voxtrim.html beside it).
Timed rewrite_of(const fs::path& page, bool emdash) {
    const fs::path work = page.parent_path() / ("voxtrim_" + page.stem().string() + ".html");
    return {[=] { fs::copy_file(page, work, fs::copy_options::overwrite_existing); },
            [=] {
                rewrite::RewriteOptions options;
                options.emdash = emdash;
                util::Silent quiet;
                if (!rewrite::rewrite_html(work.u16string(), options, quiet).text_kept) {
                    std::cerr << "no section found in " << page << "\n";
                }
            }};
}

// A shell command over `page`, its output to a file beside it.
Timed command_of(const std::string& command) {
    return {[] {},
            [=] {
                if (std::system(command.c_str()) != 0) std::cerr << "failed: " << command << "\n";
            }};
}

// cat copying the page: the floor for any pass that reads and writes it.
Timed cat_of(const fs::path& page) {
    return command_of("cat '" + page.string() + "' > '" +
                      (page.parent_path() / "cat.out").string() + "'");
}

Timed sed_of(const fs::path& page) {
    const fs::path script = page.parent_path() / "typography.sed";
    write_file(script, bench::typography_sed_script());
    const std::string command = "LC_ALL=C sed -f '" + script.string() + "' '" + page.string() +
                                "' > '" + (page.parent_path() / "sed.out").string() + "'";
    return command_of(command);
}

// Whether sed's output equals the first pass's output for the same page, so
// that the two timings are of the same work.
bool sed_matches_first_pass(const fs::path& page) {
    const fs::path ours = page.parent_path() / "first_pass.out";
    rewrite::ReaderSlot in;
    rewrite::WriterSlot out;
    if (!in.open(page.u16string()) || !out.create(ours.u16string())) return false;
    rewrite::normalize_typography(in, out);
    in.close();
    out.close();
    return read_file(ours) == read_file(page.parent_path() / "sed.out");
}

// Peak resident set of this process in KiB, from /proc; -1 where there is none.
long peak_rss_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Runs this program again on `page` so that the figure is the rewrite's alone.
long peak_rss_of_rewrite(const std::string& self, const fs::path& page) {
    const fs::path out = page.parent_path() / "rss.out";
    const std::string command =
        "'" + self + "' rss '" + page.string() + "' > '" + out.string() + "'";
    if (std::system(command.c_str()) != 0) return -1;
    long kib = -1;
    std::ifstream(out) >> kib;
    return kib;
}

int rss_mode(const fs::path& page) {
    const fs::path work = page.parent_path() / "voxtrim.html";
    fs::copy_file(page, work, fs::copy_options::overwrite_existing);
    rewrite::RewriteOptions options;
    options.emdash = true;
    util::Silent quiet;
    const bool kept = rewrite::rewrite_html(work.u16string(), options, quiet).text_kept;
    std::cout << peak_rss_kib() << "\n";
    return kept ? 0 : 1;
}

void print_row(const std::string& label, double value, const std::string& unit) {
    std::printf("  %-46s %10.3f %s\n", label.c_str(), value, unit.c_str());
}

// A whole "-html" run of `program` on a copy of `page` in a folder of its own.
Timed html_run_of(const fs::path& program, const fs::path& page, const std::string& name) {
    const fs::path folder = page.parent_path() / name;
    fs::create_directories(folder);
    const fs::path copy = folder / page.filename();
    return {[=] { fs::copy_file(page, copy, fs::copy_options::overwrite_existing); },
            [=] {
                const std::string command = "cd '" + folder.string() + "' && '" + program.string() +
                                            "' -html '" + copy.string() +
                                            "' -nowait > run.log 2>&1";
                // Without a browser the run ends with exit code 1.
                const int rc = std::system(command.c_str());
                if (rc == -1 || !fs::exists(folder / "voxtrim.html")) {
                    std::cerr << "failed: " << command << "\n";
                }
            }};
}

// Whole -html runs of this build against earlier ones, taking turns, on
// pages shaped as writers' are.
void side_by_side(const fs::path& data, const fs::path& program,
                  const std::vector<fs::path>& earlier) {
    const fs::path folder = fs::absolute(data);
    fs::create_directories(folder);
    const struct {
        const char* name;
        std::string (*make)(std::size_t);
    } shapes[] = {
        {"manuscript", bench::manuscript_page},
        {"two spaces after sentences", bench::two_space_manuscript_page},
        {"pandoc-shaped", bench::pandoc_shaped_page},
        {"Google-export-shaped", bench::google_export_page},
    };
    for (const auto& shape : shapes) {
        std::string file = std::string(shape.name) + "_50mb.html";
        std::replace(file.begin(), file.end(), ' ', '_');
        const fs::path page = folder / file;
        write_file(page, shape.make(50 * megabyte));
        std::printf("50 MB %s page, whole -html runs, median of 11 rounds taking turns\n",
                    shape.name);
        std::vector<Timed> contenders{html_run_of(program, page, "this_build")};
        for (std::size_t i = 0; i < earlier.size(); ++i) {
            contenders.push_back(html_run_of(earlier[i], page, "earlier" + std::to_string(i)));
        }
        const std::vector<double> times = medians_of(11, contenders);
        print_row("this build: " + program.filename().string(), times[0] * 1000, "ms");
        for (std::size_t i = 0; i < earlier.size(); ++i) {
            const std::string name = earlier[i].parent_path().parent_path().filename().string();
            print_row("build of " + name, times[i + 1] * 1000, "ms");
            print_row("this / " + name + " (target <= 1.05)", times[0] / times[i + 1], "x");
        }
    }
}

int run_all(const std::string& self, const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path big = folder / "page_50mb.html", small = folder / "page_5mb.html";
    const fs::path tagged = folder / "inline_tags_1mb.html", plain = folder / "paragraphs_1mb.html";
    std::cout << "generating inputs in " << folder.string() << "\n";
    write_file(big, bench::google_docs_page(50 * megabyte));
    write_file(small, bench::google_docs_page(5 * megabyte));
    write_file(tagged, bench::inline_tag_page(megabyte, 50000));
    write_file(plain, bench::ordinary_paragraph_page(megabyte));

    std::printf("50 MB Google-Docs-shaped page (%ju bytes), median of 7 rounds\n",
                static_cast<std::uintmax_t>(fs::file_size(big)));
    const std::vector<double> page_times =
        medians_of(7, {rewrite_of(big, true), sed_of(big), cat_of(big)});
    const double ours = page_times[0], sed = page_times[1], cat = page_times[2];
    print_row("voxtrim rewrite_html (both passes)", ours, "s");
    print_row("LC_ALL=C sed, typographic byte map only", sed, "s");
    print_row("cat, copying the page", cat, "s");
    print_row("sed / voxtrim (target >= 10)", sed / ours, "x");
    print_row("voxtrim / cat (target <= 10)", ours / cat, "x");
    std::printf("  sed's output equals the first pass's output: %s\n",
                sed_matches_first_pass(big) ? "yes" : "NO");

    std::printf(
        "1 MB paragraph with 50,000 inline tags vs 1 MB of paragraphs, median of 9 rounds\n");
    const std::vector<double> tag_times =
        medians_of(9, {rewrite_of(tagged, false), rewrite_of(plain, false)});
    const double with_tags = tag_times[0], ordinary = tag_times[1];
    print_row("one paragraph, 50,000 inline tags", with_tags * 1000, "ms");
    print_row("ordinary paragraphs", ordinary * 1000, "ms");
    print_row("inline tags / ordinary (target <= 2)", with_tags / ordinary, "x");

    std::printf("peak resident memory of one rewrite (target: flat)\n");
    print_row("50 MB page", static_cast<double>(peak_rss_of_rewrite(self, big)) / 1024.0, "MiB");
    print_row("5 MB page", static_cast<double>(peak_rss_of_rewrite(self, small)) / 1024.0, "MiB");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "rss") return rss_mode(argv[2]);
    if (argc == 2) return run_all(argv[0], argv[1]);
    if (argc >= 4) {
        std::vector<fs::path> earlier;
        for (int i = 3; i < argc; ++i) earlier.push_back(fs::absolute(argv[i]));
        side_by_side(argv[1], fs::absolute(argv[2]), earlier);
        return 0;
    }
    std::cerr << "usage: voxtrim_bench <data folder> [<voxtrim> <earlier voxtrim>...] | "
                 "voxtrim_bench rss <page>\n";
    return 2;
}
