// The hand-off with -readaloud against the old way, side by side: a browser
// stand-in opens its window 700 ms after voxtrim starts it, and the time from
// the window's appearance to the read-aloud key is measured
//  - with -readaloud: until the window gets Ctrl+Shift+U from voxtrim, which
//    wakes at the window's events (target: at most 320 ms, 300 of them the
//    wait for a steady title);
//  - the same with VOXTRIM_POLL_ONLY=1: a look every 100 ms;
//  - without it, as the old batch files did: voxtrim polls at whole seconds
//    and exits, then a key-sending tool presses the key 500 ms later (taken
//    as voxtrim's exit plus 500 ms).
//
// Usage: voxtrim_hand_off_bench <voxtrim program> <test window program> <data folder>
// Needs an X display (bench/run.sh starts Xvfb).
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

constexpr int rounds = 9;
constexpr int appears_after_ms = 700;
constexpr int key_tool_delay_ms = 500;

std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The first time of `event` in the stand-in's times file; -1 when none.
std::int64_t event_us(const fs::path& times, const std::string& event) {
    std::ifstream in(times);
    std::string name;
    long long at = 0;
    while (in >> name >> at) {
        if (name == event) return at;
    }
    return -1;
}

bool log_has(const fs::path& log, const std::string& line) {
    std::ifstream in(log);
    for (std::string got; std::getline(in, got);) {
        if (got == line) return true;
    }
    return false;
}

// Closes the stand-in and waits until it has ended, so that the next round
// starts on an empty desktop.
void stop_stand_in(const fs::path& folder) {
    std::ofstream(folder / ".stop") << "";
    for (int i = 0; i < 500 && !log_has(folder / ".log", "ended"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

enum class Way { read_aloud, read_aloud_polling, old_way };

// One run in a fresh folder; the milliseconds from the window's appearance
// to the key, or -1 when the run went wrong.
double one_run(const fs::path& voxtrim, const fs::path& stand_in, const fs::path& folder, Way way) {
    const bool read_aloud = way != Way::old_way;
    fs::remove_all(folder);
    fs::create_directories(folder);
    bench::write_file(folder / "story.html",
                      "<html><head><title>voxtrim</title></head><body><p>Intro</p>"
                      "<p>&lt;&lt; immersive &gt;&gt;</p><p>Chapter one.</p>"
                      "<p>&lt;&lt; endimmersive &gt;&gt;</p></body></html>");
    const std::string command =
        "cd '" + folder.string() + "' && VOXTRIM_TEST_TITLE='voxtrim.html - Browser' " +
        "VOXTRIM_TEST_DELAY=" + std::to_string(appears_after_ms) + " VOXTRIM_TEST_LOG='" +
        fs::absolute(folder / ".log").string() + "' VOXTRIM_TEST_STOP='" +
        fs::absolute(folder / ".stop").string() + "' VOXTRIM_TEST_TIMES='" +
        fs::absolute(folder / ".times").string() + "' " +
        (way == Way::read_aloud_polling ? "VOXTRIM_POLL_ONLY=1 '" : "'") + voxtrim.string() +
        "' -html story.html -edge '" + stand_in.string() + "' -nowait" +
        (read_aloud ? " -readaloud" : "") + " > .out";
    const int status = std::system(command.c_str());
    const std::int64_t exited = now_us();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the stand-in's last events
    const std::int64_t shown = event_us(folder / ".times", "shown");
    const std::int64_t key =
        read_aloud ? event_us(folder / ".times", "key") : exited + key_tool_delay_ms * 1000;
    stop_stand_in(folder);
    if (status != 0 || shown < 0 || key < 0) {
        std::cerr << "round failed (" << (read_aloud ? "-readaloud" : "old way") << "), see "
                  << folder << "\n";
        return -1;
    }
    return static_cast<double>(key - shown) / 1000.0;
}

void print_row(const std::string& label, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("  %-58s median %6.0f ms   max %6.0f ms\n", label.c_str(), ms[ms.size() / 2],
                ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr
            << "usage: voxtrim_hand_off_bench <voxtrim> <test window program> <data folder>\n";
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::cerr << "hand-off benchmark skipped: no X display\n";
        return 0;
    }
    const fs::path voxtrim = fs::absolute(argv[1]), stand_in = fs::absolute(argv[2]);
    const fs::path folder = fs::absolute(argv[3]) / "hand-off";
    std::vector<double> read_aloud, polling, old_way;
    // They take turns, so that load from elsewhere weighs on all alike.
    for (int round = 0; round < rounds; ++round) {
        const double a = one_run(voxtrim, stand_in, folder, Way::read_aloud);
        const double b = one_run(voxtrim, stand_in, folder, Way::read_aloud_polling);
        const double c = one_run(voxtrim, stand_in, folder, Way::old_way);
        if (a < 0 || b < 0 || c < 0) return 1;
        read_aloud.push_back(a);
        polling.push_back(b);
        old_way.push_back(c);
    }
    std::printf(
        "Hand-off: window up %d ms after the browser's start, to the read-aloud key (%d "
        "rounds)\n",
        appears_after_ms, rounds);
    print_row("-readaloud, woken by window events (target: at most 320 ms)", read_aloud);
    print_row("-readaloud, VOXTRIM_POLL_ONLY=1: looks every 100 ms", polling);
    print_row("old way: polls at whole seconds, exit, key tool after 500 ms", old_way);
    return 0;
}
