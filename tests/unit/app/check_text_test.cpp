/*
 * Checks the sentences that tell a user why a run would fail or read nothing: how they wrap, what
 * they say of downloaded files, misread accents and relative paths, and which file in a scanned
 * folder was too old or empty. Most tests walk a table of rows in which an empty expected text
 * means that nothing may be said. The two folder tests swap parts of the scan services for fakes
 * that share one global listing and a fixed clock, so each row fills the listing before it calls
 * the code. Real files are written only where their content decides the line.
 */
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

// At width 40 the first line stops at 38 characters: a space and the "2" would make 40, and a line
// has to stay below the width. The four spaces of indent count as well, so "nothing" no longer
// fits on the second line, which has 35.
TEST(CheckText, WrapsAtWordsToTheConsole) {
    const std::u16string line =
        u"...check: no << immersive >> found (of 2 paragraphs): a run would read nothing";
    // Each line stays below the width, the words whole, the rest indented.
    EXPECT_EQ(app::wrap_line(line, 40),
              (Lines{u"...check: no << immersive >> found (of",
                     u"    2 paragraphs): a run would read", u"    nothing"}));
    // Strictly less, since a line of exactly 40 would break the rule although it fits on paper.
    for (const std::u16string& part : app::wrap_line(line, 40)) EXPECT_LT(part.size(), 40u);
    // Fits, not a console, or a width too small to read: as it is.
    EXPECT_EQ(app::wrap_line(line, 200), Lines{line});
    // Width 0 is the case of output that goes to no console.
    EXPECT_EQ(app::wrap_line(line, 0), Lines{line});
    EXPECT_EQ(app::wrap_line(line, 10), Lines{line});
    // A line exactly as wide as the console is cut too: the console would
    // add an empty line after it.
    EXPECT_EQ(app::wrap_line(u"aaaa bbbb cccc dddd eeee ffff gggg", 34).size(), 2u);
    // A path longer than a line stays whole.
    const std::u16string path = u"C:\\Users\\ann\\Documents\\a-very-long-folder-name\\novel\\";
    // The path alone has 53 characters, so its line is the one allowed to pass the width. The
    // words before and after it move to lines of their own, and the path is still indented like
    // any later line.
    EXPECT_EQ(app::wrap_line(u"...check: folder " + path + u" found", 40),
              (Lines{u"...check: folder", u"    " + path, u"    found"}));
}

TEST(CheckText, MarkOfTheWeb) {
    // An empty list is told as a fact as well, but without advice, since there is nothing to
    // unblock.
    const app::MarkOfTheWebFact none = app::mark_of_the_web_fact({}, u"vt.exe", u"C:\\vt\\");
    EXPECT_EQ(none.fact, u"vt.exe and the batch files beside it carry no mark of the web");
    EXPECT_TRUE(none.what_to_do.empty());
    // One name takes the singular "carries". The folder passed last appears only in the advice, as
    // the place to type the command in.
    const app::MarkOfTheWebFact one =
        app::mark_of_the_web_fact({u"examples\\gdocs.bat"}, u"vt.exe", u"C:\\vt\\");
    EXPECT_EQ(one.fact,
              u"examples\\gdocs.bat carries the mark of the web (downloaded): Windows "
              u"warns each time the keypad starts a batch file");
    EXPECT_EQ(
        one.what_to_do,
        u"unblock the whole folder: in PowerShell, in C:\\vt\\, type Get-ChildItem -Recurse | "
        u"Unblock-File (or right-click each file, Properties, tick Unblock, OK)");
    // Three names are joined by a comma and "and", and the verb turns plural. The expected
    // beginning is exactly 50 characters long; the rest of the sentence is covered by the single
    // file above.
    EXPECT_EQ(app::mark_of_the_web_fact({u"vt.exe", u"check.bat", u"examples\\word.bat"}, u"vt.exe",
                                        u"C:\\vt\\")
                  .fact.substr(0, 50),
              u"vt.exe, check.bat and examples\\word.bat carry the ");
}

// What cmd makes of a batch file saved as UTF-8 when the console reads it
// in its old code page, told from the accents that French, Portuguese or
// German text really holds.
TEST(CheckText, MisreadUtf8IsToldFromRealAccents) {
    struct Row {
        const char* what;
        // seen is the run of wrong characters as it stands in text, meant the character those
        // bytes encode in UTF-8.
        std::u16string text, seen, meant;  // seen empty: no mis-reading
    };
    // É is C3 89 in UTF-8, which code pages 437 and 850 show as ├ë. The right quote is E2 80 99:
    // ΓÇÖ in 437, ÔÇÖ in 850, â€™ in 1252. The rows without a finding guard against false alarms.
    // A lead character needs its followers, so the Ã in SÃO does not count. Even a well-formed
    // pair can be real text: É» is C9 BB in 1252, yet nothing may be reported.
    const Row rows[] = {
        {"E acute in 437 or 850", u"C:\\├ëcriture\\", u"├ë", u"É"},
        {"a right quote in 437", u"the stateΓÇÖs electricity", u"ΓÇÖ", u"’"},
        {"a right quote in 850", u"the stateÔÇÖs electricity", u"ÔÇÖ", u"’"},
        {"an ellipsis in 850", u"they waitedÔÇª", u"ÔÇª", u"…"},
        {"e acute in 1252", u"Ã©criture", u"Ã©", u"é"},
        {"a right quote in 1252", u"the stateâ€™s", u"â€™", u"’"},
        {"a grave before a no-break space in 1252", u"voilÃ\u00A0tout", u"Ã\u00A0", u"à"},
        {"an oe ligature in 1252", u"Å“uvre", u"Å“", u"œ"},
        {"the first of two", u"├ë and Ã©", u"├ë", u"É"},
        {"accents typed as they are", u"C:\\Écriture\\ naïve Zoë l’été", u"", u""},
        {"A tilde alone, in Portuguese capitals", u"SÃO PAULO, IRMÃ", u"", u""},
        {"A tilde at the end", u"IRMÃ", u"", u""},
        {"E acute before a closing guillemet", u"«L’ÉTÉ»", u"", u""},
        {"a circumflex before a letter", u"pâté, Ôter", u"", u""},
        {"a lead cut short", u"the stateΓÇ", u"", u""},
        {"curly quotes and dashes as typed", u"“Quoted” – and — …", u"", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Of two misread characters only the first is reported, as the row with ├ë and Ã© shows.
        // When nothing is found, both fields have to be empty.
        const app::Misread misread = app::misread_utf8(row.text);
        EXPECT_EQ(misread.seen, row.seen);
        EXPECT_EQ(misread.meant, row.meant);
    }
}

TEST(CheckText, RelativePaths) {
    struct Row {
        std::u16string path;
        bool windows, relative;
    };
    const Row rows[] = {
        {u"examples\\lexicon.txt", true, true},
        {u"lexicon.txt", true, true},
        {u"..\\lexicon.txt", true, true},
        {u"C:novel\\", true, true},
        {u"\\novel\\", true, true},
        {u"C:\\Users\\ann\\lexicon.txt", true, false},
        {u"d:/novel/", true, false},
        {u"\\\\server\\share\\novel\\", true, false},
        {u"~Downloads~", true, false},
        {u"-readaloud", true, false},
        {u"", true, false},
        {u"examples/lexicon.txt", false, true},
        {u"/home/ann/lexicon.txt", false, false},
        {u"C:\\Users\\ann\\", false, true},
    };
    for (const Row& row : rows) {
        // The rules follow the flag and not the system the test runs on, so the trace has to name
        // them.
        SCOPED_TRACE(util::to_utf8(row.path) + (row.windows ? " (Windows)" : " (POSIX)"));
        EXPECT_EQ(app::relative_path(row.path, row.windows), row.relative);
    }
}

// The lines after a path's fact: each of its problems, with what to do.
TEST(CheckText, WhatABatchFileDidToAPath) {
    using Facts = std::vector<app::CheckFact>;
    // Appends the problem flag to the line itself, so that one comparison covers order, wording
    // and flag. A relative path is only a remark; a misread accent is a problem.
    const auto texts = [](const Facts& facts) {
        std::vector<std::u16string> lines;
        for (const app::CheckFact& fact : facts)
            lines.push_back(app::run_line(fact) + (fact.problem ? u" (problem)" : u""));
        return lines;
    };
    // The advice keeps just the last part of the path, lexicon.txt. In a batch file %~dp0 stands
    // for that file's own folder and already ends in a backslash, so the name follows it directly.
    EXPECT_EQ(
        texts(app::typed_path_facts(u"examples\\lexicon.txt", true)),
        Lines{u"...examples\\lexicon.txt is a relative path: it depends on the folder the "
              u"keypad starts the batch file in - write the full path, or \"%~dp0lexicon.txt\" "
              u"for lexicon.txt beside the batch file"});
    // A folder keeps its trailing backslash in the advice, which is why one stands before the
    // closing quote.
    EXPECT_EQ(texts(app::typed_path_facts(u"exports\\", true)),
              Lines{u"...exports\\ is a relative path: it depends on the folder the keypad starts "
                    u"the batch file in - write the full path, or \"%~dp0exports\\\" for exports\\ "
                    u"beside the batch file"});
    // The five dots are the three that begin each such line and the two of the path. As ".." has
    // no name to append, the advice is the bare %~dp0.
    EXPECT_EQ(texts(app::typed_path_facts(u"..", true)),
              Lines{u"..... is a relative path: it depends on the folder the keypad starts the "
                    u"batch file in - write the full path, or \"%~dp0\" for the batch file's own "
                    u"folder"});
    // The path has a drive and a root, so the misreading is the only thing told.
    EXPECT_EQ(texts(app::typed_path_facts(u"C:\\├ëcriture\\", true)),
              Lines{u"...├ë in C:\\├ëcriture\\ is É read in the wrong code page - save the batch "
                    u"file as UTF-8 and keep chcp 65001 as its second line (problem)"});
    EXPECT_TRUE(app::typed_path_facts(u"C:\\Écriture\\", true).empty());
    // An ASSERT, since the next statement dereferences the optional, which must not be done when
    // it is empty.
    ASSERT_TRUE(app::typed_trigger_fact(u"the stateΓÇÖs"));
    EXPECT_EQ(app::run_line(*app::typed_trigger_fact(u"the stateΓÇÖs")),
              u"...ΓÇÖ in the trigger is ’ read in the wrong code page - save the batch file as "
              u"UTF-8 and keep chcp 65001 as its second line");
    // A right quote that arrived intact gives no fact.
    EXPECT_FALSE(app::typed_trigger_fact(u"the state’s"));
}

// The folder of a failed run, scanned again: when its newest file is too
// old, the run and -check say the same line of it. The folder's listing and
// the clock are the test's; the archives are real, since what the newest
// .zip holds decides the line.
constexpr std::int64_t now = 1800000000 + 68;  // 15/01/27 08:01:08
// The fakes capture nothing, so a test hands them its folder through this variable. A row that did
// not set it would be answered with the files of the row before.
std::vector<host::FolderEntry> g_listing;
std::int64_t fixed_clock() { return now; }
// Ignores the folder and the rule and passes every entry on, so choosing by name is left to the
// code under test.
bool listed(const std::u16string&, const intake::ScanRule&, std::vector<host::FolderEntry>& out) {
    out = g_listing;
    return true;
}
// Finds no entry for any path, which leaves the listing as the one source of file times in the
// test below.
std::optional<host::FolderEntry> no_closer_look(const std::u16string&) { return std::nullopt; }

TEST(CheckText, AFileTooOldIsExplainedAsCheckExplainsIt) {
    // Starts from the host's services and replaces three of them; whatever is not replaced stays
    // real.
    intake::ScanServices services = intake::host_scan;
    services.clock_seconds = fixed_clock;
    services.list = listed;
    services.file_entry = no_closer_look;
    const std::string page = "<html><head></head><body><p>x</p></body></html>";
    const std::string export_zip = test_support::make_zip({{"Energy.html", page}});
    // A valid archive of something else: its first entry is what the expected line quotes as the
    // reason that it is no export.
    const std::string package = test_support::make_zip({{"voxtrim/voxtrim.exe", "MZ"}});
    struct Row {
        const char* what;
        SourceKind kind;
        std::string name, bytes;
        // Seconds before now, used for both the creation and the modification time of the listed
        // file.
        std::int64_t age;
        bool anytime;
        std::u16string fact, what_to_do;  // empty: no line
    };
    // The limit is 20 seconds, so an age of 19 gives no line and 68 does. The clock stands at
    // 08:01:08, which puts a file 68 s old at 08:00:00; 3 * 3600 + 68 seconds lead back to
    // 05:00:00 and are told as 3 h. For a .zip that is no export, the line speaks of its content
    // instead of its age.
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
        // The bytes have to be on disk because the archive is opened to see what it holds. Its age
        // comes from the listing below, as the file itself has just been written.
        test_support::write_file(dir.path() / row.name, row.bytes);
        g_listing = {{.name = util::from_utf8(row.name),
                      .created = now - row.age,
                      .modified = now - row.age,
                      .size = row.bytes.size()}};
        app::RunSettings settings;
        // A web page is given as a file, while the other kinds are given the folder to scan.
        settings.source_kind = row.kind;
        settings.source_path =
            row.kind == SourceKind::html ? dir / util::from_utf8(row.name) : dir.folder();
        settings.anytime = row.anytime;
        const std::optional<app::CheckFact> fact = app::too_old_fact(settings, services);
        if (row.fact.empty()) {
            // The message is evaluated only when the expectation fails, that is when fact holds a
            // value, so the dereference never meets an empty optional.
            EXPECT_FALSE(fact) << util::to_utf8(fact->fact);
            continue;
        }
        ASSERT_TRUE(fact);
        EXPECT_EQ(fact->fact, row.fact);
        EXPECT_EQ(fact->what_to_do, row.what_to_do);
        // Checks how the two parts are joined: three dots in front, and " - " between the fact and
        // the advice.
        EXPECT_EQ(app::run_line(*fact), u"..." + row.fact + u" - " + row.what_to_do);
    }
}

// A scan that found nothing to take tells the newest of the empty files it
// passed over, by the scan's own choice of time; partial downloads and lock
// files are no such file.
TEST(CheckText, TheNewestEmptyFileIsTold) {
    intake::ScanServices services = intake::host_scan;
    services.clock_seconds = fixed_clock;
    // Answers for a single path from the same listing: C:\dl\Energy.zip ends with Energy.zip. The
    // first match wins, so no name in a listing may be the ending of another.
    services.file_entry = [](const std::u16string& path) -> std::optional<host::FolderEntry> {
        for (const host::FolderEntry& entry : g_listing) {
            if (path.ends_with(entry.name)) return entry;
        }
        return std::nullopt;
    };
    using E = host::FolderEntry;
    struct Row {
        const char* what;
        intake::ScanRule rule;
        std::vector<E> listing;
        std::u16string line;  // empty: none
    };
    // Old.zip and New.zip share their modification time, now - 900, so only the creation time, now
    // - 300 against now - 900, can pick New.zip. The lock file and the partial download are empty
    // too, but must not be named.
    const Row rows[] = {
        {"one empty export",
         intake::gdocs_scan_rule(),
         {{.name = u"Energy.zip", .created = now - 600, .modified = now - 600, .size = 0}},
         u"...the newest .zip, Energy.zip, is empty: the download may not have finished"},
        {"the later of two, by creation",
         intake::gdocs_scan_rule(),
         {{.name = u"Old.zip", .created = now - 900, .modified = now - 900, .size = 0},
          {.name = u"New.zip", .created = now - 300, .modified = now - 900, .size = 0}},
         u"...the newest .zip, New.zip, is empty: the download may not have finished"},
        {"an empty document",
         intake::word_scan_rule(),
         {{.name = u"novel.docx", .created = now - 600, .modified = now - 600, .size = 0}},
         u"...the newest .docx, novel.docx, is empty: the download may not have finished"},
        {"a lock file",
         intake::word_scan_rule(),
         {{.name = u"~$novel.docx", .created = now - 600, .modified = now - 600, .size = 0}},
         u""},
        {"a partial download only",
         intake::gdocs_scan_rule(),
         {{.name = u"Energy.zip.part", .created = now - 600, .modified = now - 600, .size = 0}},
         u""},
        {"nothing at all", intake::gdocs_scan_rule(), {}, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The scan gets the row's listing directly and the file_entry fake reads the global one;
        // both have to show the same folder.
        g_listing = row.listing;
        intake::ScanState scan = intake::start_scan(now);
        intake::scan_attempt(scan, row.listing, row.rule);
        // The precondition of the case: the scan took no file. If it had taken one, the comparison
        // below would test something else.
        ASSERT_TRUE(scan.newest_name.empty());
        const std::optional<app::CheckFact> fact =
            app::empty_file_fact(scan, u"C:\\dl\\", row.rule, services);
        // A missing fact is turned into an empty text, so rows with and without a line share one
        // comparison.
        EXPECT_EQ(fact ? app::run_line(*fact) : u"", row.line);
    }
    // A file the scan takes leaves nothing to say of the empty ones.
    g_listing = {{.name = u"Empty.zip", .created = now, .modified = now, .size = 0},
                 {.name = u"Full.zip", .created = now - 900, .modified = now - 900, .size = 10}};
    // Empty.zip is the newer of the two, created at now, but Full.zip has 10 bytes and can be
    // taken. That alone has to silence the remark, even though Full.zip is 900 seconds old.
    intake::ScanState scan = intake::start_scan(now);
    intake::scan_attempt(scan, g_listing, intake::gdocs_scan_rule());
    EXPECT_FALSE(app::empty_file_fact(scan, u"C:\\dl\\", intake::gdocs_scan_rule(), services));
}

}  // namespace
