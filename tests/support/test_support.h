// What the unit tests share: a fresh folder per test, whole-file bytes, the
// fixture and real-document folders, and the lines a step reported.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "util/reporter.h"

namespace test_support {

namespace fs = std::filesystem;
using util::LineLog;
using Lines = std::vector<std::u16string>;

// A folder of its own under the temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = fs::temp_directory_path() /
                ("voxtrim-test-" + std::to_string(stamp) + "-" + std::to_string(++counter));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    // The folder as a folder value: ending with the platform's separator.
    std::u16string folder() const {
        return path_.u16string() + std::u16string(1, host::separator());
    }
    // A name in the folder, as the program's texts hold it...
    std::u16string operator/(std::u16string_view name) const {
        return folder() + std::u16string(name);
    }
    // ... or as a path for the standard library.
    fs::path operator/(std::string_view name) const { return path_ / name; }

private:
    fs::path path_;
};

inline void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// tests/fixtures/<name>.
inline fs::path fixture(std::string_view name) { return fs::path(VOXTRIM_FIXTURES) / name; }

// Real documents by others, which the repository does not hold: the folder
// VOXTRIM_REALDOCS names, else shared/realdocs beside the repository. Empty
// when neither is there.
inline fs::path realdocs_folder() {
    if (const char* named = std::getenv("VOXTRIM_REALDOCS"); named && *named) {
        return fs::is_directory(named) ? fs::path(named) : fs::path();
    }
    const fs::path beside(VOXTRIM_REALDOCS_BESIDE);
    return fs::is_directory(beside) ? beside : fs::path();
}

// With VOXTRIM_REQUIRE_REALDOCS=1 (as CI sets it) a missing folder fails the
// test instead of skipping it.
inline bool realdocs_required() {
    const char* required = std::getenv("VOXTRIM_REQUIRE_REALDOCS");
    return required && std::string_view(required) == "1";
}

inline std::string realdocs_missing_message() {
    return "the real documents are missing: set VOXTRIM_REALDOCS to a folder that holds "
           "docx/, gdocs-html/ and gdocs-zip/, or put them in shared/realdocs beside the "
           "repository";
}

}  // namespace test_support

// Declares `var`, the real-document folder `sub` (e.g. "gdocs-html"); when
// the documents are not there the test is skipped, or fails when they are
// required.
#define VOXTRIM_REALDOCS_OR_SKIP(var, sub)                                  \
    const std::filesystem::path var = [] {                                  \
        const std::filesystem::path root = test_support::realdocs_folder(); \
        return root.empty() ? root : root / (sub);                          \
    }();                                                                    \
    if (var.empty() || !std::filesystem::is_directory(var)) {               \
        if (test_support::realdocs_required()) {                            \
            FAIL() << test_support::realdocs_missing_message();             \
        }                                                                   \
        GTEST_SKIP() << test_support::realdocs_missing_message();           \
    }
