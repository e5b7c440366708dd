// The folder scan woken by the folder's change notifications against plain
// polling, side by side in one run: a 1 MB Google Docs export (its page
// stored in the zip as it is, so that the archive is 1 MB too) lands in the folder at a random
// moment 0.5 to 2.0 s after voxtrim starts, renamed into place as a browser does once its download
// is done. The figure is the time from that rename to the end of voxtrim, with voxtrim.html
// complete:
//  - as voxtrim runs: each wait between two listings ends at the change
//    (target: median at most 30 ms, worst at most 60 ms);
//  - with VOXTRIM_POLL_ONLY=1: a listing every 500 ms, as before (about
//    250 ms median).
//
// Usage: voxtrim_scan_bench <voxtrim program> <data folder>
// Needs python3 (which writes the zip archive).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pages.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

constexpr int rounds = 21;
constexpr int earliest_ms = 500, latest_ms = 2000;

bool has_line(const fs::path& file, const std::string& line) {
    std::ifstream in(file);
    for (std::string got; std::getline(in, got);) {
        if (!got.empty() && got.back() == '\r') got.pop_back();
        if (got == line) return true;
    }
    return false;
}

// Starts voxtrim on the folder, its output into `out`; -1 when it could not
// be started.
pid_t start_voxtrim(const fs::path& voxtrim, const fs::path& folder, const fs::path& out,
                    bool polling) {
    if (polling) {
        setenv("VOXTRIM_POLL_ONLY", "1", 1);
    } else {
        unsetenv("VOXTRIM_POLL_ONLY");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string program = voxtrim.string(), source = folder.string() + "/";
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("-gdocs"),
                               const_cast<char*>(source.c_str()), const_cast<char*>("-nowait"),
                               nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("VOXTRIM_POLL_ONLY");
    return failed ? -1 : pid;
}

// One run: the milliseconds from the export's arrival to voxtrim's end, or
// -1 when the run went wrong.
double one_run(const fs::path& voxtrim, const fs::path& archive, const fs::path& base,
               int lands_after_ms, bool polling) {
    const fs::path folder = base / "downloads", staging = base / "staging";
    fs::remove_all(folder);
    fs::remove_all(staging);
    fs::create_directories(folder);
    fs::create_directories(staging);
    // A fresh copy, renamed into place later: its creation time is now, as
    // a download's would be.
    fs::copy_file(archive, staging / "Export.zip");
    const fs::path out = base / "out.txt";
    const Clock::time_point start = Clock::now();
    const pid_t pid = start_voxtrim(voxtrim, folder, out, polling);
    if (pid < 0) return -1;
    std::this_thread::sleep_until(start + std::chrono::milliseconds(lands_after_ms));
    fs::rename(staging / "Export.zip", folder / "Export.zip");
    const Clock::time_point landed = Clock::now();
    int status = 0;
    waitpid(pid, &status, 0);
    const Clock::time_point ended = Clock::now();
    if (!has_line(out, "...found Export.zip") || !has_line(out, "...done") ||
        !fs::exists(folder / "voxtrim.html")) {
        std::cerr << "round failed (" << (polling ? "polling" : "events") << "), see " << out
                  << "\n";
        return -1;
    }
    return std::chrono::duration<double, std::milli>(ended - landed).count();
}

void print_row(const std::string& label, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("  %-52s median %6.0f ms   worst %6.0f ms\n", label.c_str(), ms[ms.size() / 2],
                ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: voxtrim_scan_bench <voxtrim> <data folder>\n";
        return 2;
    }
    const fs::path voxtrim = fs::absolute(argv[1]), base = fs::absolute(argv[2]) / "scan";
    fs::create_directories(base);
    const fs::path page = base / "Export.html", archive = base / "Export.zip";
    bench::write_file(page, bench::google_docs_page(bench::megabyte));
    const std::string zip =
        "python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], \"w\", "
        "zipfile.ZIP_STORED).write(sys.argv[2], \"Export.html\")' '" +
        archive.string() + "' '" + page.string() + "'";
    if (std::system(zip.c_str()) != 0) {
        std::cerr << "could not write " << archive << " (python3)\n";
        return 1;
    }
    std::mt19937 random(19);
    std::uniform_int_distribution<int> lands(earliest_ms, latest_ms);
    std::vector<double> events, polling;
    // The two take turns, each with the same moment of arrival, so that load
    // from elsewhere weighs on both alike.
    for (int round = 0; round < rounds; ++round) {
        const int lands_after_ms = lands(random);
        const double a = one_run(voxtrim, archive, base, lands_after_ms, false);
        const double b = one_run(voxtrim, archive, base, lands_after_ms, true);
        if (a < 0 || b < 0) return 1;
        events.push_back(a);
        polling.push_back(b);
    }
    std::printf(
        "Folder scan: a 1 MB export (%ju bytes) lands %d to %d ms after the start, from its rename "
        "into place to voxtrim.html complete (%d rounds)\n",
        static_cast<std::uintmax_t>(fs::file_size(archive)), earliest_ms, latest_ms, rounds);
    print_row("woken by the folder (target: median <= 30, worst <= 60)", events);
    print_row("VOXTRIM_POLL_ONLY=1: a listing every 500 ms", polling);
    return 0;
}
