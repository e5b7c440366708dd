// Benchmarks of the folder sources, printed side by side:
//  - the word flow (scan, pandoc, HTML rewrite) on a generated novel of
//    100,000 words, against pandoc's own conversion of the same document;
//  - the gdocs flow on a 50 MB export, against rewrite_html alone on the
//    unpacked page;
//  - one listing of a folder of 10,000 files, against
//    `find DIR -maxdepth 1 -printf '%T@ %f\n'`, and a whole scan that finds
//    a fresh file in its first listing (no pause).
//
// Usage: voxtrim_intake_bench <voxtrim program> <data folder>
// Needs pandoc and python3 (which writes the zip archive).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "host/host.h"
#include "intake/scan.h"
#include "pages.h"
#include "rewrite/rewrite.h"
#include "util/reporter.h"

namespace fs = std::filesystem;

namespace {

using bench::megabyte;
using bench::write_file;

// A path as one word of a shell command (the paths here hold no quote).
std::string shell_word(const fs::path& path) {
    std::string word(1, '\'');
    word += path.string();
    word += '\'';
    return word;
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::cerr << "failed: " << command << "\n";
}

// The median of `runs` timings; `prepare` runs before each, untimed.
double median_seconds(int runs, const std::function<void()>& prepare,
                      const std::function<void()>& step) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto begin = std::chrono::steady_clock::now();
        step();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Alternates the two steps `runs` times, so that a machine that gets
// busier or quieter part of the way through weighs on both alike; returns
// both medians.
std::pair<double, double> paired_medians(int runs, const std::function<void()>& prepare,
                                         const std::function<void()>& first,
                                         const std::function<void()>& second) {
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(median_seconds(1, prepare, first));
        b.push_back(median_seconds(1, prepare, second));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// Runs voxtrim and checks from its console lines that the flow kept text.
void run_voxtrim(const std::string& command, const fs::path& out) {
    std::system((command + " > " + shell_word(out)).c_str());  // exit code 1 without -edge
    std::ifstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("...found << immersive >>", 0) == 0) return;
    }
    std::cerr << "no marked section found by: " << command << "\n";
}

void print_row(const std::string& label, double value, const std::string& unit) {
    std::printf("  %-52s %10.3f %s\n", label.c_str(), value, unit.c_str());
}

// A novel in markdown: chapters of paragraphs made of a fixed word list,
// with quotes and dashes, and a marked section from the second chapter to
// the second last. Deterministic.
std::string novel_markdown(std::size_t words) {
    static const char* vocabulary[] = {
        "the",    "night",       "was",   "long",  "and",     "she",       "walked",
        "along",  "river",       "under", "lamps", "that",    "flickered", "\"quietly\"",
        "--",     "remembering", "every", "word",  "he",      "had",       "said",
        "before", "leaving",     "town",  "café",  "morning", "rain"};
    const std::size_t vocabulary_size = sizeof vocabulary / sizeof vocabulary[0];
    const std::size_t chapters = 40, per_paragraph = 120;
    const std::size_t per_chapter = words / chapters;
    std::string text = "Front matter\n\n";
    std::uint32_t seed = 12345;
    for (std::size_t c = 1; c <= chapters; ++c) {
        if (c == 2) text += "<< immersive >>\n\n";
        if (c == chapters) text += "<< endimmersive >>\n\n";
        text += "# Chapter " + std::to_string(c) + "\n\n";
        for (std::size_t w = 0; w < per_chapter; ++w) {
            seed = seed * 1103515245u + 12345u;
            text += vocabulary[(seed >> 16) % vocabulary_size];
            text += (w + 1) % per_paragraph == 0 ? ".\n\n" : " ";
        }
        text += ".\n\n";
    }
    return text;
}

void word_flow(const fs::path& voxtrim, const fs::path& data) {
    const fs::path folder = data / "word";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path novel = folder / "novel.docx";
    write_file(data / "novel.md", novel_markdown(100000));
    run("pandoc -o " + shell_word(novel) + " " + shell_word(data / "novel.md"));

    const std::string alone = "pandoc -s --metadata title=voxtrim -o " +
                              shell_word(data / "pandoc-alone.html") + " -f docx " +
                              shell_word(novel);
    const std::string flow = shell_word(voxtrim) + " -word " +
                             shell_word(fs::path(folder.string() + "/")) +
                             " -pandoc /usr/bin/pandoc -mdash -nowait";
    std::printf("word flow on a novel of 100,000 words (%ju bytes of docx), median of 7\n",
                static_cast<std::uintmax_t>(fs::file_size(novel)));
    // Saved a moment ago, as the user has just done.
    const auto [ours, pandoc] = paired_medians(
        7, [&] { fs::last_write_time(novel, fs::file_time_type::clock::now()); },
        [&] { run_voxtrim(flow, data / "word.out"); }, [&] { run(alone); });
    print_row("voxtrim -word (scan, pandoc, rewrite)", ours, "s");
    print_row("pandoc alone, same document", pandoc, "s");
    print_row("voxtrim / pandoc (target <= 1.1)", ours / pandoc, "x");
}

void gdocs_flow(const fs::path& voxtrim, const fs::path& data) {
    const fs::path pages = data / "gdocs-page", folder = data / "gdocs";
    fs::remove_all(pages);
    fs::remove_all(folder);
    fs::create_directories(pages);
    fs::create_directories(folder);
    const fs::path page = pages / "Export.html", archive = data / "Export.zip";
    write_file(page, bench::google_docs_page(50 * megabyte));
    run("python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], \"w\", "
        "zipfile.ZIP_DEFLATED).write(sys.argv[2], \"Export.html\")' " +
        shell_word(archive) + " " + shell_word(page));

    const std::string flow =
        shell_word(voxtrim) + " -gdocs " + shell_word(fs::path(folder.string() + "/")) + " -nowait";
    std::printf("gdocs flow on a 50 MB export (%ju bytes zipped), median of 7\n",
                static_cast<std::uintmax_t>(fs::file_size(archive)));
    const fs::path work = pages / "voxtrim.html";
    const rewrite::RewriteOptions options;
    const auto [ours, alone] = paired_medians(
        7,
        [&] {
            // A fresh copy each time: a download that has just arrived.
            fs::remove(folder / "Export.zip");
            fs::copy_file(archive, folder / "Export.zip");
            fs::copy_file(page, work, fs::copy_options::overwrite_existing);
        },
        [&] { run_voxtrim(flow, data / "gdocs.out"); },
        [&] {
            util::Silent quiet;
            rewrite::rewrite_html(work.u16string(), options, quiet);
        });
    print_row("voxtrim -gdocs (scan, unpack, rewrite)", ours, "s");
    print_row("rewrite_html alone on the unpacked page", alone, "s");
    print_row("voxtrim / rewrite_html (target <= 1.5)", ours / alone, "x");
}

void listing(const fs::path& data) {
    const fs::path folder = data / "listing";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "chapter%05d.docx", i);
        std::ofstream(folder / name) << "x";
    }
    std::vector<host::FolderEntry> entries;
    const std::u16string name = folder.u16string() + u"/";
    const double ours = median_seconds(
        9, [] {}, [&] { host::list_folder(name, u"*.docx", entries); });
    const double find = median_seconds(
        9, [] {},
        [&] {
            run("find " + shell_word(folder) + " -maxdepth 1 -printf '%T@ %f\\n' > /dev/null");
        });
    std::printf("one listing of a folder of 10,000 files, median of 9 (%zu entries)\n",
                entries.size());
    print_row("host::list_folder, \"*.docx\"", ours * 1000, "ms");
    print_row("find -maxdepth 1 -printf '%T@ %f\\n'", find * 1000, "ms");
    print_row("list_folder / find (target <= 2)", ours / find, "x");

    // A fresh document among them: found in the first listing, no pause.
    std::ofstream(folder / "fresh.docx") << "x";
    util::Silent quiet;
    const double scan = median_seconds(
        3, [] {}, [&] { intake::find_newest_file(intake::word_scan_rule(), name, false, quiet); });
    print_row("whole scan, fresh file in the first listing", scan * 1000, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: voxtrim_intake_bench <voxtrim program> <data folder>\n";
        return 2;
    }
    host::start(0, nullptr);
    const fs::path voxtrim = fs::absolute(argv[1]), data = fs::absolute(argv[2]);
    fs::create_directories(data);
    listing(data);
    gdocs_flow(voxtrim, data);
    word_flow(voxtrim, data);
    host::stop();
    return 0;
}
