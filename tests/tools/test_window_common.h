// What the two test window programs (X11 and Win32) share. They stand in
// for the browser: started with the page as their one argument, they open a
// top-level window with a chosen title, optionally after a delay, and keep
// it open for a while. Everything else comes from the environment, so that
// the same settings reach them through voxtrim and, under Wine, through the
// Windows side too:
//
//   VOXTRIM_TEST_TITLE  the window title (default: the argument's file name)
//   VOXTRIM_TEST_DELAY  milliseconds before the window opens (default 0)
//   VOXTRIM_TEST_STAY   milliseconds the window stays open (default 120000:
//                       longer than any case takes on a busy machine; the
//                       cases end their windows with the stop file)
//   VOXTRIM_TEST_LOG    a file that gets one line per event: "argument: X"
//                       for each argument, "folder: X", "shown",
//                       "retitled", "key K [control] [shift] [alt]" for each
//                       key pressed in the window (K: the letter, or the
//                       platform's name of the key), "closed", "held: ..."
//                       with the modifier keys still down as it closes
//                       ("held: none"), and "ended" as the program ends,
//                       however it ends
//   VOXTRIM_TEST_STOP   a file whose appearance closes the window at once
//   VOXTRIM_TEST_RETITLE  "MS:TITLE": MS milliseconds after it opened, the
//                       window takes the title TITLE
//   VOXTRIM_TEST_RETITLE_AFTER  the log of another stand-in: the MS count
//                       from the moment that log says "shown" instead (the
//                       browser that voxtrim starts, as Edge retitles its
//                       window for a new tab)
//   VOXTRIM_TEST_HIDDEN a number of hidden top-level windows to open ahead of
//                       the window, as a real desktop has them
//   VOXTRIM_TEST_HOLD   "shift", "control" or "alt": that key is pressed (and
//                       left down) before the window opens, as a keypad app
//                       that has not let go of its own chord yet; the window
//                       opens once the system reports the key down
//   VOXTRIM_TEST_TIMES  a file that gets "shown US", "retitled US" and
//                       "key US" lines, US being microseconds since 1970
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
    int stay_ms = 120000;
    std::string log_path;
    std::string stop_path;
    int retitle_ms = -1;  // -1: never
    std::string new_title;
    std::string retitle_after;
    int hidden = 0;
    std::string hold;
    std::string times_path;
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
    s.stay_ms = env_ms("VOXTRIM_TEST_STAY", 120000);
    s.log_path = env("VOXTRIM_TEST_LOG");
    s.stop_path = env("VOXTRIM_TEST_STOP");
    const std::string retitle = env("VOXTRIM_TEST_RETITLE");
    const std::size_t colon = retitle.find(':');
    if (colon != std::string::npos) {
        s.retitle_ms = std::atoi(retitle.substr(0, colon).c_str());
        s.new_title = retitle.substr(colon + 1);
    }
    s.retitle_after = env("VOXTRIM_TEST_RETITLE_AFTER");
    s.hidden = env_ms("VOXTRIM_TEST_HIDDEN", 0);
    s.hold = env("VOXTRIM_TEST_HOLD");
    s.times_path = env("VOXTRIM_TEST_TIMES");
    return s;
}

inline void log_line(const Settings& s, const std::string& line) {
    if (s.log_path.empty()) return;
    if (std::FILE* f = std::fopen(s.log_path.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

inline void log_time(const Settings& s, const std::string& event) {
    if (s.times_path.empty()) return;
    // The wall clock: the same in every process, and in a shell's
    // EPOCHREALTIME.
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    if (std::FILE* f = std::fopen(s.times_path.c_str(), "ab")) {
        std::fprintf(f, "%s %lld\n", event.c_str(), static_cast<long long>(now.count()));
        std::fclose(f);
    }
}

// The line for a key pressed in the window.
inline std::string key_line(const std::string& key, bool control, bool shift, bool alt) {
    return "key " + key + (control ? " control" : "") + (shift ? " shift" : "") +
           (alt ? " alt" : "");
}

inline bool file_there(const std::string& path) {
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

inline bool stop_requested(const Settings& s) { return file_there(s.stop_path); }

// True when the file at `path` holds the line `line`.
inline bool file_has_line(const std::string& path, const std::string& line) {
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
        text.append(buffer, got);
    }
    std::fclose(f);
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Waits until `done()` holds, at most `ms` milliseconds; false when it never
// did.
template <typename Done>
bool wait_until(int ms, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Waits `ms` milliseconds, calling `pump` every 10 ms; false when the stop
// file appeared first.
template <typename Pump>
bool wait_for(const Settings& s, int ms, Pump pump) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (stop_requested(s)) return false;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The window's life once it is up: events pumped, the title changed when
// asked, until the stay is over or the stop file appears. Events that came
// before the stop (keys voxtrim pressed just before it ended) are still
// taken and logged: `pump` must fetch everything the system has sent so far.
template <typename Pump, typename Retitle>
void stay_open(const Settings& s, Pump pump, Retitle retitle) {
    using clock = std::chrono::steady_clock;
    bool counting = s.retitle_after.empty();
    clock::time_point start = clock::now();
    bool retitled = s.retitle_ms < 0;
    wait_for(s, s.stay_ms, [&] {
        pump();
        if (!counting && file_has_line(s.retitle_after, "shown")) {
            counting = true;
            start = clock::now();
        }
        if (counting && !retitled &&
            clock::now() - start >= std::chrono::milliseconds(s.retitle_ms)) {
            retitle(s.new_title);
            retitled = true;
            log_line(s, "retitled");
            log_time(s, "retitled");
        }
    });
    pump();
}

}  // namespace test_window
