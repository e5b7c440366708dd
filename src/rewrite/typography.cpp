// First pass of the HTML rewrite: typographic punctuation to plain characters.
//
// The mapping looks only at the byte sequences it knows (E2 80 xx, C3 A9 and
// "#"); it does not check that the file is valid UTF-8, and every other byte
// is copied as it stands. Runs of ordinary bytes are copied straight out of
// the read buffer.
#include "rewrite/byte_search.h"
#include "rewrite/html_passes.h"

namespace rewrite {

namespace {

void write_bytes(WriterSlot& out, std::initializer_list<unsigned char> bytes) {
    for (unsigned char b : bytes) out.write_byte(b);
}

// E2 80 xx: the punctuation block. `third` is the byte after E2 80.
void map_punctuation(unsigned char third, WriterSlot& out) {
    switch (third) {
    case 0x90:
    case 0x91:
    case 0x92:
    case 0x93:
        out.write_byte('-');
        break;
    case 0x94:
        out.write("&mdash;");
        break;
    case 0x98:
    case 0x99:
        out.write_byte('\'');
        break;
    case 0x9C:
    case 0x9D:
        out.write_byte('"');
        break;
    case 0xA6:
        out.write("...");
        break;
    default:
        write_bytes(out, {0xE2, 0x80, third});
    }
}

// A file may end inside a sequence: the bytes that are there are written as
// they stand, and nothing is made up for the missing ones.
void map_e2(ReaderSlot& in, WriterSlot& out) {
    if (in.at_end()) return write_bytes(out, {0xE2});
    unsigned char second = in.read_byte();
    if (second != 0x80) return write_bytes(out, {0xE2, second});
    if (in.at_end()) return write_bytes(out, {0xE2, 0x80});
    map_punctuation(in.read_byte(), out);
}

void map_c3(ReaderSlot& in, WriterSlot& out) {
    if (in.at_end()) return write_bytes(out, {0xC3});
    unsigned char second = in.read_byte();
    if (second == 0xA9) return out.write_byte('e');
    write_bytes(out, {0xC3, second});
}

void map_sequence(ReaderSlot& in, WriterSlot& out, bool keephash) {
    unsigned char first = in.read_byte();
    if (first == 0xE2) return map_e2(in, out);
    if (first == 0xC3) return map_c3(in, out);
    if (keephash) return out.write_byte('#');
    out.write("... break ...");
}

}  // namespace

void normalize_typography(ReaderSlot& in, WriterSlot& out, bool keephash) {
    for (;;) {
        std::string_view run = in.buffered();
        if (run.empty()) return;
        // Everything up to the next byte that may start a sequence passes.
        std::size_t plain = find_any<'#', '\xC3', '\xE2'>(run, 0);
        out.write(run.substr(0, plain));
        in.skip(plain);
        if (plain < run.size()) map_sequence(in, out, keephash);
    }
}

}  // namespace rewrite
