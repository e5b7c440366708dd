// -changed: which paragraphs of a section are read again.
#include "rewrite/paragraph_filter.h"
#include "rewrite/rewrite_html.h"
#include "rewrite_support.h"

using namespace rewrite_test;

TEST(Changed, WhichParagraphsAreKept) {
    struct Row {
        const char* what;
        std::vector<std::uint64_t> heard, now;
        std::string headings;  // "h" for a heading, "." for a paragraph, one per entry of now
        std::string kept;      // "k" kept, "." not
        std::size_t changed;
    };
    const Row rows[] = {
        {"nothing changed", {1, 2, 3}, {1, 2, 3}, "h..", "...", 0},
        {"a paragraph brings its heading", {1, 2, 3, 4}, {1, 2, 9, 4}, "h..h", "k.k.", 1},
        {"the nearest heading above", {1, 2, 3, 4}, {1, 2, 3, 9}, "h.h.", "..kk", 1},
        {"no heading above", {1, 2}, {9, 2}, "..", "k.", 1},
        {"an inserted paragraph", {1, 2, 3}, {1, 2, 8, 3}, "h...", "k.k.", 1},
        {"a changed heading alone", {1, 2}, {9, 2}, "h.", "k.", 1},
        {"first reading: all", {}, {1, 2}, "h.", "kk", 2},
    };
    for (const Row& row : rows) {
        std::vector<bool> headings;
        for (const char c : row.headings) headings.push_back(c == 'h');
        std::vector<bool> keep;
        EXPECT_EQ(rewrite::paragraphs_to_keep(row.heard, row.now, headings, keep), row.changed)
            << row.what;
        std::string kept;
        for (const bool k : keep) kept += k ? 'k' : '.';
        EXPECT_EQ(kept, row.kept) << row.what;
    }
}

// A reading, an edit, and the second reading with -changed: only what
// changed, under its heading; the memory is of the whole section, taken
// before -changed dropped anything, blind to white space and to the
// lexicon's and -mdash's work.
TEST(Changed, ASecondReadingOfThePage) {
    const std::string page =
        "<html><head><title>t</title></head><body><p>Not this.</p>"
        "<p>&lt;&lt; immersive &gt;&gt;</p><h1>One</h1><p>Alpha -- a.</p><p>Beta.</p>"
        "<h2>Two</h2><p>Gamma.</p><p></p><ul><li>list</li></ul><p>Delta.</p>"
        "<p>&lt;&lt; endimmersive &gt;&gt;</p><p>Not that.</p></body></html>";
    const rewrite::RewriteOptions first_options = html_options();
    const Rewritten first = rewritten(page, first_options);
    ASSERT_EQ(first.outcome.section_paragraphs.size(), 7u);  // the empty one not counted

    rewrite::RewriteOptions options = html_options();
    options.emdash = true;
    options.changed_since = std::make_shared<const rewrite::LastReading>(
        rewrite::LastReading{100, first.outcome.section_paragraphs});
    std::string edited = page;
    edited.replace(edited.find("Gamma."), 6, "Gamma,\n  fixed.");
    edited.replace(edited.find("<p>Beta.</p>"), 12, "<p>Beta.</p><p>New.</p>");
    edited.replace(edited.find("Alpha -- a."), 11, "Alpha  --\na.");
    const Rewritten second = rewritten(edited, options);
    EXPECT_EQ(second.outcome.paragraphs_changed, 2);
    EXPECT_EQ(second.outcome.section_paragraphs.size(), 8u);
    EXPECT_EQ(second.bytes,
              "<html><head><title>t</title></head><body><h1>One</h1><p>New.</p><h2>Two</h2>"
              "<p>Gamma,\n  fixed.</p><ul></ul></body></html>");

    const Rewritten same = rewritten(page, options);
    EXPECT_EQ(same.outcome.paragraphs_changed, 0);
    EXPECT_FALSE(same.outcome.text_kept);
}
