// The buffered reader and writer slots, over memory and over real files.
#include <random>

#include "rewrite/file_slots.h"
#include "rewrite/paragraph_filter.h"
#include "rewrite/tag_reader.h"
#include "rewrite/typography.h"
#include "rewrite_support.h"

using rewrite::ReaderSlot;
using rewrite::slot_block_size;
using rewrite::WriterSlot;
using namespace rewrite_test;

namespace {

std::vector<std::string> all_lines(ReaderSlot& in) {
    std::vector<std::string> lines;
    std::string line;
    while (in.read_line(line)) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(ReaderSlot, LinesEndAtLfCrOrCrLf) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\rtwo\r", {"one", "two"}},
        {"one\r\r\ntwo", {"one", "", "two"}},
        {"\n\n", {"", ""}},
        {"a\n\rb\n", {"a", "", "b"}},
        {"Gr\xC3\xB6\xC3\x9F"
         "e\r\n\xF0\x9F\x98\x80",
         {"Gr\xC3\xB6\xC3\x9F"
          "e",
          "\xF0\x9F\x98\x80"}},
    };
    for (const Case& c : cases) {
        ReaderSlot in;
        in.open_memory(c.bytes);
        EXPECT_EQ(all_lines(in), c.lines) << "input: " << c.bytes;
        EXPECT_TRUE(in.at_end());
    }
}

TEST(ReaderSlot, CrLfSplitAcrossBlocksIsOneLineEnd) {
    TempFolder folder;
    std::string first(slot_block_size - 1, 'x');
    write_file(folder / "lines.txt", first + "\r\nlast");
    ReaderSlot in;
    ASSERT_TRUE(in.open((folder / "lines.txt").u16string()));
    EXPECT_EQ(all_lines(in), (std::vector<std::string>{first, "last"}));
}

TEST(Slots, FileRoundTripKeepsEveryByte) {
    TempFolder folder;
    std::mt19937 random(7);
    std::string bytes(3 * slot_block_size + 123, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);

    WriterSlot out;
    ASSERT_TRUE(out.create((folder / "data.bin").u16string()));
    // Single bytes, short runs and runs longer than a block, mixed.
    const std::size_t steps[] = {1, 1, 5, 70000, 1, 300, 140000};
    for (std::size_t at = 0, k = 0; at < bytes.size(); ++k) {
        std::size_t step = std::min(steps[k % std::size(steps)], bytes.size() - at);
        if (step == 1) {
            out.write_byte(static_cast<unsigned char>(bytes[at]));
        } else {
            out.write(std::string_view(bytes).substr(at, step));
        }
        at += step;
    }
    ASSERT_TRUE(out.close());
    EXPECT_EQ(read_file(folder / "data.bin"), bytes);

    ReaderSlot in;
    ASSERT_TRUE(in.open((folder / "data.bin").u16string()));
    std::string back;
    while (!in.at_end()) back += static_cast<char>(in.read_byte());
    EXPECT_EQ(back, bytes);
}

TEST(Slots, CreateEmptiesAnExistingFile) {
    TempFolder folder;
    write_file(folder / "old.txt", "left from an earlier run");
    WriterSlot out;
    ASSERT_TRUE(out.create((folder / "old.txt").u16string()));
    out.write("new");
    ASSERT_TRUE(out.close());
    EXPECT_EQ(read_file(folder / "old.txt"), "new");
}

TEST(Slots, FailedOpensLeaveTheSlotsEmpty) {
    TempFolder folder;
    ReaderSlot in;
    EXPECT_FALSE(in.open((folder / "missing.html").u16string()));
    EXPECT_FALSE(in.is_open());
    EXPECT_TRUE(in.at_end());
    WriterSlot out;
    EXPECT_FALSE(out.create((folder / "no such folder" / "out.html").u16string()));
    EXPECT_FALSE(out.is_open());
}

TEST(Slots, ReopeningASlotClosesItsFileFirst) {
    TempFolder folder;
    WriterSlot out;
    ASSERT_TRUE(out.create((folder / "a.txt").u16string()));
    out.write("first");
    ASSERT_TRUE(out.create((folder / "b.txt").u16string()));
    out.write("second");
    ASSERT_TRUE(out.close());
    EXPECT_EQ(read_file(folder / "a.txt"), "first");
    EXPECT_EQ(read_file(folder / "b.txt"), "second");
}

// -changed takes stretches out of a written page: from a file (passed over
// unread, on the disk) and from memory alike, whatever their sizes and
// however they lie against the blocks.
TEST(Slots, LeaveOutTakesTheStretchesOut) {
    TempFolder folder;
    std::mt19937 random(15);
    std::string bytes(3 * slot_block_size + 777, '\0');
    for (char& b : bytes) b = static_cast<char>('a' + random() % 26);
    write_file(folder / "page.html", bytes);
    const std::uint64_t size = bytes.size();
    using Stretches = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    std::vector<Stretches> cases = {
        {},
        {{0, size}},
        {{0, 1}, {size - 1, size}},
        {{10, slot_block_size + 5}, {slot_block_size + 6, 3 * slot_block_size}},
        {{slot_block_size - 1, slot_block_size + 1}, {size - 10, size + 50}},
    };
    // Many small stretches with a few bytes kept between them, as a
    // -changed reading of a long page has.
    Stretches many;
    for (std::uint64_t at = 5; at + 5000 < size;) {
        const std::uint64_t end = at + 1 + random() % 4000;
        many.emplace_back(at, end);
        at = end + 1 + random() % 60;
    }
    cases.push_back(many);
    for (const Stretches& stretches : cases) {
        std::string expected;
        std::uint64_t at = 0;
        for (const auto& [from, to] : stretches) {
            expected +=
                bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(from - at));
            at = std::min(to, size);
        }
        expected += bytes.substr(static_cast<std::size_t>(at));

        ReaderSlot in;
        WriterSlot out;
        ASSERT_TRUE(in.open((folder / "page.html").u16string()));
        ASSERT_TRUE(out.create((folder / "kept.html").u16string()));
        rewrite::leave_out(in, out, stretches);
        in.close();
        ASSERT_TRUE(out.close());
        EXPECT_EQ(read_file(folder / "kept.html"), expected) << stretches.size() << " stretches";

        std::string kept;
        in.open_memory(bytes);
        out.create_memory(&kept);
        rewrite::leave_out(in, out, stretches);
        out.close();
        EXPECT_EQ(kept, expected) << stretches.size() << " stretches, in memory";
    }
}
