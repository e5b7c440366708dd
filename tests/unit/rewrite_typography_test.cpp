// The typographic byte map of the first HTML pass.
#include "rewrite_support.h"

using namespace rewrite_test;

namespace {

struct MapCase {
    std::string in;
    std::string out;
};

}  // namespace

TEST(NormalizeTypography, MapsTheTableBytes) {
    const MapCase cases[] = {
        {"", ""},
        {"\xE2\x80\x90|\xE2\x80\x91|\xE2\x80\x92|\xE2\x80\x93", "-|-|-|-"},
        {"a\xE2\x80\x94z", "a&mdash;z"},
        {"\xE2\x80\x98it\xE2\x80\x99s", "'it's"},
        {"\xE2\x80\x9CHi\xE2\x80\x9D", "\"Hi\""},
        {"wait\xE2\x80\xA6", "wait..."},
        {"caf\xC3\xA9", "cafe"},
        {"a#b", "a... break ...b"},
        {"<p style=\"color:#fff\">", "<p style=\"color:... break ...fff\">"},
        // Neighbours of the mapped sequences pass through whole.
        {"\xE2\x80\x95\xE2\x80\x9A\xE2\x80\xA2", "\xE2\x80\x95\xE2\x80\x9A\xE2\x80\xA2"},
        {"\xE2\x82\xAC \xC3\xBC \xC3\x89", "\xE2\x82\xAC \xC3\xBC \xC3\x89"},
        // E2 E2 is an unmapped pair; 80 9C then pass as ordinary bytes.
        {"\xE2\xE2\x80\x9C", "\xE2\xE2\x80\x9C"},
        // The bytes a sequence consumed are not looked at again.
        {"\xC3#", "\xC3#"},
        {"\xE2\x80#", "\xE2\x80#"},
        {"\xE2#x", "\xE2#x"},
        // UTF-8 text of every length and stray high bytes stay as they are.
        {"Gr\xC3\xB6\xC3\x9F"
         "e \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \x80\xFF\xFE",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \x80\xFF\xFE"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const MapCase& c : cases) EXPECT_EQ(normalized(c.in), c.out) << "input: " << c.in;
}

TEST(NormalizeTypography, KeephashLeavesTheHash) {
    EXPECT_EQ(normalized("a#b \xE2\x80\x9C#\xE2\x80\x9D", true), "a#b \"#\"");
}

// A file that ends inside a sequence writes the bytes that are there.
TEST(NormalizeTypography, CutOffSequenceAtEndKeepsItsBytes) {
    const MapCase cases[] = {
        {"x\xE2", "x\xE2"},
        {"x\xE2\x80", "x\xE2\x80"},
        {"x\xC3", "x\xC3"},
        {"\xE2\x80\x9C\xE2", "\"\xE2"},
    };
    for (const MapCase& c : cases) EXPECT_EQ(normalized(c.in), c.out) << "input: " << c.in;
}

TEST(NormalizeTypography, SequenceSplitByTheReadBlockIsStillMapped) {
    TempFolder folder;
    for (std::size_t before : {rewrite::slot_block_size - 2, rewrite::slot_block_size - 1}) {
        std::string head(before, 'x');
        write_file(folder / "in.html", head + "\xE2\x80\x94" + "\xC3\xA9");
        rewrite::ReaderSlot in;
        rewrite::WriterSlot out;
        ASSERT_TRUE(in.open((folder / "in.html").u16string()));
        ASSERT_TRUE(out.create((folder / "out.html").u16string()));
        rewrite::normalize_typography(in, out, false);
        ASSERT_TRUE(out.close());
        EXPECT_EQ(read_file(folder / "out.html"), head + "&mdash;e");
    }
}
