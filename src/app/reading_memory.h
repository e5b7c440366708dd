// What voxtrim remembers of the last reading of each document, so that
// -changed can read only the paragraphs revised since: one small file per
// document holding a hash of each paragraph of the section and the time of
// the reading, never the words themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "intake/intake.h"
#include "rewrite/rewrite.h"
#include "util/reporter.h"

namespace app {

// The time of the reading and a hash of each paragraph of the section.
using HeardMemory = rewrite::LastReading;

// The file's bytes, and back; none for anything else (another format, a
// file cut short, garbage). Three lines of text ("voxtrim heard 3", the
// time, the number of paragraphs), then eight bytes for each hash.
std::string memory_text(const HeardMemory& memory);
std::optional<HeardMemory> read_memory_text(std::string_view text);

// Which document a source is, as the run names it: the page or document
// as given; for a Google Docs export, its name without the folder, the
// browser's " (1)" and ".zip" (each download of a document is a new file).
std::u16string document_identity(intake::SourceKind kind, const std::u16string& document);

// What a document's memory is filed under: for a Google Docs export, its
// document_identity; otherwise its full path (a relative one taken from
// `current_folder`) with ".", ".." and doubled separators folded, so that
// "a.html", "./a.html", "x//a.html" and "y/../x/a.html" in the same folder
// are one document. On Windows both separators count and "\" is written;
// a drive ("C:\") or a share ("\\server\share\") is the root that ".."
// stops at. Letter case is the caller's (the platform's own mapping).
std::u16string memory_identity(intake::SourceKind kind, const std::u16string& document,
                               const std::u16string& current_folder, bool windows);

// memory_identity on this platform, which on Windows tells no names apart
// by their letter case.
std::u16string platform_identity(intake::SourceKind kind, const std::u16string& document);

// The memory file's name for a document: its identity's hash, in hex.
std::u16string memory_file_name(const std::u16string& identity);

// Where the memories are kept: %LOCALAPPDATA%\voxtrim\heard\ on Windows;
// $XDG_STATE_HOME/voxtrim/heard/, else ~/.local/state/voxtrim/heard/,
// elsewhere. Empty when none of these is known.
struct MemoryPlaceFacts {
    bool windows = false;
    std::u16string local_app_data, xdg_state_home, home;
};
std::u16string memory_folder(const MemoryPlaceFacts& facts);
MemoryPlaceFacts system_memory_place();

// How many documents are remembered at most.
constexpr std::size_t memories_kept = 200;
// The memory files to delete so that, with one more written, no more than
// `keep` remain: the least recently written ones.
std::vector<std::u16string> memories_to_forget(std::vector<host::FolderEntry> entries,
                                               std::size_t keep);

// The memory of a document as it was found: none at all (never read, or
// forgotten), one that cannot be read (cut short, empty, garbage, an older
// format, a folder in its place), or the memory.
struct Recollection {
    std::optional<HeardMemory> memory;
    bool damaged = false;
};
Recollection recall(const std::u16string& folder, const std::u16string& identity);
// Writes it under a temporary name, then renames it into place; forgets the
// oldest memories beyond memories_kept. None once it is in place;
// otherwise the system's reason why not.
std::optional<std::u16string> remember(const std::u16string& folder, const std::u16string& identity,
                                       const HeardMemory& memory);

// -forget: deletes the memories of the documents the source names, saying
// "...forgot what was heard of <document>" for each, or "...nothing
// remembered of <source>". A page or a named document is one document; a
// folder source names each document in it that its flow could take, not
// the newest alone: which one that is depends on times, ages and downloads
// under way, and a forget should not.
void forget_documents(intake::SourceKind kind, const std::u16string& source_path,
                      const std::u16string& folder, util::Reporter& report);

// A run's side of the memory.
//
// Before the rewrite, the document the run took is named; with -changed,
// what was heard of it at the last reading goes to the rewrite. What the
// run is told of it waits for the rewrite's outcome: only a run that kept
// text hears that it gets the whole section ("...first reading of
// <document>", "...the memory of <document> could not be read", "...-changed
// has no place to keep its memory"), and a run that found nothing changed
// gets back the page the last reading left. After a run that kept text
// without a failure, its section's paragraphs are remembered.
class ReadingMemory {
public:
    ReadingMemory(intake::SourceKind kind, bool changed, std::u16string folder)
        : kind_(kind), changed_(changed), folder_(std::move(folder)) {}
    ~ReadingMemory();
    ReadingMemory(const ReadingMemory&) = delete;
    ReadingMemory& operator=(const ReadingMemory&) = delete;

    // -changed: a copy of the working file as the last reading left it,
    // beside it ("voxtrim.html.last"), until the rewrite has said whether
    // anything changed: a second key press that finds nothing new must not
    // empty the page the browser shows. None when the source itself bears
    // that name: it is the writer's page.
    void keep_page(const std::u16string& work_file, const std::u16string& source);
    // Says nothing itself (see above): `report` is not used.
    void before_rewrite(const std::u16string& document, rewrite::RewriteOptions& options,
                        util::Reporter& report);
    // Says why the whole section is read, once the rewrite kept text; true
    // when the rewrite found nothing changed, after the kept page went back
    // in place.
    bool after_rewrite(const rewrite::RewriteOutcome& outcome, util::Reporter& report);
    // "...could not remember this reading (<reason>): the next -changed
    // reads it again" when the memory could not be written: a warning, not
    // a failure. The outcome's hashes are taken, not copied: a long
    // manuscript has many.
    void remember_reading(rewrite::RewriteOutcome&& outcome, std::int64_t now,
                          util::Reporter& report);

private:
    enum class Start { unknown, no_place, first, damaged, remembered };
    intake::SourceKind kind_;
    bool changed_;
    std::u16string folder_;
    std::u16string identity_;  // empty until the document is known
    std::u16string name_;      // the document as the run names it
    Start start_ = Start::unknown;
    std::u16string work_file_, kept_page_;  // kept_page_ empty: none kept
};

// The full form of a path that may be relative to the current folder.
std::u16string full_path(const std::u16string& path, const std::u16string& current_folder);

}  // namespace app
