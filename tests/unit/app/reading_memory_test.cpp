#include <gtest/gtest.h>

#include "app/reading_memory.h"
#include "test_support.h"
#include "util/text.h"

using app::HeardMemory;
using intake::SourceKind;
using test_support::TempFolder;

TEST(ReadingMemory, TheFileHoldsHashesAndTheTimeOnly) {
    const HeardMemory memory{1794787416, {0, 0xffffffffffffffffull, 0x0123456789abcdefull}};
    const std::string text = app::memory_text(memory);
    EXPECT_EQ(text, std::string("voxtrim heard 3\nwhen 1794787416\nparagraphs 3\n"
                                "\0\0\0\0\0\0\0\0"
                                "\xff\xff\xff\xff\xff\xff\xff\xff"
                                "\xef\xcd\xab\x89\x67\x45\x23\x01",
                                45 + 24));
    const auto back = app::read_memory_text(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->when, memory.when);
    EXPECT_EQ(back->paragraphs, memory.paragraphs);
    EXPECT_TRUE(app::read_memory_text("voxtrim heard 3\nwhen 5\nparagraphs 0\n"));
}

TEST(ReadingMemory, AnythingElseIsNoMemory) {
    const std::string eight(8, 'x');
    const std::string texts[] = {
        "",
        "garbage\x01\x02",
        "voxtrim heard 1\nwhen 5\nparagraphs 0\n",  // older formats
        "voxtrim heard 2\nwhen 5\nparagraphs 0\n",
        "voxtrim heard 2\nwhen 5\nparagraphs 1\n0000000000000001\n",
        "voxtrim heard 3\nwhen 5\nparagraphs 2\n" + eight,        // cut short
        "voxtrim heard 3\nwhen 5\nparagraphs 1\n" + eight + "x",  // one byte more
        "voxtrim heard 3\nwhen 5\nparagraphs 1\n" + eight.substr(1),
        "voxtrim heard 3\nwhen 5\nparagraphs 0\nextra\n",
        "voxtrim heard 3\nwhen x\nparagraphs 0\n",
        "voxtrim heard 3\nwhen 5\nparagraphs 99999999999999\n",
        "voxtrim heard 3\nwhen 5\nparagraphs 18446744073709551615\n" + eight,
        "voxtrim heard 3\nparagraphs 0\nwhen 5\n",
    };
    for (const std::string& text : texts) EXPECT_FALSE(app::read_memory_text(text)) << text;
}

TEST(ReadingMemory, WhichDocumentASourceIs) {
    struct Row {
        SourceKind kind;
        std::u16string document, identity;
    };
    const Row rows[] = {
        {SourceKind::gdocs, u"C:\\Users\\ann\\Downloads\\My novel.zip", u"My novel"},
        {SourceKind::gdocs, u"C:\\Users\\ann\\Downloads\\My novel (1).zip", u"My novel"},
        {SourceKind::gdocs, u"/home/ann/Downloads/My novel (12).ZIP", u"My novel"},
        {SourceKind::gdocs, u"/dl/Chapter (2) (3).zip", u"Chapter (2)"},
        {SourceKind::gdocs, u"/dl/Chapter (draft).zip", u"Chapter (draft)"},
        {SourceKind::gdocs, u"/dl/Chapter(1).zip", u"Chapter(1)"},
        {SourceKind::gdocs, u"/dl/ (1).zip", u""},
        {SourceKind::word, u"C:\\novel\\Chapter (1).docx", u"C:\\novel\\Chapter (1).docx"},
        {SourceKind::doc, u"/home/ann/novel.odt", u"/home/ann/novel.odt"},
        {SourceKind::html, u"/home/ann/page.html", u"/home/ann/page.html"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(app::document_identity(row.kind, row.document), row.identity)
            << util::to_utf8(row.document);
    EXPECT_EQ(app::memory_file_name(u"My novel"), app::memory_file_name(u"My novel"));
    EXPECT_NE(app::memory_file_name(u"My novel"), app::memory_file_name(u"My novel 2"));
    EXPECT_EQ(app::memory_file_name(u"My novel").size(), 16u + 6u);
}

TEST(ReadingMemory, WhereTheMemoriesAreKept) {
    struct Row {
        app::MemoryPlaceFacts facts;
        std::u16string folder;
    };
    const Row rows[] = {
        {{true, u"C:\\Users\\ann\\AppData\\Local", u"", u""},
         u"C:\\Users\\ann\\AppData\\Local\\voxtrim\\heard\\"},
        {{true, u"C:\\Local\\", u"/x", u"/home"}, u"C:\\Local\\voxtrim\\heard\\"},
        {{true, u"", u"", u""}, u""},
        {{false, u"", u"/home/ann/.state", u"/home/ann"}, u"/home/ann/.state/voxtrim/heard/"},
        {{false, u"", u"relative", u"/home/ann/"}, u"/home/ann/.local/state/voxtrim/heard/"},
        {{false, u"", u"", u"/home/ann"}, u"/home/ann/.local/state/voxtrim/heard/"},
        {{false, u"", u"", u""}, u""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(app::memory_folder(row.facts), row.folder) << util::to_utf8(row.folder);
}

TEST(ReadingMemory, TheLeastRecentlyReadAreForgotten) {
    std::vector<host::FolderEntry> entries{
        {.name = u"c.heard", .modified = 30}, {.name = u"a.heard", .modified = 10},
        {.name = u"sub", .is_folder = true}, {.name = u"b.heard", .modified = 20}};
    EXPECT_EQ(app::memories_to_forget(entries, 4), std::vector<std::u16string>{});
    EXPECT_EQ(app::memories_to_forget(entries, 3), std::vector<std::u16string>{u"a.heard"});
    EXPECT_EQ(app::memories_to_forget(entries, 2),
              (std::vector<std::u16string>{u"a.heard", u"b.heard"}));
}

// Through the files: written into place, read back, replaced, the oldest
// forgotten, a damaged file read as none.
TEST(ReadingMemory, RememberAndRecall) {
    TempFolder temp;
    const std::u16string folder = temp / u"state/voxtrim/heard/";
    EXPECT_FALSE(app::recall(folder, u"My novel"));
    ASSERT_TRUE(app::remember(folder, u"My novel", {100, {1, 2, 3}}));
    ASSERT_TRUE(app::remember(folder, u"My novel", {200, {1, 4}}));
    const auto memory = app::recall(folder, u"My novel");
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->when, 200);
    EXPECT_EQ(memory->paragraphs, (std::vector<std::uint64_t>{1, 4}));
    std::vector<host::FolderEntry> entries;
    ASSERT_TRUE(host::list_folder(folder, u"*", entries));
    ASSERT_EQ(entries.size(), 1u);  // no temporary file left behind

    test_support::write_file(temp.path() / "state/voxtrim/heard" /
                                 util::to_utf8(app::memory_file_name(u"Other")),
                             "voxtrim heard 3\nwhen");
    EXPECT_FALSE(app::recall(folder, u"Other"));
    EXPECT_TRUE(app::remember(folder, u"Other", {300, {9}}));
    EXPECT_EQ(app::recall(folder, u"Other")->paragraphs, std::vector<std::uint64_t>{9});
}
