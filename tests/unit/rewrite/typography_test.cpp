// The typographic byte map of the first HTML pass.
#include "rewrite_support.h"

using namespace rewrite_test;

namespace {

struct MapCase {
    std::string in;
    std::string out;
};

// The pass from one real file to another, through whole read blocks.
std::string normalized_file(const std::string& bytes) {
    TempFolder folder;
    write_file(folder / "in.html", bytes);
    rewrite::ReaderSlot in;
    rewrite::WriterSlot out;
    EXPECT_TRUE(in.open((folder / "in.html").u16string()));
    EXPECT_TRUE(out.create((folder / "out.html").u16string()));
    rewrite::normalize_typography(in, out, false);
    EXPECT_TRUE(out.close());
    return read_file(folder / "out.html");
}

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
    for (std::size_t before : {rewrite::slot_block_size - 2, rewrite::slot_block_size - 1}) {
        std::string head(before, 'x');
        EXPECT_EQ(normalized_file(head + "\xE2\x80\x94" + "\xC3\xA9"), head + "&mdash;e");
    }
}

// Numeric references keep their "#"; the references of the mapped characters
// are mapped in the text of the body and nowhere else.
TEST(NormalizeTypography, CharacterReferences) {
    const std::string body = "<html><head></head><body>";
    const MapCase cases[] = {
        {body + "nation&#39;s &#129335; &#0;", body + "nation&#39;s &#129335; &#0;"},
        {body + "&#8217;&#x2019;&#X2018;&#8220;&#x201d;&#00233;", body + "'''\"\"e"},
        {body + "&#8208;&#8211;&#8212;&#8230;&#233;&#xE9;&#x00000233;",
         body + "--&mdash;...ee" + "&#x00000233;"},
        {body + "I&rsquo;d &lsquo;x&ldquo;y&rdquo; &ndash; caf&eacute;&hellip; &mdash;",
         body + "I'd 'x\"y\" - cafe... &mdash;"},
        // Near misses.
        {body + "&#; &#xg; #39; a#b &rsquo &Rsquo; &amp;#39; &#12",
         body + "&... break ...; &... break ...xg; ... break ...39; a... break ...b &rsquo "
                "&Rsquo; &amp;... break ...39; &... break ...12"},
        {body + "&&#8217; &rsquox; &lsquo&rsquo;", body + "&' &rsquox; &lsquo'"},
        // Inside tags only the "#" rule applies, so no attribute gets a new quote.
        {body + "<p title=\"&rsquo;&#8220;#\" id=&#x2019;>&#8220;",
         body + "<p title=\"&rsquo;&#8220;... break ...\" id=&#x2019;>\""},
        // A curly quote in a tag is a quote there: the ">" inside does not end it.
        {body + "<p title=\xE2\x80\x9C" "a>&rsquo;\xE2\x80\x9D>&rsquo;",
         body + "<p title=\"a>&rsquo;\">'"},
        // The head, and a page without a body, keep their references.
        {"<html><head><title>&rsquo;#</title></head><body\nclass=x>&rsquo;",
         "<html><head><title>&rsquo;... break ...</title></head><body\nclass=x>'"},
        {"<html><head></head><p>&rsquo;&#39;</p>", "<html><head></head><p>&rsquo;&#39;</p>"},
    };
    for (const MapCase& c : cases) EXPECT_EQ(normalized(c.in), c.out) << "input: " << c.in;
    EXPECT_EQ(normalized(body + "&#35;#", true), body + "&#35;#");
}

TEST(NormalizeTypography, ReferenceSplitByTheReadBlockIsStillMapped) {
    const std::string body = "<html><head></head><body>";
    for (std::size_t cut = 1; cut <= 6; ++cut) {
        std::string head = body + std::string(rewrite::slot_block_size - body.size() - cut, 'x');
        EXPECT_EQ(normalized_file(head + "&#8217;&rsquo;&#39;"), head + "''&#39;") << cut;
    }
}
