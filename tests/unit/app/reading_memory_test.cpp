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
    std::vector<host::FolderEntry> entries{{.name = u"c.heard", .modified = 30},
                                           {.name = u"a.heard", .modified = 10},
                                           {.name = u"sub", .is_folder = true},
                                           {.name = u"b.heard", .modified = 20}};
    EXPECT_EQ(app::memories_to_forget(entries, 4), std::vector<std::u16string>{});
    EXPECT_EQ(app::memories_to_forget(entries, 3), std::vector<std::u16string>{u"a.heard"});
    EXPECT_EQ(app::memories_to_forget(entries, 2),
              (std::vector<std::u16string>{u"a.heard", u"b.heard"}));
}

// What a memory is filed under: the same page however the path to it is
// written, on both platforms' rules.
TEST(ReadingMemory, OnePathOneDocument) {
    struct Row {
        SourceKind kind;
        bool windows;
        std::u16string document, current, identity;
    };
    const Row rows[] = {
        {SourceKind::html, false, u"/home/ann/path.html", u"/x/", u"/home/ann/path.html"},
        {SourceKind::html, false, u"path.html", u"/home/ann/", u"/home/ann/path.html"},
        {SourceKind::html, false, u"./path.html", u"/home/ann/", u"/home/ann/path.html"},
        {SourceKind::html, false, u"a//path.html", u"/home/ann/", u"/home/ann/a/path.html"},
        {SourceKind::html, false, u"b/../a/path.html", u"/home/ann/", u"/home/ann/a/path.html"},
        {SourceKind::word, false, u"/novel/./drafts/../book.docx", u"/", u"/novel/book.docx"},
        {SourceKind::doc, false, u"/../../etc//x.odt", u"/", u"/etc/x.odt"},
        {SourceKind::doc, false, u"//srv/x.odt", u"/", u"/srv/x.odt"},
        {SourceKind::doc, false, u"a\\b.odt", u"/home/", u"/home/a\\b.odt"},  // a name's character
        {SourceKind::doc, false, u"../../x.odt", u"/home/", u"/x.odt"},
        {SourceKind::html, true, u"C:\\Novel\\path.html", u"D:\\", u"C:\\Novel\\path.html"},
        {SourceKind::html, true, u"path.html", u"C:\\Novel\\", u"C:\\Novel\\path.html"},
        {SourceKind::html, true, u".\\path.html", u"C:\\Novel\\", u"C:\\Novel\\path.html"},
        {SourceKind::html, true, u"a\\\\path.html", u"C:\\Novel\\", u"C:\\Novel\\a\\path.html"},
        {SourceKind::html, true, u"b\\..\\a\\path.html", u"C:\\Novel\\",
         u"C:\\Novel\\a\\path.html"},
        {SourceKind::html, true, u"b/../a/path.html", u"C:\\Novel\\", u"C:\\Novel\\a\\path.html"},
        {SourceKind::word, true, u"C:/Novel/./book.docx", u"D:\\", u"C:\\Novel\\book.docx"},
        {SourceKind::word, true, u"C:\\..\\..\\book.docx", u"D:\\", u"C:\\book.docx"},
        {SourceKind::doc, true, u"\\\\server\\share\\..\\x.odt", u"C:\\",
         u"\\\\server\\share\\x.odt"},
        {SourceKind::doc, true, u"\\\\server\\share\\a\\\\..\\x.odt", u"C:\\",
         u"\\\\server\\share\\x.odt"},
        // Each download is a new file: only the name counts.
        {SourceKind::gdocs, false, u"/dl/./Energy (1).zip", u"/", u"Energy"},
        {SourceKind::gdocs, true, u"C:\\dl\\..\\Energy.zip", u"C:\\", u"Energy"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(app::memory_identity(row.kind, row.document, row.current, row.windows),
                  row.identity)
            << util::to_utf8(row.document) << " in " << util::to_utf8(row.current);
    }
}

// Through the files: written into place, read back, replaced, the oldest
// forgotten; what cannot be read told from what was never written.
TEST(ReadingMemory, RememberAndRecall) {
    TempFolder temp;
    const std::u16string folder = temp / u"state/voxtrim/heard/";
    const app::Recollection none = app::recall(folder, u"My novel");
    EXPECT_FALSE(none.memory || none.damaged);
    ASSERT_EQ(app::remember(folder, u"My novel", {100, {1, 2, 3}}), std::nullopt);
    ASSERT_EQ(app::remember(folder, u"My novel", {200, {1, 4}}), std::nullopt);
    const app::Recollection memory = app::recall(folder, u"My novel");
    ASSERT_TRUE(memory.memory);
    EXPECT_FALSE(memory.damaged);
    EXPECT_EQ(memory.memory->when, 200);
    EXPECT_EQ(memory.memory->paragraphs, (std::vector<std::uint64_t>{1, 4}));
    std::vector<host::FolderEntry> entries;
    ASSERT_TRUE(host::list_folder(folder, u"*", entries));
    ASSERT_EQ(entries.size(), 1u);  // no temporary file left behind

    const auto file =
        temp.path() / "state/voxtrim/heard" / util::to_utf8(app::memory_file_name(u"Other"));
    for (const std::string& damage :
         {std::string("voxtrim heard 3\nwhen"), std::string(), std::string("\x89\x01\xfe\x00z", 5),
          std::string("voxtrim heard 2\nwhen 5\nparagraphs 0\n")}) {
        test_support::write_file(file, damage);
        const app::Recollection damaged = app::recall(folder, u"Other");
        EXPECT_FALSE(damaged.memory);
        EXPECT_TRUE(damaged.damaged) << damage;
    }
    ASSERT_EQ(app::remember(folder, u"Other", {300, {9}}), std::nullopt);
    EXPECT_EQ(app::recall(folder, u"Other").memory->paragraphs, std::vector<std::uint64_t>{9});

    // A folder in the file's place can be neither read nor replaced.
    test_support::fs::remove(file);
    test_support::fs::create_directory(file);
    EXPECT_TRUE(app::recall(folder, u"Other").damaged);
    const auto refused = app::remember(folder, u"Other", {400, {9}});
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->empty());
}

namespace {

// An outcome as the rewrite gives it back.
rewrite::RewriteOutcome outcome(bool text_kept, std::vector<std::uint64_t> section,
                                std::int64_t changed) {
    rewrite::RewriteOutcome out;
    out.text_kept = text_kept;
    out.section_paragraphs = std::move(section);
    out.paragraphs_changed = changed;
    return out;
}

// What a run files the memory of an absolute path under: Windows folds
// letter case with its own mapping.
std::u16string key_of(SourceKind kind, const std::u16string& document) {
    const std::u16string identity =
        app::memory_identity(kind, document, u"", host::windows_platform());
    return host::windows_platform() && kind != SourceKind::gdocs ? host::to_lower(identity)
                                                                 : identity;
}

}  // namespace

// What a run is told of its memory, and when: only once the rewrite kept
// text, and a damaged memory apart from none at all.
TEST(ReadingMemory, WhatTheRunSays) {
    TempFolder temp;
    const std::u16string folder = temp / u"heard/";
    const std::u16string page = temp / u"page.html";
    const std::u16string whole = u": the whole section";
    const std::u16string no_place =
        host::windows_platform()
            ? u"...-changed has no place to keep its memory (set LOCALAPPDATA): the whole section"
            : u"...-changed has no place to keep its memory (set HOME): the whole section";
    enum class Memory { none, damaged, kept };
    struct Row {
        const char* what;
        bool changed;
        bool place;
        Memory memory;
        rewrite::RewriteOutcome outcome;
        test_support::Lines lines;
        bool nothing_changed = false;
    };
    const Row rows[] = {
        {"first",
         true,
         true,
         Memory::none,
         outcome(true, {1, 2}, 0),
         {u"...first reading of " + page + whole}},
        {"first, nothing kept", true, true, Memory::none, outcome(false, {}, 0), {}},
        {"damaged",
         true,
         true,
         Memory::damaged,
         outcome(true, {1, 2}, 0),
         {u"...the memory of " + page + u" could not be read" + whole}},
        {"damaged, nothing kept", true, true, Memory::damaged, outcome(false, {}, 0), {}},
        {"no place", true, false, Memory::none, outcome(true, {1}, 0), {no_place}},
        {"no place, nothing kept", true, false, Memory::none, outcome(false, {}, 0), {}},
        {"changes", true, true, Memory::kept, outcome(true, {1, 3}, 1), {}},
        {"nothing changed", true, true, Memory::kept, outcome(false, {1, 2}, 0), {}, true},
        {"without -changed", false, true, Memory::none, outcome(true, {1}, 0), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test_support::fs::remove_all(temp.path() / "heard");
        const std::u16string key = key_of(SourceKind::html, page);
        if (row.memory == Memory::kept) {
            ASSERT_EQ(app::remember(folder, key, {5, {1, 2}}), std::nullopt);
        }
        if (row.memory == Memory::damaged) {
            test_support::fs::create_directories(temp.path() / "heard" /
                                                 util::to_utf8(app::memory_file_name(key)));
        }
        app::ReadingMemory memory(SourceKind::html, row.changed, row.place ? folder : u"");
        rewrite::RewriteOptions options;
        test_support::LineLog log;
        memory.before_rewrite(page, options, log);
        EXPECT_EQ(options.changed_since != nullptr, row.memory == Memory::kept);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(memory.after_rewrite(row.outcome, log), row.nothing_changed);
        EXPECT_EQ(log.lines, row.lines);
    }
}

// Nothing changed: the page the last reading wrote is put back, whatever
// this run's rewrite left in its place; anything else leaves no copy.
TEST(ReadingMemory, NothingChangedKeepsTheLastPage) {
    TempFolder temp;
    const std::u16string folder = temp / u"heard/";
    const std::u16string work_file = temp / u"voxtrim.html";
    const std::u16string page = temp / u"page.html";
    const std::u16string key = key_of(SourceKind::html, page);
    ASSERT_EQ(app::remember(folder, key, {5, {1, 2}}), std::nullopt);
    for (const bool nothing_changed : {true, false}) {
        SCOPED_TRACE(nothing_changed);
        test_support::write_file(temp / "voxtrim.html", "the last reading's page");
        {
            app::ReadingMemory memory(SourceKind::html, true, folder);
            memory.keep_page(work_file, page);
            rewrite::RewriteOptions options;
            test_support::LineLog log;
            memory.before_rewrite(page, options, log);
            test_support::write_file(temp / "voxtrim.html", "this run's page");
            EXPECT_EQ(memory.after_rewrite(
                          outcome(!nothing_changed, {1, 2}, nothing_changed ? 0 : 1), log),
                      nothing_changed);
        }
        EXPECT_EQ(test_support::read_file(temp / "voxtrim.html"),
                  nothing_changed ? "the last reading's page" : "this run's page");
        std::vector<host::FolderEntry> entries;
        ASSERT_TRUE(host::list_folder(temp.folder(), u"voxtrim*", entries));
        EXPECT_EQ(entries.size(), 1u);
    }
    // A page of the copy's name is the writer's own.
    test_support::write_file(temp / "voxtrim.html.last", "the writer's page");
    {
        app::ReadingMemory memory(SourceKind::html, true, folder);
        memory.keep_page(work_file, temp / u"voxtrim.html.last");
    }
    EXPECT_EQ(test_support::read_file(temp / "voxtrim.html.last"), "the writer's page");
}

// A memory that cannot be written is said, with the system's reason, and
// fails nothing.
TEST(ReadingMemory, AMemoryNotWrittenIsSaid) {
    TempFolder temp;
    test_support::write_file(temp / "heard", "a file where the folder belongs");
    app::ReadingMemory memory(SourceKind::html, false, temp / u"heard/");
    rewrite::RewriteOptions options;
    test_support::LineLog log;
    memory.before_rewrite(temp / u"page.html", options, log);
    memory.remember_reading(outcome(true, {1}, 0), 5, log);
    ASSERT_EQ(log.lines.size(), 1u);
    const std::u16string& line = log.lines[0];
    const std::u16string start = u"...could not remember this reading (";
    const std::u16string end = u"): the next -changed reads it again";
    EXPECT_TRUE(line.starts_with(start) && line.ends_with(end) &&
                line.size() > start.size() + end.size())
        << util::to_utf8(line);
    EXPECT_FALSE(log.failed());
}

// -forget: the memories of what the source names, each said once.
TEST(ReadingMemory, Forget) {
    TempFolder temp;
    const std::u16string folder = temp / u"heard/";
    for (const char* name : {"a.docx", "b.docx", "Energy.zip", "Energy (1).zip", "page.html"})
        test_support::write_file(temp / name, "x");
    for (const std::u16string& document : {temp / u"a.docx", temp / u"page.html"})
        ASSERT_EQ(app::remember(folder, key_of(SourceKind::word, document), {1, {1}}),
                  std::nullopt);
    ASSERT_EQ(app::remember(folder, u"Energy", {1, {1}}), std::nullopt);

    struct Row {
        SourceKind kind;
        std::u16string source;
        test_support::Lines lines;
    };
    const Row rows[] = {
        {SourceKind::word, temp.folder(), {u"...forgot what was heard of " + temp / u"a.docx"}},
        {SourceKind::word, temp.folder(), {u"...nothing remembered of " + temp.folder()}},
        {SourceKind::gdocs, temp.folder(), {u"...forgot what was heard of Energy"}},
        {SourceKind::html,
         temp / u"page.html",
         {u"...forgot what was heard of " + temp / u"page.html"}},
        {SourceKind::doc, temp / u"b.docx", {u"...nothing remembered of " + temp / u"b.docx"}},
    };
    for (const Row& row : rows) {
        test_support::LineLog log;
        app::forget_documents(row.kind, row.source, folder, log);
        EXPECT_EQ(log.lines, row.lines) << util::to_utf8(row.source);
    }
    std::vector<host::FolderEntry> left;
    ASSERT_TRUE(host::list_folder(folder, u"*", left));
    EXPECT_TRUE(left.empty());
}
