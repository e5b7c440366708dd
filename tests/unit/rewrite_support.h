// Helpers shared by the rewrite tests: scratch folders, whole-file bytes,
// captured console lines, and running a pass over bytes in memory.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/settings.h"
#include "rewrite/html_passes.h"
#include "rewrite/rewrite.h"

namespace rewrite_test {

namespace fs = std::filesystem;

inline std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline fs::path fixture(const std::string& name) {
    return fs::path(VOXTRIM_FIXTURES) / "rewrite" / name;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        path_ = fs::temp_directory_path() /
                ("voxtrim_rewrite_" + std::to_string(std::random_device{}()) + "_" +
                 std::to_string(counter++) + "_" + name);
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Collects the lines that app::say prints while it is alive.
class CapturedLines {
public:
    CapturedLines() : old_(app::set_line_sink(&collect)) { lines().clear(); }
    ~CapturedLines() { app::set_line_sink(old_); }
    static std::vector<std::u16string>& lines() {
        static std::vector<std::u16string> captured;
        return captured;
    }

private:
    static void collect(const std::u16string& line) { lines().push_back(line); }
    app::LineSink old_;
};

// The typography pass over bytes in memory.
inline std::string normalized(std::string_view bytes, bool keephash = false) {
    rewrite::ReaderSlot in;
    rewrite::WriterSlot out;
    std::string result;
    in.open_memory(bytes);
    out.create_memory(&result);
    rewrite::normalize_typography(in, out, keephash);
    out.close();
    return result;
}

// The paragraph filter over bytes in memory.
inline std::string filtered(std::string_view bytes, const app::RunSettings& settings,
                            app::RunState& state, rewrite::RewriteState& rs) {
    rewrite::ReaderSlot in;
    rewrite::WriterSlot out;
    std::string result;
    in.open_memory(bytes);
    out.create_memory(&result);
    rewrite::filter_paragraphs(in, out, settings, state, rs);
    out.close();
    return result;
}

// Settings as the command line leaves them: markers on, no trigger.
inline app::RunSettings html_settings(bool use_markers = true, std::u16string trigger = {},
                                      bool emdash = false) {
    app::RunSettings settings;
    settings.use_markers = use_markers;
    settings.trigger = std::move(trigger);
    settings.emdash = emdash;
    return settings;
}

struct Rewritten {
    std::string bytes;
    std::vector<std::u16string> lines;
    app::RunState state;
};

// Runs rewrite_html on a copy of `input` as voxtrim.html in `folder`.
inline Rewritten rewrite_copy(const TempFolder& folder, const std::string& input,
                              const app::RunSettings& settings) {
    write_bytes(folder / "voxtrim.html", input);
    CapturedLines captured;
    Rewritten r;
    r.state.work_file = (folder / "voxtrim.html").u16string();
    rewrite::rewrite_html(settings, r.state);
    r.bytes = read_bytes(folder / "voxtrim.html");
    r.lines = captured.lines();
    return r;
}

// What one marker scan left behind.
struct Scan {
    bool result;
    bool in_section;
    std::string found_text;
    std::string paragraph_text;
    bool operator==(const Scan&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Scan& s) {
    return out << "{" << s.result << ", " << s.in_section << ", [" << s.found_text << "], ["
               << s.paragraph_text << "]}";
}

inline Scan scan(const std::string& paragraph, bool use_markers, const std::u16string& trigger,
                 bool in_section) {
    app::RunSettings settings = html_settings(use_markers, trigger);
    app::RunState state;
    state.in_section = in_section;
    rewrite::RewriteState rs;
    rs.paragraph_text = paragraph;
    rs.found_text = "(before)";
    bool result = rewrite::scan_for_markers(settings, state, rs);
    return {result, state.in_section, rs.found_text, rs.paragraph_text};
}

}  // namespace rewrite_test
