// What the fuzz targets share: reading parts of the input, turning bytes
// into UTF-16 text, files and scratch folders, and failing loudly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "util/reporter.h"
#include "util/text.h"

namespace fuzz {

// A broken property is a crash as far as libFuzzer is concerned: it keeps
// the input and reports it like any sanitizer finding.
[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "\nPROPERTY BROKEN: %s\n", what);
    if (!detail.empty()) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
    }
    std::abort();
}

inline void check(bool holds, const char* what, std::string_view detail = {}) {
    if (!holds) fail(what, detail);
}

// The input, consumed from the front.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t byte() {
        if (bytes_.empty()) return 0;
        auto b = static_cast<std::uint8_t>(bytes_[0]);
        bytes_.remove_prefix(1);
        return b;
    }
    // Up to `count` bytes.
    std::string_view take(std::size_t count) {
        std::string_view part = bytes_.substr(0, count);
        bytes_.remove_prefix(part.size());
        return part;
    }
    std::string_view rest() const { return bytes_; }

private:
    std::string_view bytes_;
};

// Bytes to UTF-16 text: UTF-8, where an invalid byte gives U+FFFD as it
// does for the program's own parameters, and where the byte FF (never part
// of UTF-8) followed by two bytes gives that 16-bit unit, low byte first, so
// that unpaired surrogates and U+0000 can be reached too. Seeds stay
// readable text.
inline std::u16string text16(std::string_view bytes) {
    std::u16string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) != 0xFF) continue;
        out += util::from_utf8(bytes.substr(start, i - start));
        char16_t unit = 0;
        if (i + 2 < bytes.size()) {
            unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 1]) |
                                         static_cast<unsigned char>(bytes[i + 2]) << 8);
        }
        out += unit;
        i += 2;
        start = i + 1;
    }
    if (start < bytes.size()) out += util::from_utf8(bytes.substr(start));
    return out;
}

inline std::string printable(std::u16string_view text) { return util::to_utf8(text); }

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder of this process under $TMPDIR (or /tmp) for the files a
// target writes.
inline std::filesystem::path scratch_folder(const std::string& target) {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path folder = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                                   ("voxtrim-fuzz-" + target + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace fuzz
