#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/check.h"
#include "app/check_failure.h"
#include "test_support.h"
#include "util/text.h"
#include "zip_builder.h"

namespace {

using app::SourceKind;
using Lines = std::vector<std::u16string>;

TEST(CheckText, WrapsAtWordsToTheConsole) {
    const std::u16string line =
        u"...check: no << immersive >> found (of 2 paragraphs): a run would read nothing";
    // Each line stays below the width, the words whole, the rest indented.
    EXPECT_EQ(app::wrap_line(line, 40),
              (Lines{u"...check: no << immersive >> found (of",
                     u"    2 paragraphs): a run would read", u"    nothing"}));
    for (const std::u16string& part : app::wrap_line(line, 40)) EXPECT_LT(part.size(), 40u);
    // Fits, not a console, or a width too small to read: as it is.
    EXPECT_EQ(app::wrap_line(line, 200), Lines{line});
    EXPECT_EQ(app::wrap_line(line, 0), Lines{line});
    EXPECT_EQ(app::wrap_line(line, 10), Lines{line});
    // A line exactly as wide as the console is cut too: the console would
    // add an empty line after it.
    EXPECT_EQ(app::wrap_line(u"aaaa bbbb cccc dddd eeee ffff gggg", 34).size(), 2u);
    // A path longer than a line stays whole.
    const std::u16string path = u"C:\\Users\\ann\\Documents\\a-very-long-folder-name\\novel\\";
    EXPECT_EQ(app::wrap_line(u"...check: folder " + path + u" found", 40),
              (Lines{u"...check: folder", u"    " + path, u"    found"}));
}

TEST(CheckText, MarkOfTheWeb) {
    const app::MarkOfTheWebFact none = app::mark_of_the_web_fact({}, u"vt.exe", u"C:\\vt\\");
    EXPECT_EQ(none.fact, u"vt.exe and the batch files beside it carry no mark of the web");
    EXPECT_TRUE(none.what_to_do.empty());
    const app::MarkOfTheWebFact one =
        app::mark_of_the_web_fact({u"examples\\gdocs.bat"}, u"vt.exe", u"C:\\vt\\");
    EXPECT_EQ(one.fact,
              u"examples\\gdocs.bat carries the mark of the web (downloaded): Windows "
              u"warns each time the keypad starts a batch file");
    EXPECT_EQ(
        one.what_to_do,
        u"unblock the whole folder: in PowerShell, in C:\\vt\\, type Get-ChildItem -Recurse | "
        u"Unblock-File (or right-click each file, Properties, tick Unblock, OK)");
    EXPECT_EQ(app::mark_of_the_web_fact({u"vt.exe", u"check.bat", u"examples\\word.bat"}, u"vt.exe",
                                        u"C:\\vt\\")
                  .fact.substr(0, 50),
              u"vt.exe, check.bat and examples\\word.bat carry the ");
}

// The folder of a failed run, scanned again: when its newest file is too
// old, the run and -check say the same line of it. The folder's listing and
// the clock are the test's; the archives are real, since what the newest
// .zip holds decides the line.
constexpr std::int64_t now = 1800000000 + 68;  // 15/01/27 08:01:08
std::vector<host::FolderEntry> g_listing;
std::int64_t fixed_clock() { return now; }
bool listed(const std::u16string&, const intake::ScanRule&, std::vector<host::FolderEntry>& out) {
    out = g_listing;
    return true;
}
std::optional<host::FolderEntry> no_closer_look(const std::u16string&) { return std::nullopt; }

TEST(CheckText, AFileTooOldIsExplainedAsCheckExplainsIt) {
    intake::ScanServices services = intake::host_scan;
    services.clock_seconds = fixed_clock;
    services.list = listed;
    services.file_entry = no_closer_look;
    const std::string page = "<html><head></head><body><p>x</p></body></html>";
    const std::string export_zip = test_support::make_zip({{"Energy.html", page}});
    const std::string package = test_support::make_zip({{"voxtrim/voxtrim.exe", "MZ"}});
    struct Row {
        const char* what;
        SourceKind kind;
        std::string name, bytes;
        std::int64_t age;
        bool anytime;
        std::u16string fact, what_to_do;  // empty: no line
    };
    const Row rows[] = {
        {"an old export", SourceKind::gdocs, "Energy.zip", export_zip, 68, false,
         u"newest .zip file Energy.zip, saved 15/01/27 08:00:00, 68 s ago, too old (a run takes "
         u"only a file of the last 20 seconds)",
         u"start voxtrim right after the download, or add -anytime"},
        {"another zip", SourceKind::gdocs, "voxtrim-1.09-win64.zip", package, 68, false,
         u"voxtrim-1.09-win64.zip is no Google Docs export (it begins with voxtrim/voxtrim.exe): "
         u"the export may still be on its way",
         u"start voxtrim once its download has finished, or let it wait longer with -scanwait "
         u"<seconds>"},
        {"a zip without entries", SourceKind::gdocs, "a.zip", test_support::make_zip({}), 68, false,
         u"a.zip is no Google Docs export (it begins with nothing): the export may still be "
         u"on its way",
         u"start voxtrim once its download has finished, or let it wait longer with -scanwait "
         u"<seconds>"},
        {"no zip at all", SourceKind::gdocs, "b.zip", "plain text", 68, false,
         u"b.zip is no Google Docs export (it cannot be read as a zip archive): the export may "
         u"still be on its way",
         u"start voxtrim once its download has finished, or let it wait longer with -scanwait "
         u"<seconds>"},
        {"an old document", SourceKind::word, "novel.docx", "PK", 3 * 3600 + 68, false,
         u"newest .docx file novel.docx, saved 15/01/27 05:00:00, 3 h ago, too old (a run takes "
         u"only a file of the last 20 seconds)",
         u"start voxtrim right after saving, or add -anytime"},
        {"a fresh export", SourceKind::gdocs, "Energy.zip", export_zip, 19, false, u"", u""},
        {"an old export with -anytime", SourceKind::gdocs, "Energy.zip", export_zip, 68, true, u"",
         u""},
        {"a page", SourceKind::html, "page.html", page, 68, false, u"", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test_support::TempFolder dir;
        test_support::write_file(dir.path() / row.name, row.bytes);
        g_listing = {{.name = util::from_utf8(row.name),
                      .created = now - row.age,
                      .modified = now - row.age,
                      .size = row.bytes.size()}};
        app::RunSettings settings;
        settings.source_kind = row.kind;
        settings.source_path =
            row.kind == SourceKind::html ? dir / util::from_utf8(row.name) : dir.folder();
        settings.anytime = row.anytime;
        const std::optional<app::CheckFact> fact = app::too_old_fact(settings, services);
        if (row.fact.empty()) {
            EXPECT_FALSE(fact) << util::to_utf8(fact->fact);
            continue;
        }
        ASSERT_TRUE(fact);
        EXPECT_EQ(fact->fact, row.fact);
        EXPECT_EQ(fact->what_to_do, row.what_to_do);
        EXPECT_EQ(app::run_line(*fact), u"..." + row.fact + u" - " + row.what_to_do);
    }
}

}  // namespace
