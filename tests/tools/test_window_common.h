// What the two test window programs (X11 and Win32) share. They stand in
// for the browser: started with the page as their one argument, they open a
// top-level window with a chosen title, optionally after a delay, and keep
// it open for a while. Everything else comes from the environment, so that
// the same settings reach them through voxtrim and, under Wine, through the
// Windows side too:
//
//   VOXTRIM_TEST_TITLE  the window title (default: the argument's file name)
//   VOXTRIM_TEST_DELAY  milliseconds before the window opens (default 0)
//   VOXTRIM_TEST_STAY   milliseconds the window stays open (default 20000)
//   VOXTRIM_TEST_LOG    a file that gets one line per event: "argument: X"
//                       for each argument, "folder: X", "shown", "closed",
//                       and "ended" as the program ends, however it ends
//   VOXTRIM_TEST_STOP   a file whose appearance closes the window at once
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace test_window {

struct Settings {
    std::string title;
    int delay_ms = 0;
    int stay_ms = 20000;
    std::string log_path;
    std::string stop_path;
};

inline std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

inline int env_ms(const char* name, int fallback) {
    const std::string value = env(name);
    return value.empty() ? fallback : std::atoi(value.c_str());
}

inline std::string base_name(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// `arguments` in UTF-8, without the program name.
inline Settings read_settings(const std::vector<std::string>& arguments) {
    Settings s;
    s.title = env("VOXTRIM_TEST_TITLE");
    if (s.title.empty()) s.title = arguments.empty() ? "test window" : base_name(arguments[0]);
    s.delay_ms = env_ms("VOXTRIM_TEST_DELAY", 0);
    s.stay_ms = env_ms("VOXTRIM_TEST_STAY", 20000);
    s.log_path = env("VOXTRIM_TEST_LOG");
    s.stop_path = env("VOXTRIM_TEST_STOP");
    return s;
}

inline void log_line(const Settings& s, const std::string& line) {
    if (s.log_path.empty()) return;
    if (std::FILE* f = std::fopen(s.log_path.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

inline bool stop_requested(const Settings& s) {
    if (s.stop_path.empty()) return false;
    std::FILE* f = std::fopen(s.stop_path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// Waits `ms` milliseconds, calling `pump` every 20 ms; false when the stop
// file appeared first.
template <typename Pump>
bool wait_for(const Settings& s, int ms, Pump pump) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (stop_requested(s)) return false;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace test_window
