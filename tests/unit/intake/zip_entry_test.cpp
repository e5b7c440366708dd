// The first entry of a zip archive, through libarchive's zip reader, on
// archives built byte by byte so that each one shows one shape or fault.
#include <gtest/gtest.h>

#include "intake/zip_entry.h"
#include "test_support.h"
#include "util/text.h"
#include "zip_builder.h"

using intake::FirstZipEntry;
using test_support::make_zip;
using test_support::read_file;
using test_support::TempFolder;
using test_support::write_file;
using test_support::ZipItem;
using Extracted = intake::FirstZipEntry::Extracted;

constexpr std::uint64_t any_size = std::uint64_t{1} << 40;

namespace {

namespace fs = std::filesystem;

// libarchive hands out entry names through the C library's character type,
// which the program sets up in host::start (UTF-8 on POSIX).
class ProgramStart : public testing::Environment {
public:
    void SetUp() override { host::start(0, nullptr); }
};
const testing::Environment* const g_program_start =
    testing::AddGlobalTestEnvironment(new ProgramStart);

const std::string page = "<html><body><p>\xE2\x80\x9Cquoted\xE2\x80\x9D</p></body></html>";

// A good archive unless a row says otherwise: it opens, its first header is
// read, and the entry is extracted.
struct EntryCase {
    const char* what;
    std::string archive;
    bool opens = true;
    bool header_read = true;
    std::u16string name = {};
    bool folder = false;
    bool extracted = true;
    std::string error_part = {};  // a piece of the reason, when something failed
    std::string content = {};     // the target's bytes after a good extraction
};

std::string truncated(std::string bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

std::vector<EntryCase> entry_cases() {
    const std::string big(300000, 'x');  // more than one read block of the zip reader
    return {
        {.what = "the page first, images after it",
         .archive = make_zip({{"Story.html", page}, {"images/image1.png", "PNG"}}),
         .name = u"Story.html",
         .content = page},
        {.what = "the page inside a folder of the archive",
         .archive = make_zip({{"export/Story.html", page}}),
         .name = u"export/Story.html",
         .content = page},
        {.what = "a name that climbs out of the folder",
         .archive = make_zip({{"../../escape.html", page}}),
         .name = u"../../escape.html",
         .content = page},
        {.what = "UTF-8 name",
         .archive = make_zip({{"Gr\xC3\xBC\xC3\x9F"
                               "e.html",
                               page}}),
         .name = u"Gr\u00FC\u00DFe.html",
         .content = page},
        {.what = "a large entry",
         .archive = make_zip({{"big.html", big}}),
         .name = u"big.html",
         .content = big},
        {.what = "no entries at all",
         .archive = make_zip({}),
         .extracted = false,
         .error_part = "no entry"},
        {.what = "a folder first",
         .archive = make_zip({{"pages.html/", ""}, {"pages.html/a.html", page}}),
         .name = u"pages.html/",
         .folder = true,
         .extracted = false,
         .error_part = "folder"},
        {.what = "a folder entry without a slash",
         .archive = make_zip({{"odd.html", "", true}}),
         .name = u"odd.html/",
         .folder = true,
         .extracted = false,
         .error_part = "folder"},
        {.what = "data that fails its check",
         .archive = make_zip({{"Story.html", page, false, true}}),
         .name = u"Story.html",
         .extracted = false,
         .error_part = "CRC"},
        {.what = "not a zip archive",
         .archive = "this is plain text, not an archive",
         .opens = false,
         .header_read = false,
         .extracted = false,
         .error_part = "Unrecognized archive format"},
        {.what = "an empty file",
         .archive = "",
         .opens = false,
         .header_read = false,
         .extracted = false,
         .error_part = "Unrecognized archive format"},
    };
}

TEST(FirstZipEntry, ShapesAndFaults) {
    for (const EntryCase& c : entry_cases()) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::u16string archive = dir / u"export.zip";
        const std::u16string target = dir / u"voxtrim.html";
        write_file(archive, c.archive);
        write_file(target, "left by an earlier run");

        FirstZipEntry zip(archive);
        EXPECT_EQ(zip.opened(), c.opens);
        if (!c.opens) {
            EXPECT_NE(util::to_utf8(zip.error()).find(c.error_part), std::string::npos)
                << util::to_utf8(zip.error());
            continue;
        }
        ASSERT_EQ(zip.read_header(), c.header_read);
        EXPECT_EQ(zip.name(), c.name);
        EXPECT_EQ(zip.is_folder(), c.folder);
        EXPECT_EQ(zip.extract_to(target, any_size) == Extracted::done, c.extracted);
        zip.close();
        if (c.extracted) {
            EXPECT_EQ(read_file(target), c.content);
        } else {
            EXPECT_NE(util::to_utf8(zip.error()).find(c.error_part), std::string::npos)
                << util::to_utf8(zip.error());
        }
        // Whatever the entry's name, nothing but the target was written.
        for (const auto& item : fs::recursive_directory_iterator(dir.path())) {
            const std::string name = item.path().filename().string();
            EXPECT_TRUE(name == "export.zip" || name == "voxtrim.html") << name;
        }
        EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape.html"));
    }
}

TEST(FirstZipEntry, ACutOffArchiveLeavesNoHalfFile) {
    TempFolder dir;
    const std::u16string archive = dir / u"export.zip";
    const std::u16string target = dir / u"voxtrim.html";
    // The data is cut short and the central directory is gone: the reader
    // still finds the entry from its local header.
    write_file(archive, truncated(make_zip({{"Story.html", std::string(100000, 'p')}}), 50000));
    write_file(target, "left by an earlier run");
    FirstZipEntry zip(archive);
    ASSERT_TRUE(zip.opened());
    ASSERT_TRUE(zip.read_header());
    EXPECT_EQ(zip.name(), u"Story.html");
    EXPECT_EQ(zip.extract_to(target, any_size), Extracted::failed);
    EXPECT_EQ(zip.error(), u"Truncated ZIP file data");
    EXPECT_FALSE(fs::exists(fs::path(target)));
}

TEST(FirstZipEntry, ATargetThatCannotBeCreated) {
    TempFolder dir;
    const std::u16string archive = dir / u"export.zip";
    write_file(archive, make_zip({{"Story.html", page}}));
    FirstZipEntry zip(archive);
    ASSERT_TRUE(zip.opened());
    ASSERT_TRUE(zip.read_header());
    const std::u16string target = dir / u"missing" + host::separator() + u"voxtrim.html";
    EXPECT_EQ(zip.extract_to(target, any_size), Extracted::failed);
    EXPECT_EQ(zip.error(), u"cannot write " + target);
}

// An entry larger than the limit is not unpacked, and nothing of it stays.
TEST(FirstZipEntry, AnEntryLargerThanTheLimit) {
    TempFolder dir;
    const std::u16string archive = dir / u"export.zip";
    const std::u16string target = dir / u"voxtrim.html";
    write_file(archive, make_zip({{"Story.html", std::string(5000, 'p')}}));
    for (const auto& [limit, result] : {std::pair{std::uint64_t{4999}, Extracted::too_large},
                                        std::pair{std::uint64_t{5000}, Extracted::done}}) {
        write_file(target, "left by an earlier run");
        FirstZipEntry zip(archive);
        ASSERT_TRUE(zip.read_header());
        EXPECT_EQ(zip.extract_to(target, limit), result) << limit;
        EXPECT_EQ(fs::exists(fs::path(target)), result == Extracted::done) << limit;
        EXPECT_EQ(zip.error().empty(), result == Extracted::done) << limit;
    }
}

TEST(FirstZipEntry, AMissingArchive) {
    TempFolder dir;
    FirstZipEntry zip(dir / u"gone.zip");
    EXPECT_FALSE(zip.opened());
    EXPECT_FALSE(zip.read_header());
    // The words of the zip reader's own file reader, which the console shows.
    EXPECT_EQ(zip.error(), u"Failed to open '" + (dir / u"gone.zip") + u"'");
}

}  // namespace
