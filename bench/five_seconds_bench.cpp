// The hand-off's five seconds when no window comes: the time from
// "...launching Edge..." to "...Edge window not found!" as voxtrim prints
// them, read from its output as they come (target: 5.0 s, within 0.1 s).
// The browser is the tests' stand-in, told to open its window only after
// 20 seconds: it runs all along, as Edge does while it starts, so voxtrim
// looks at it every 10 ms between its looks at the desktop. Windows ends
// each such wait at a 15.6 ms tick; the budget is measured on the clock,
// so that this stays five seconds there too.
//
// Usage: voxtrim_five_seconds_bench [--wine] <voxtrim> <test window program> <data folder>
// With --wine, <voxtrim> is voxtrim.exe and the stand-in a Windows program,
// both run under Wine. Needs an X display (bench/run.sh starts Xvfb).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "pages.h"

namespace fs = std::filesystem;

namespace {

constexpr int rounds = 5;
constexpr double target_s = 5.0, tolerance_s = 0.1;

double now_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A path as the program under test takes it.
std::string native(const fs::path& path, bool wine) {
    if (!wine) return path.string();
    std::string text = "Z:" + path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// One run in a fresh folder; the seconds between the two lines, or -1 when
// the run did not say them.
double one_run(const fs::path& voxtrim, const fs::path& stand_in, const fs::path& folder, bool wine,
               bool read_aloud) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    bench::write_file(folder / "story.html",
                      "<html><head><title>voxtrim</title></head><body>"
                      "<p>&lt;&lt; immersive &gt;&gt;</p><p>Chapter one.</p>"
                      "<p>&lt;&lt; endimmersive &gt;&gt;</p></body></html>");
    const std::string command =
        "cd '" + folder.string() + "' && VOXTRIM_TEST_DELAY=20000 VOXTRIM_TEST_STOP='" +
        native(fs::absolute(folder / ".stop"), wine) + "' " + (wine ? "wine '" : "'") +
        voxtrim.string() + "' -html story.html -edge '" + native(stand_in, wine) + "' -nowait" +
        (read_aloud ? " -readaloud" : "") + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    double launched = -1, given_up = -1;
    char line[4096];
    while (std::fgets(line, sizeof line, out)) {
        const std::string text = line;
        if (text.starts_with("...launching Edge...")) launched = now_s();
        if (text.starts_with("...Edge window not found!")) {
            given_up = now_s();
            break;
        }
    }
    // The stop file ends the stand-in, and it comes first: under Wine the
    // stand-in holds the pipe's other end too (Wine hands a program's
    // standard output on even to a child that inherits nothing), so reading
    // on to the end would wait for the stand-in's own time to run out.
    std::ofstream(folder / ".stop") << "";
    pclose(out);
    // The stand-in sees the stop file within 10 ms; give it time to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return launched >= 0 && given_up >= 0 ? given_up - launched : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool wine = argc > 1 && std::string(argv[1]) == "--wine";
    if (argc != 4 + (wine ? 1 : 0)) {
        std::cerr << "usage: voxtrim_five_seconds_bench [--wine] <voxtrim> <test window program> "
                     "<data folder>\n";
        return 2;
    }
    char** arg = argv + (wine ? 2 : 1);
    const fs::path voxtrim = fs::absolute(arg[0]), stand_in = fs::absolute(arg[1]);
    const fs::path folder = fs::absolute(arg[2]) / (wine ? "five-seconds-wine" : "five-seconds");
    std::printf(
        "Hand-off, no window comes (%s build): \"...launching Edge...\" to \"...Edge window "
        "not found!\" (target %.1f s +- %.1f, %d rounds)\n",
        wine ? "Windows, under Wine" : "Linux", target_s, tolerance_s, rounds);
    for (const bool read_aloud : {false, true}) {
        std::vector<double> seconds;
        for (int round = 0; round < rounds; ++round) {
            const double s = one_run(voxtrim, stand_in, folder, wine, read_aloud);
            if (s < 0) {
                std::cerr << "round failed, see " << folder << "\n";
                return 1;
            }
            seconds.push_back(s);
        }
        std::sort(seconds.begin(), seconds.end());
        const double median = seconds[seconds.size() / 2];
        const bool on_target = std::abs(median - target_s) <= tolerance_s;
        std::printf(
            "  %-44s median %.2f s   min %.2f s   max %.2f s   %s\n",
            read_aloud ? "-edge -readaloud (looks every 100 ms)" : "-edge (looks every second)",
            median, seconds.front(), seconds.back(), on_target ? "on target" : "OFF TARGET");
    }
    return 0;
}
