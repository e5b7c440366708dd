// The typographic byte map of the first HTML pass, and what the paragraph
// filter does to the text it keeps: references of the same characters,
// comment anchors, "#" paragraphs.
#include "rewrite/typographic_map.h"
#include "rewrite_support.h"
#include "util/html_references.h"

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
    rewrite::normalize_typography(in, out);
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
        // Low quotes, as German and others open a quotation.
        {"\xE2\x80\x9EJa\xE2\x80\x9C, \xE2\x80\x9Aja\xE2\x80\x98", "\"Ja\", 'ja'"},
        // "#" is the writer's: the filter decides where it is a break.
        {"a#b", "a#b"},
        {"<p style=\"color:#fff\">#3", "<p style=\"color:#fff\">#3"},
        // Neighbours of the mapped sequences pass through whole.
        {"\xE2\x80\x95\xE2\x80\x9B\xE2\x80\xA2", "\xE2\x80\x95\xE2\x80\x9B\xE2\x80\xA2"},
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
    for (const MapCase& c : cases) {
        EXPECT_EQ(normalized(c.in), c.out) << "input: " << c.in;
        // The same at every place of sixteen bytes looked at together, and
        // in a page long enough to be taken a slice at a time.
        for (std::size_t before = 1; before <= 40; ++before) {
            const std::string head(before, 'x'), tail(40, 'y');
            ASSERT_EQ(normalized(head + c.in + tail), head + c.out + tail) << "input: " << c.in;
        }
        std::string page, expected;
        for (std::size_t n = 0; page.size() < 20000; ++n) {
            page += c.in + std::string(n % 23, 'z');
            expected += c.out + std::string(n % 23, 'z');
        }
        ASSERT_EQ(normalized(page), expected) << "input: " << c.in;
    }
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

// In kept text, outside tags, the references of the mapped characters
// become what the first pass makes of the characters; comment anchors go.
TEST(MapKeptText, ReferencesAndCommentAnchors) {
    const MapCase cases[] = {
        {"nation&#39;s &#129335; &#0; #3", ""},  // nothing to change
        {"&#8217;&#x2019;&#X2018;&#8220;&#x201d;&#00233;&#8222;&#x201A;&bdquo;&sbquo;",
         "'''\"\"e\"'\"'"},
        {"&#8208;&#8211;&#8212;&#8230;&#233;&#xE9;&#150;", "--&mdash;...ee-"},
        {"I&rsquo;d &lsquo;x&ldquo;y&rdquo; &ndash; caf&eacute;&hellip; &mdash; &amp;",
         "I'd 'x\"y\" - cafe... &mdash; &amp;"},
        // Near misses stay as they are.
        {"&#; &#xg; &rsquox; &Rsquo; &amp;#8217; &#12", ""},
        {"&&#8217; &lsquo&rsquo;", "&' &lsquo'"},
        // Inside tags nothing changes, so no attribute gets a new quote.
        {"<p title=\"&rsquo;&#8220;\" id=&#x2019;>&#8220;",
         "<p title=\"&rsquo;&#8220;\" id=&#x2019;>\""},
        // Google's comment anchor goes, the footnote's stays.
        {"She left<sup><a href=\"#cmnt1\" id=\"cmnt_ref1\">[a]</a></sup>. Nobody saw.",
         "She left<sup></sup>. Nobody saw."},
        {"Ouch<sup><a href=\"#ftnt1\" id=\"ftnt_ref1\">[1]</a></sup>", ""},
    };
    for (const MapCase& c : cases) {
        std::string out;
        const bool changed = rewrite::map_kept_text(c.in, out);
        EXPECT_EQ(changed ? out : c.in, c.out.empty() ? c.in : c.out) << "input: " << c.in;
    }
}

// What the tag reader learns of a reference where it stands, in a run of
// text that may go on past its end: a name is looked at sixteen bytes at
// a time where the run holds them.
TEST(ReferenceInRun, MappedUnmappedOrCut) {
    using rewrite::ReferenceKind;
    struct Row {
        std::string text;
        ReferenceKind kind;
    };
    const Row rows[] = {
        {"&nbsp; x", ReferenceKind::unmapped},
        {"&mdash; x", ReferenceKind::unmapped},  // the page keeps it
        {"&rsquo; x", ReferenceKind::mapped},
        {"&Rsquo; x", ReferenceKind::unmapped},
        {"&#8217; x", ReferenceKind::mapped},
        {"&#x201C; x", ReferenceKind::mapped},
        {"&#39; x", ReferenceKind::unmapped},
        {"&eacute x", ReferenceKind::mapped},  // a browser takes it without ";"
        {"&; x", ReferenceKind::unmapped},
        {"&CounterClockwiseContourIntegral; x", ReferenceKind::unmapped},
        {"&rsq", ReferenceKind::cut},
        {"&rsquo", ReferenceKind::cut},
        {"&#82", ReferenceKind::cut},
        {"&" + std::string(45, 'a') + "; x", ReferenceKind::cut},
    };
    for (const Row& row : rows) {
        for (const std::string& tail : {std::string(), std::string(20, ' ')}) {
            // A cut reference is cut only where the run ends there.
            if (row.kind == ReferenceKind::cut && !tail.empty() && row.text.size() < 40) continue;
            const std::string run = "ab" + row.text + tail;
            EXPECT_EQ(rewrite::reference_in_run(run, 2), row.kind) << run;
        }
    }
}

// A "#" paragraph is a spoken break; any other "#" is the writer's.
TEST(HashBreak, OnlyAParagraphOfHashes) {
    const struct {
        std::string tag_free;
        bool is_break;
    } cases[] = {
        {"#", true},   {"# # #", true}, {"###", true},          {" \t#&nbsp;#\xC2\xA0", true},
        {"", false},   {"   ", false},  {"#3", false},          {"EBook #60153", false},
        {"C#", false}, {"&#35;", true}, {"&num; &#160;", true}, {"#NUM!", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rewrite::is_hash_break(c.tag_free), c.is_break) << c.tag_free;
    }
    std::string out;
    rewrite::write_hash_break("<span class=\"c1\"># # #</span>\n", out);
    EXPECT_EQ(out, "<span class=\"c1\">... break ...</span>");
}

// Every row of the typographic table is heard the same wherever the page
// writes it: as its bytes (the first pass), as a named or numeric reference
// in a kept paragraph, and in a trigger typed with it. With -keepaccent an
// accent row stays on the page, and is still heard as its heard form.
TEST(TypographicTable, EveryRowIsHeardTheSameOnEveryRoute) {
    for (const rewrite::TypographicRow& row : rewrite::typographic_map) {
        std::string raw;
        util::append_utf8(row.character, raw);
        const std::string shown = "U+" + std::to_string(static_cast<unsigned>(row.character));
        for (const bool keep_accent : {false, true}) {
            const bool stays = keep_accent && row.accent;
            rewrite::ReaderSlot in;
            rewrite::WriterSlot out;
            std::string page;
            in.open_memory("a" + raw + "b");
            out.create_memory(&page);
            rewrite::normalize_typography(in, out, keep_accent);
            out.close();
            EXPECT_EQ(page, "a" + (stays ? raw : std::string(row.page)) + "b") << shown;

            std::vector<std::string> references{
                "&#" + std::to_string(static_cast<unsigned>(row.character)) + ";"};
            for (std::string_view name : util::names_of(row.character)) {
                references.push_back("&" + std::string(name) + ";");
            }
            for (const std::string& reference : references) {
                std::string kept;
                const std::string text = "a" + reference + "b";
                if (!rewrite::map_kept_text(text, kept, true, false, keep_accent)) kept = text;
                const std::string expected =
                    stays || reference == row.page ? text : "a" + std::string(row.page) + "b";
                EXPECT_EQ(kept, expected) << shown << " " << reference;
            }
        }
        // A trigger typed with the character finds the page's heard form,
        // and one typed with the heard form finds the character.
        EXPECT_EQ(rewrite::heard_trigger("x" + raw + "y"), "x" + std::string(row.heard) + "y");
        for (const std::string& page : {raw, std::string(row.heard)}) {
            for (const std::string& typed : {raw, std::string(row.heard)}) {
                for (const bool keep_accent : {false, true}) {
                    rewrite::RewriteOptions options =
                        html_options(false, util::from_utf8("go " + typed));
                    options.keep_accent = keep_accent;
                    const Rewritten r = rewritten(
                        "<html><head></head><body><p>Go " + page + " on</p></body></html>",
                        options);
                    EXPECT_TRUE(r.outcome.text_kept)
                        << shown << " page " << page << " typed " << typed;
                }
            }
        }
    }
}
