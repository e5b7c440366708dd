// The real host layer of the platform the tests were built for: the same
// cases run against host_posix.cpp on Linux and host_win32*.cpp under Wine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>

#include "host/host.h"
#include "test_support.h"
#include "util/text.h"

namespace fs = std::filesystem;
using host::FileHandle;
using host::no_file;
using test_support::read_file;
using test_support::TempFolder;
using test_support::write_file;

namespace {

// The program starts the host before anything else (sockets on Windows,
// the UTF-8 character type on POSIX); so do the tests.
class HostEnvironment : public testing::Environment {
public:
    void SetUp() override { host::start(0, nullptr); }
    void TearDown() override { host::stop(); }
};
const testing::Environment* const g_host_environment =
    testing::AddGlobalTestEnvironment(new HostEnvironment);

std::u16string sep() { return std::u16string(1, host::separator()); }

// Everything that comes out of a handle until its end.
std::string drain(FileHandle file) {
    std::string all;
    char buffer[7];  // small, so reads cross many calls
    for (;;) {
        std::int64_t got = host::read_bytes(file, buffer, sizeof buffer);
        if (got <= 0) break;
        all.append(buffer, static_cast<std::size_t>(got));
    }
    return all;
}

bool write_through_host(const std::u16string& name, const std::string& bytes) {
    FileHandle out = host::create_for_writing(name);
    if (out == no_file) return false;
    bool ok = host::write_bytes(out, bytes.data(), bytes.size());
    return host::close_written(out) && ok;
}

// A fresh folder for each test, ending with the separator, removed
// afterwards.
class HostFiles : public testing::Test {
protected:
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(fs::path(dir + u"locked.txt"), fs::perms::owner_all, fs::perm_options::add,
                        ignored);
    }
    TempFolder folder;
    std::u16string dir = folder.folder();
};

}  // namespace

TEST_F(HostFiles, KindAndSizeOfFilesFoldersAndMissingNames) {
    write_file(dir + u"five.txt", "12345");
    write_file(dir + u"empty.txt", "");
    fs::create_directory(fs::path(dir + u"sub"));
    using host::FileKind;
    struct {
        std::u16string name;
        FileKind kind;
        std::optional<std::uint64_t> size;
    } cases[] = {
        {dir + u"five.txt", FileKind::file, 5},
        {dir + u"empty.txt", FileKind::file, 0},
        {dir + u"five.txt" + sep(), FileKind::file, 5},
        {dir + u"five.txt/", FileKind::file, 5},
        {dir + u"sub", FileKind::folder, std::nullopt},
        {dir + u"sub" + sep(), FileKind::folder, std::nullopt},
        {dir + u"sub" + sep() + sep(), FileKind::folder, std::nullopt},
        {dir + u"sub/", FileKind::folder, std::nullopt},
        {dir, FileKind::folder, std::nullopt},
        {dir + u"missing.txt", FileKind::missing, std::nullopt},
        {dir + u"missing" + sep() + u"five.txt", FileKind::missing, std::nullopt},
        {u"", FileKind::missing, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(util::to_utf8(c.name));
        EXPECT_EQ(host::file_kind(c.name), c.kind);
        EXPECT_EQ(host::file_size(c.name), c.size);
        EXPECT_EQ(host::file_exists(c.name), c.kind == FileKind::file);
        EXPECT_EQ(host::folder_exists(c.name), c.kind == FileKind::folder);
    }
}

TEST_F(HostFiles, SameFileComparesIdentityNotSpelling) {
    write_file(dir + u"a.txt", "same bytes");
    write_file(dir + u"b.txt", "same bytes");
    fs::create_directory(fs::path(dir + u"sub"));
    fs::create_hard_link(fs::path(dir + u"a.txt"), fs::path(dir + u"link.txt"));
    struct {
        std::u16string a, b;
        bool same;
    } cases[] = {
        {dir + u"a.txt", dir + u"a.txt", true},
        {dir + u"a.txt", dir + u"sub" + sep() + u".." + sep() + u"a.txt", true},
        {dir + u"a.txt", dir + u"." + sep() + u"a.txt", true},
        {dir + u"a.txt", dir + u"link.txt", true},
        {dir + u"a.txt", dir + u"b.txt", false},
        {dir + u"a.txt", dir + u"missing.txt", false},
        {dir + u"missing.txt", dir + u"missing.txt", false},
        {dir + u"a.txt", u"", false},
        {u"", u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::same_file(c.a, c.b), c.same)
            << util::to_utf8(c.a) << " / " << util::to_utf8(c.b);
    }
}

TEST_F(HostFiles, SameFileWhileTheFileIsHeldWithoutSharing) {
    write_file(dir + u"held.txt", "x");
    FileHandle held = host::open_for_reading(dir + u"held.txt");
    ASSERT_NE(held, no_file);
    EXPECT_TRUE(host::same_file(dir + u"held.txt", dir + u"held.txt"));
    host::close_file(held);
}

TEST_F(HostFiles, CopyReplacesTheTargetWhole) {
    write_file(dir + u"from.txt", "short");
    write_file(dir + u"to.txt", "a much longer old content");
    EXPECT_TRUE(host::copy_file(dir + u"from.txt", dir + u"to.txt"));
    EXPECT_EQ(read_file(dir + u"to.txt"), "short");

    EXPECT_TRUE(host::copy_file(dir + u"from.txt", dir + u"new.txt"));
    EXPECT_EQ(read_file(dir + u"new.txt"), "short");

    EXPECT_FALSE(host::copy_file(dir + u"missing.txt", dir + u"to.txt"));
    EXPECT_EQ(read_file(dir + u"to.txt"), "short");
    EXPECT_FALSE(host::copy_file(dir + u"from.txt", dir + u"no" + sep() + u"to.txt"));
}

// The working file that a copy makes must always be one that the rewrite
// can write: a page copied from a read-only place (or left read-only by an
// earlier run) would otherwise fail every run. The source stays as it was.
TEST_F(HostFiles, CopyOfAReadOnlyFileIsWritableAndReplacesReadOnlyTargets) {
    const auto read_only = fs::perms::owner_read;
    const auto writable = fs::perms::owner_write;
    write_file(dir + u"page.html", "page bytes");
    fs::permissions(fs::path(dir + u"page.html"), read_only);
    write_file(dir + u"locked.txt", "from an earlier run");
    fs::permissions(fs::path(dir + u"locked.txt"), read_only);

    for (const char16_t* target : {u"copy.html", u"locked.txt"}) {
        SCOPED_TRACE(util::to_utf8(target));
        EXPECT_TRUE(host::copy_file(dir + u"page.html", dir + target));
        EXPECT_EQ(read_file(dir + target), "page bytes");
        EXPECT_NE(fs::status(fs::path(dir + target)).permissions() & writable, fs::perms::none);
    }
    EXPECT_EQ(fs::status(fs::path(dir + u"page.html")).permissions() & writable, fs::perms::none);
    fs::permissions(fs::path(dir + u"page.html"), fs::perms::owner_all, fs::perm_options::add);
}

// The memory of a reading and the -changed page are put in place whole:
// over an older file, onto a free name, and never from a missing one.
TEST_F(HostFiles, ReplaceFilePutsTheNewFileInPlaceWhole) {
    write_file(dir + u"old.heard", "the old memory, longer");
    write_file(dir + u"old.heard.new", "new");
    EXPECT_TRUE(host::replace_file(dir + u"old.heard.new", dir + u"old.heard"));
    EXPECT_EQ(read_file(dir + u"old.heard"), "new");
    EXPECT_EQ(host::file_kind(dir + u"old.heard.new"), host::FileKind::missing);

    write_file(dir + u"first.new", "first");
    EXPECT_TRUE(host::replace_file(dir + u"first.new", dir + u"first.heard"));
    EXPECT_EQ(read_file(dir + u"first.heard"), "first");
    EXPECT_EQ(host::file_kind(dir + u"first.new"), host::FileKind::missing);

    EXPECT_FALSE(host::replace_file(dir + u"missing.new", dir + u"first.heard"));
    EXPECT_EQ(read_file(dir + u"first.heard"), "first");
}

TEST_F(HostFiles, DeleteRemovesFilesButLeavesReadOnlyOnes) {
    write_file(dir + u"gone.txt", "x");
    write_file(dir + u"locked.txt", "kept");
    fs::permissions(fs::path(dir + u"locked.txt"), fs::perms::owner_read);

    EXPECT_TRUE(host::delete_file(dir + u"gone.txt"));
    EXPECT_EQ(host::file_kind(dir + u"gone.txt"), host::FileKind::missing);
    EXPECT_FALSE(host::delete_file(dir + u"gone.txt"));
    EXPECT_FALSE(host::delete_file(dir + u"locked.txt"));
    EXPECT_EQ(read_file(dir + u"locked.txt"), "kept");
    EXPECT_FALSE(host::delete_file(u""));
}

// The name is free afterwards, also of a read-only file, and nothing is
// left beside it; a folder of that name is no working file and stays.
TEST_F(HostFiles, FreeNameMovesAnOldFileAwayAndLeavesNothing) {
    write_file(dir + u"voxtrim.html", "old");
    write_file(dir + u"locked.txt", "old and read-only");
    fs::permissions(fs::path(dir + u"locked.txt"), fs::perms::owner_read);
    fs::create_directory(fs::path(dir + u"folder.html"));
    for (const char16_t* name : {u"voxtrim.html", u"locked.txt", u"never.html"}) {
        EXPECT_TRUE(host::free_name(dir + name)) << util::to_utf8(name);
        EXPECT_FALSE(fs::exists(fs::path(dir + name))) << util::to_utf8(name);
    }
    EXPECT_FALSE(host::free_name(dir + u"folder.html"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(fs::path(dir))) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"folder.html"});
}

// A make or replace that fails says the system's reason, which the run
// puts into its line before the "!": one line of words, without the
// system's own full stop or line break, and no advice where the refusal
// is no folder's protection.
TEST_F(HostFiles, AFailedMakeOrReplaceSaysTheSystemsReason) {
    write_file(dir + u"page.html", "page");
    fs::create_directory(fs::path(dir + u"folder.html"));
    const std::u16string page = dir + u"page.html";
    const std::u16string missing = dir + u"no" + sep() + u"voxtrim.html";
    const struct {
        const char* what;
        std::function<bool()> act;
    } cases[] = {
        {"copy into a missing folder", [&] { return host::copy_file(page, missing); }},
        {"copy of a missing page",
         [&] { return host::copy_file(dir + u"gone.html", dir + u"voxtrim.html"); }},
        {"create in a missing folder",
         [&] {
             const FileHandle file = host::create_for_writing(missing);
             host::close_file(file);
             return file != no_file;
         }},
        {"replace into a missing folder", [&] { return host::replace_file(page, missing); }},
        {"free a name that a folder holds", [&] { return host::free_name(dir + u"folder.html"); }},
        {"make folders below a file", [&] { return host::make_folders(page + sep() + u"below"); }},
    };
    std::vector<std::u16string> reasons;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.act());
        const host::FileRefusal refusal = host::file_refusal();
        ASSERT_FALSE(refusal.reason.empty());
        EXPECT_NE(refusal.reason.back(), u'.');
        EXPECT_EQ(refusal.reason.find_first_of(u"\r\n"), std::u16string::npos);
        EXPECT_EQ(refusal.advice, u"");
        reasons.push_back(refusal.reason);
    }
    // Each failure sets the reason anew: a folder in the way is not told
    // as a missing one.
    EXPECT_NE(reasons[4], reasons[0]);
    EXPECT_EQ(read_file(page), "page");
}

// The question asked before pandoc writes the working file: a name where
// nothing stands is made and taken away again, a file that stands there
// keeps its bytes and its last-write time, and a place that cannot hold a
// file says why.
TEST_F(HostFiles, ProbingAFileCreationLeavesEverythingAsItWas) {
    const std::u16string fresh = dir + u"voxtrim.html";
    EXPECT_FALSE(host::probe_file_creation(fresh).has_value());
    EXPECT_EQ(host::file_kind(fresh), host::FileKind::missing);

    const std::u16string old = dir + u"old.html";
    write_file(old, "from an earlier run");
    const auto written = fs::last_write_time(fs::path(old)) - std::chrono::hours(3);
    fs::last_write_time(fs::path(old), written);
    EXPECT_FALSE(host::probe_file_creation(old).has_value());
    EXPECT_EQ(read_file(old), "from an earlier run");
    EXPECT_EQ(fs::last_write_time(fs::path(old)), written);

    fs::create_directory(fs::path(dir + u"folder.html"));
    for (const std::u16string& refused :
         {dir + u"no" + sep() + u"voxtrim.html", dir + u"folder.html"}) {
        SCOPED_TRACE(util::to_utf8(refused));
        const std::optional<host::FileRefusal> refusal = host::probe_file_creation(refused);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_FALSE(refusal->reason.empty());
    }
    EXPECT_EQ(host::file_kind(dir + u"folder.html"), host::FileKind::folder);
}

TEST_F(HostFiles, ReadingHandles) {
    // A zero byte inside, so the literal is sized by hand ("\x00e" would be
    // one hex escape, and a plain constructor stops at the zero).
    const char bytes[] = "line one\r\nline two\n\xE2\x80\x9C\0end";
    const std::string content(bytes, sizeof bytes - 1);
    ASSERT_EQ(content.size(), 26u);
    write_file(dir + u"in.txt", content);
    FileHandle in = host::open_for_reading(dir + u"in.txt");
    ASSERT_NE(in, no_file);
    EXPECT_EQ(drain(in), content);
    char byte;
    EXPECT_EQ(host::read_bytes(in, &byte, 1), 0);  // stays at the end
    host::close_file(in);

    EXPECT_EQ(host::open_for_reading(dir + u"missing.txt"), no_file);
    EXPECT_EQ(host::open_for_reading(dir), no_file);
    EXPECT_EQ(host::open_for_reading(u""), no_file);
    EXPECT_EQ(host::read_bytes(no_file, &byte, 1), 0);
    EXPECT_FALSE(host::write_bytes(no_file, "x", 1));
    host::close_file(no_file);  // harmless
}

// The zip reader jumps to an archive's central directory and back.
TEST_F(HostFiles, SeekingWhileReading) {
    write_file(dir + u"digits.txt", "0123456789");
    FileHandle in = host::open_shared_patiently(dir + u"digits.txt");
    ASSERT_NE(in, no_file);
    using host::SeekFrom;
    struct {
        std::int64_t offset;
        SeekFrom from;
        std::int64_t place;     // -1: refused
        std::string then_read;  // up to three bytes from there
    } steps[] = {
        {3, SeekFrom::start, 3, "345"},   {-2, SeekFrom::current, 4, "456"},
        {-1, SeekFrom::end, 9, "9"},      {5, SeekFrom::end, 15, ""},
        {0, SeekFrom::start, 0, "012"},   {-1, SeekFrom::start, -1, "345"},
        {0, SeekFrom::current, 6, "678"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(host::seek_file(in, step.offset, step.from), step.place) << step.offset;
        char block[3];
        const std::int64_t got = host::read_bytes(in, block, sizeof block);
        ASSERT_GE(got, 0);
        EXPECT_EQ(std::string(block, static_cast<std::size_t>(got)), step.then_read) << step.offset;
    }
    host::close_file(in);
    EXPECT_EQ(host::seek_file(no_file, 0, SeekFrom::start), -1);

    EXPECT_EQ(host::open_shared_patiently(dir + u"missing.txt"), no_file);
    EXPECT_EQ(host::open_shared_patiently(dir), no_file);
    EXPECT_EQ(host::open_shared_patiently(u""), no_file);
}

TEST_F(HostFiles, ReadWholeFile) {
    // More than one block of the reader, and bytes of every value.
    std::string content;
    for (int i = 0; i < 300000; ++i) content += static_cast<char>(i * 7 % 256);
    write_file(dir + u"whole.bin", content);
    std::string bytes = "left from before";
    EXPECT_TRUE(host::read_whole_file(dir + u"whole.bin", bytes));
    EXPECT_EQ(bytes, content);
    write_file(dir + u"empty.txt", "");
    EXPECT_TRUE(host::read_whole_file(dir + u"empty.txt", bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_FALSE(host::read_whole_file(dir + u"missing.txt", bytes));
    EXPECT_FALSE(host::read_whole_file(dir, bytes));
}

TEST_F(HostFiles, CreateForWritingMakesOrEmptiesTheFile) {
    struct {
        const char16_t* name;
        const char* old_content;  // nullptr: no file before
        std::string written;
    } cases[] = {
        {u"new.txt", nullptr, "fresh"},
        {u"old.txt", "a longer content than the new one", "new"},
        {u"emptied.txt", "something", ""},
        {u"bytes.bin", "", std::string("\xEF\xBB\xBF\x00\xFF", 5)},
    };
    for (const auto& c : cases) {
        std::u16string name = dir + c.name;
        if (c.old_content) write_file(name, c.old_content);
        EXPECT_TRUE(write_through_host(name, c.written)) << util::to_utf8(name);
        EXPECT_EQ(read_file(name), c.written) << util::to_utf8(name);
    }
    EXPECT_EQ(host::create_for_writing(dir + u"no" + sep() + u"x.txt"), no_file);
    EXPECT_EQ(host::create_for_writing(u""), no_file);
}

// A file we may write but not read refuses the first, read-and-write try;
// the second try truncates it in place. (Where the platform lets the first
// try through anyway - an administrator, or no such permission - the file
// has to come out the same.)
TEST_F(HostFiles, CreateForWritingFallsBackToTruncatingInPlace) {
    std::u16string name = dir + u"write-only.txt";
    write_file(name, "old content that must go");
    fs::permissions(fs::path(name), fs::perms::owner_write);
    EXPECT_TRUE(write_through_host(name, "new"));
    fs::permissions(fs::path(name), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read_file(name), "new");
    EXPECT_EQ(host::file_size(name), 3u);
}

// Folders and files deeper than the classic 260-character path limit.
TEST_F(HostFiles, PathsBeyondTheClassicLimit) {
    std::u16string deep = dir;
    while (deep.size() < 300) deep += u"a-rather-long-folder-name-to-pass-the-limit" + sep();
    ASSERT_TRUE(fs::create_directories(fs::path(deep)));
    std::u16string file = deep + u"deep file.txt";
    std::u16string copy = deep + u"copy.txt";
    ASSERT_GT(file.size(), 300u);

    EXPECT_EQ(host::file_kind(deep), host::FileKind::folder);
    EXPECT_EQ(host::file_kind(file), host::FileKind::missing);
    ASSERT_TRUE(write_through_host(file, "deep bytes"));
    EXPECT_EQ(host::file_size(file), 10u);
    EXPECT_EQ(host::file_size(file + sep()), 10u);

    EXPECT_TRUE(host::copy_file(file, copy));
    FileHandle in = host::open_for_reading(copy);
    ASSERT_NE(in, no_file);
    EXPECT_EQ(drain(in), "deep bytes");
    host::close_file(in);

    EXPECT_TRUE(host::same_file(file, file));
    EXPECT_FALSE(host::same_file(file, copy));
    EXPECT_TRUE(host::delete_file(copy));
    EXPECT_EQ(host::file_kind(copy), host::FileKind::missing);
}

TEST_F(HostFiles, CurrentFolderFollowsTheProcessAndEndsWithTheSeparator) {
    fs::path before = fs::current_path();
    fs::create_directory(fs::path(dir + u"here"));
    fs::current_path(fs::path(dir + u"here"));
    std::u16string current = host::current_folder();
    write_through_host(u"relative.txt", "abc");
    fs::current_path(before);

    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back(), host::separator());
    EXPECT_TRUE(host::same_file(current, dir + u"here"));
    EXPECT_EQ(host::file_size(current + u"relative.txt"), 3u);
}

// A wait between two listings ends at a change in the folder, in each way
// a download or a save lands there, also when the change came before the
// wait began. Without a change the whole wait counts.
TEST_F(HostFiles, AFolderWatchEndsTheWaitAtEachKindOfChange) {
    fs::create_directory(fs::path(dir + u"elsewhere"));
    const std::u16string watched = dir + u"watched" + sep();
    fs::create_directory(fs::path(watched));
    write_file(watched + u"old.zip", "x");
    const host::FolderWatch watch = host::watch_folder(watched);
    ASSERT_NE(watch, host::no_watch);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"created", [&] { write_file(watched + u"a.zip", "x"); }},
        {"renamed into the folder",
         [&] {
             write_file(dir + u"elsewhere" + sep() + u"b.zip", "x");
             fs::rename(fs::path(dir + u"elsewhere" + sep() + u"b.zip"),
                        fs::path(watched + u"b.zip"));
         }},
        {"renamed in it",
         [&] { fs::rename(fs::path(watched + u"a.zip"), fs::path(watched + u"c.zip")); }},
        {"removed", [&] { fs::remove(fs::path(watched + u"c.zip")); }},
        {"written to", [&] { write_file(watched + u"old.zip", "longer now"); }},
    };
    for (const auto& c : changes) {
        // What earlier changes left to be noticed.
        for (int i = 0; i < 20 && host::wait_for_folder_change(watch, 50); ++i) {
        }
        EXPECT_FALSE(host::wait_for_folder_change(watch, 30)) << c.what;
        c.change();
        const std::int64_t begun = host::monotonic_ms();
        EXPECT_TRUE(host::wait_for_folder_change(watch, 10000)) << c.what;
        EXPECT_LT(host::monotonic_ms() - begun, 10000) << c.what;
    }
    host::stop_watching_folder(watch);

    // A folder that cannot be watched: every wait is a plain pause.
    const host::FolderWatch none = host::watch_folder(dir + u"missing" + sep());
    EXPECT_EQ(none, host::no_watch);
    const std::int64_t begun = host::monotonic_ms();
    EXPECT_FALSE(host::wait_for_folder_change(none, 20));
    EXPECT_GE(host::monotonic_ms() - begun, 20);
}

// What a file says of itself: the scan asks it about downloads on their way.
TEST(HostFileEntry, AFileSaysItsOwnSizeAndTimes) {
    TempFolder folder;
    const std::u16string path = folder / u"Doc.zip.part";
    write_file(path, "12345");
    const std::optional<host::FolderEntry> entry = host::file_entry(path);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, u"Doc.zip.part");
    EXPECT_FALSE(entry->is_folder);
    EXPECT_EQ(entry->size, 5u);
    EXPECT_NEAR(static_cast<double>(entry->modified), static_cast<double>(host::clock_seconds()),
                5);
    // It agrees with the listing once the writer has closed it.
    std::vector<host::FolderEntry> listed;
    ASSERT_TRUE(host::list_folder(folder.folder(), u"*.part", listed));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].modified, entry->modified);
    EXPECT_EQ(listed[0].size, entry->size);
    EXPECT_FALSE(host::file_entry(folder / u"missing.part").has_value());
    EXPECT_FALSE(host::file_entry(u"").has_value());
}

TEST(HostFolders, FolderValuesEndWithTheSeparator) {
    EXPECT_TRUE(host::is_separator(host::separator()));
    EXPECT_TRUE(host::is_separator(u'/'));
    EXPECT_FALSE(host::is_separator(u'a'));
    EXPECT_FALSE(host::is_separator(u':'));
    struct {
        const char* what;
        std::u16string folder;
        bool exists;
    } cases[] = {
        {"temp", host::temp_folder(), true},
        {"current", host::current_folder(), true},
        {"program", host::program_folder(), true},
        {"downloads", host::downloads_folder(), false},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.folder.empty()) << c.what;
        EXPECT_EQ(c.folder.back(), host::separator()) << c.what;
        if (c.exists) {
            EXPECT_TRUE(host::folder_exists(c.folder)) << c.what;
        }
    }
}

TEST(HostFolders, ProgramFolderHoldsTheRunningProgram) {
    std::u16string self = host::program_folder() + util::u(VOXTRIM_TEST_PROGRAM);
    EXPECT_GT(host::file_size(self).value_or(0), 0u) << util::to_utf8(self);
}

TEST(HostNames, HostNameAndAddresses) {
    // Windows refuses gethostname until the sockets layer is started.
    EXPECT_FALSE(host::host_name().empty());
    for (std::uint32_t address : host::ipv4_addresses()) {
        EXPECT_NE(address, 0x7F000001u);
        EXPECT_NE(address, 0u);
    }
}

TEST(HostClock, LocalCalendarReadAsUtc) {
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    std::int64_t expected =
        util::join_seconds({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec});
    std::int64_t got = host::clock_seconds();
    EXPECT_GE(got, expected);
    EXPECT_LE(got, expected + 2);
}

TEST(HostCase, MappingOneUnitAtATime) {
    struct {
        std::u16string lower, upper;
    } cases[] = {
        {u"voxtrim", u"VOXTRIM"},
        {u"pandoc.exe 123 ~!-_", u"PANDOC.EXE 123 ~!-_"},
        {u"\u00E0\u00E9\u00EE\u00F5\u00FC", u"\u00C0\u00C9\u00CE\u00D5\u00DC"},
        {u"\u03B1\u03B2\u03B3", u"\u0391\u0392\u0393"},
        {u"\u0436\u0438", u"\u0416\u0418"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::to_upper(c.lower), c.upper) << util::to_utf8(c.lower);
        EXPECT_EQ(host::to_lower(c.upper), c.lower) << util::to_utf8(c.upper);
    }
    // Units that no mapping touches: the sharp s keeps its one unit, and
    // both halves of a surrogate pair stay as they are.
    const std::u16string untouched[] = {u"\u00DF", u"\U0001F600", u"12:30 #"};
    for (const auto& text : untouched) {
        EXPECT_EQ(host::to_upper(text), text);
        EXPECT_EQ(host::to_lower(text), text);
    }
    EXPECT_EQ(host::to_upper(u"MiXeD \u00E9t\u00C9"), u"MIXED \u00C9T\u00C9");
    EXPECT_EQ(host::to_lower(u"MiXeD \u00E9t\u00C9"), u"mixed \u00E9t\u00E9");
}
