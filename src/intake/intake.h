// The sources, each turned into the rewritten working file beside it: an
// HTML page, the newest Google Docs export (".zip") in a folder, the newest
// Word document (".docx") in a folder, or a document of any kind that pandoc
// reads for voxtrim (named, or the newest in a folder), converted by pandoc.
//
// The flows know nothing of the command line: they take an options record,
// report through the reporter they are given (errors with fail()), and give
// back an outcome record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/host.h"
#include "intake/scan.h"
#include "rewrite/rewrite.h"
#include "util/reporter.h"

namespace intake {

enum class SourceKind { none, html, gdocs, word, doc };

// How long pandoc may take before it is ended (pandoc.h reads another
// value from the environment).
constexpr int default_pandoc_seconds = 120;

struct IntakeOptions {
    std::u16string source_path;  // the page (html) or a path in the folder
    bool anytime = false;        // take the newest file however old it is
    ScanTiming scan;             // gdocs, word: how the folder is scanned
    bool cleanup = false;        // delete the used archive after a good run
    bool markdown = false;       // word, doc: convert through markdown text
    bool html4 = false;          // word, doc: ask pandoc for HTML 4
    std::u16string pandoc_path;  // word, doc: the complete program path
    // word, doc: pandoc is ended when it takes longer than this.
    int pandoc_seconds = default_pandoc_seconds;
    rewrite::RewriteOptions rewrite;
    // Called with the document a flow took (the page, the archive, the
    // document), right before its rewrite, which it may tell more: what was
    // heard of that document at its last reading, for -changed.
    std::function<void(const std::u16string& document, rewrite::RewriteOptions&)> before_rewrite;
};

struct IntakeOutcome {
    std::u16string work_file;  // the working file, once the flow has named it
    std::u16string document;   // the page, archive or document taken
    rewrite::RewriteOutcome rewrite;
};

// The rewrite options for the document a flow took.
rewrite::RewriteOptions rewrite_options_for(const IntakeOptions& options,
                                            const std::u16string& document);

// The page is copied to "voxtrim.html" beside it and rewritten.
IntakeOutcome intake_html(const IntakeOptions& options, util::Reporter& report);

// The newest ".zip" in the source folder: its first entry, a page, becomes
// "voxtrim.html", which is then rewritten; with `cleanup` the archive is
// deleted after a rewrite that kept text. An archive that cannot be read
// is reported as a failure and kept.
IntakeOutcome intake_gdocs(const IntakeOptions& options, util::Reporter& report);

// A Google Docs page is some tens of megabytes at most; a first entry
// beyond this is a zip bomb, or no page.
constexpr std::uint64_t largest_page = std::uint64_t{1} << 30;

// How far the page of a Google Docs export came out of its archive, and
// what stopped it: each caller says it in its own words (the run as it
// always has, -check as advice).
struct UnpackedPage {
    enum class Stop { none, not_opened, unreadable, not_a_page, too_large, write_failed, failed };
    Stop stop = Stop::none;
    std::u16string entry;  // the first entry's name, once its header was read
    std::u16string error;  // the zip reader's reason, or the platform's
};
// The first entry of `archive`, looked at without unpacking it: Stop::none
// when it is a page, a file whose name ends in ".html" (letter case counts).
UnpackedPage look_at_export(const std::u16string& archive);
// The page copied into `target`, at most largest_page bytes of it; a target
// left half-written is deleted. `before_writing` is told the entry's name
// once it is known to be a page, before the target is touched.
UnpackedPage unpack_page(
    const std::u16string& archive, const std::u16string& target,
    const std::function<void(const std::u16string& entry)>& before_writing = {});

// pandoc's conversion of `document` into `target`, as the word and doc
// flows ask for it (options: the program, -markdown, -html4, the time
// limit), run in `run_in` (empty: the current folder).
struct Conversion {
    host::ProgramRun run;
    bool expired = false;  // ended at the time limit
};
Conversion convert_with_pandoc(const IntakeOptions& options, const std::u16string& document,
                               const std::u16string& reader, const std::u16string& target,
                               const std::u16string& run_in = {});
// pandoc's reader for the document a source of this kind takes: docx for
// -word, by the name's ending for -doc (empty: none reads it).
std::u16string reader_for(SourceKind kind, const std::u16string& document);

// The newest ".docx" in the source folder, converted by pandoc into
// "voxtrim.html" (or "voxtrim.txt" with `markdown`) and rewritten.
IntakeOutcome intake_word(const IntakeOptions& options, util::Reporter& report);

// A .docx, .odt, .rtf, .md, .markdown or .epub document, converted by
// pandoc with its own reader and then treated as in the word flow. The
// source path names the document itself, taken whatever its age, or a
// folder (with its final separator, or an existing folder), whose newest
// document is taken as the word flow takes its newest .docx; lock files of
// word processors and downloads on their way are passed over.
IntakeOutcome intake_doc(const IntakeOptions& options, util::Reporter& report);

// Whether the doc source's path names a folder: it ends in a separator, or
// a folder of that name exists.
bool names_folder(const std::u16string& source_path);
// The folder that a folder source's path stands for, given what is on disk
// at that path: an existing folder is that folder, written with its final
// separator or without (`separator` is then added); any other path (a
// file, a name that does not exist) stands for its folder part.
std::u16string folder_of_source(const std::u16string& source_path, host::FileKind at_path,
                                char16_t separator);
// The folder and the document that a doc source's path names, given what
// is on disk at that path (folder_of_source); a path that names a folder
// leaves the name empty.
SourceFile document_of_source(const std::u16string& source_path, host::FileKind at_path,
                              char16_t separator);
// The folder where a source's working files go, and which a folder source
// scans: folder_of_source for -gdocs, -word and -doc; the page's folder for
// -html.
std::u16string work_folder(SourceKind kind, const std::u16string& source_path);
// The working file the source's flow writes: "voxtrim.html" in its work
// folder, or "voxtrim.txt" where a converted document goes through markdown.
std::u16string work_file_of(SourceKind kind, const std::u16string& source_path, bool markdown);
// Deletes `file` for -cleanup and says so ("...clean up - delete <file>"),
// or that it could not; a file that stays is no failure.
void clean_up(const std::u16string& file, util::Reporter& report);
// Deletes the working files of an earlier run there (-cleanup), but never
// the page itself when the html source names one.
void clean_up_before(SourceKind kind, const std::u16string& source_path, util::Reporter& report);
// What is said of a named file that no reader takes.
std::u16string not_a_document(const std::u16string& path);

// The flow of a source kind (none: nothing happens).
IntakeOutcome intake(SourceKind kind, const IntakeOptions& options, util::Reporter& report);

}  // namespace intake
