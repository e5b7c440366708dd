#include "rewrite/case_fold.h"

#include <array>

#include "rewrite/typographic_map.h"
#include "util/text.h"
#include "util/utf8.h"

namespace rewrite {

namespace {

// A range of code points and how its capitals map: by a fixed offset, or,
// where capitals and small letters alternate, even or odd ones up by one.
enum class Step { offset, even, odd };
struct FoldRange {
    char32_t first, last;
    Step step;
    int offset;
};

constexpr std::array<FoldRange, 31> fold_ranges{{
    {0x41, 0x5A, Step::offset, 0x20},     {0xC0, 0xD6, Step::offset, 0x20},
    {0xD8, 0xDE, Step::offset, 0x20},     {0x100, 0x12F, Step::even, 1},
    {0x132, 0x137, Step::even, 1},        {0x139, 0x148, Step::odd, 1},
    {0x14A, 0x177, Step::even, 1},        {0x178, 0x178, Step::offset, -0x79},
    {0x179, 0x17E, Step::odd, 1},         {0x386, 0x386, Step::offset, 0x26},
    {0x388, 0x38A, Step::offset, 0x25},   {0x38C, 0x38C, Step::offset, 0x40},
    {0x38E, 0x38F, Step::offset, 0x3F},   {0x391, 0x3A1, Step::offset, 0x20},
    {0x3A3, 0x3AB, Step::offset, 0x20},   {0x400, 0x40F, Step::offset, 0x50},
    {0x410, 0x42F, Step::offset, 0x20},   {0x460, 0x481, Step::even, 1},
    {0x48A, 0x4BF, Step::even, 1},        {0x4C0, 0x4C0, Step::offset, 0x0F},
    {0x4C1, 0x4CE, Step::odd, 1},         {0x4D0, 0x52F, Step::even, 1},
    {0x531, 0x556, Step::offset, 0x30},   {0x10A0, 0x10C5, Step::offset, 0x1C60},
    {0x1E00, 0x1E95, Step::even, 1},      {0x1EA0, 0x1EFF, Step::even, 1},
    {0x2160, 0x216F, Step::offset, 0x10}, {0x24B6, 0x24CF, Step::offset, 0x1A},
    {0xFF21, 0xFF3A, Step::offset, 0x20}, {0x1F08, 0x1F0F, Step::offset, -8},
    {0x1F18, 0x1F1D, Step::offset, -8},
}};

}  // namespace

char32_t fold_code_point(char32_t c) {
    for (const FoldRange& r : fold_ranges) {
        if (c < r.first || c > r.last) continue;
        if (r.step == Step::even && c % 2 != 0) return c;
        if (r.step == Step::odd && c % 2 == 0) return c;
        return static_cast<char32_t>(static_cast<int>(c) + r.offset);
    }
    return c;
}

void append_folded(std::string_view bytes, std::string& out) {
    out.reserve(out.size() + bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
            ++i;
            continue;
        }
        // A byte that is no character stays as it is, and so does a
        // character without a small form. Continuation bytes never begin a
        // character, so folding from any other byte lines up with folding
        // from the start.
        const util::Utf8Character c = util::decode_utf8_at(bytes, i);
        if (!c.valid) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const char32_t folded = fold_code_point(c.code_point);
        if (folded == c.code_point) {
            out.append(bytes.substr(i, c.length));
        } else {
            util::append_utf8(folded, out);
        }
        i += c.length;
    }
}

std::string fold_case(std::string_view bytes) {
    std::string out;
    append_folded(bytes, out);
    return out;
}

namespace {

// Hearing a row never takes more bytes than the row's character: the
// folded text is read as heard in place.
static_assert([] {
    for (const TypographicRow& row : typographic_map) {
        char bytes[4];
        if (row.heard.size() > util::encode_utf8(row.character, bytes)) return false;
    }
    return true;
}());

}  // namespace

void e_for_e_acute(std::string& folded, std::size_t from) {
    std::size_t read = from;
    while (read < folded.size() && static_cast<unsigned char>(folded[read]) < 0x80) ++read;
    std::size_t write = read;
    while (read < folded.size()) {
        if (static_cast<unsigned char>(folded[read]) < 0x80) {
            folded[write++] = folded[read++];
            continue;
        }
        const util::Utf8Character c = util::decode_utf8_at(folded, read);
        const TypographicRow* row = c.valid ? typographic_row(c.code_point) : nullptr;
        const std::size_t length = c.valid ? c.length : 1;
        if (row) {
            for (char b : row->heard) folded[write++] = b;
        } else {
            for (std::size_t k = 0; k < length; ++k) folded[write++] = folded[read + k];
        }
        read += length;
    }
    folded.resize(write);
}

}  // namespace rewrite
