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

// Which document a source is: a page's or a document's full path; for a
// Google Docs export, its name without the folder, the browser's " (1)"
// and ".zip" (each download of a document is a new file).
std::u16string document_identity(intake::SourceKind kind, const std::u16string& document);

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

// Reads the memory of a document; none when there is none or it cannot be
// read.
std::optional<HeardMemory> recall(const std::u16string& folder, const std::u16string& identity);
// Writes it under a temporary name, then renames it into place; forgets the
// oldest memories beyond memories_kept. False when it could not be written.
bool remember(const std::u16string& folder, const std::u16string& identity,
              const HeardMemory& memory);

// A run's side of the memory. Before the rewrite, the document the run
// took is named; with -changed, what was heard of it at the last reading
// goes to the rewrite ("...first reading of <document>: the whole section"
// when nothing is remembered, or nothing that can be read). After a run
// that kept text without a failure, its section's paragraphs are
// remembered.
class ReadingMemory {
public:
    ReadingMemory(intake::SourceKind kind, bool changed, std::u16string folder)
        : kind_(kind), changed_(changed), folder_(std::move(folder)) {}

    void before_rewrite(const std::u16string& document, rewrite::RewriteOptions& options,
                        util::Reporter& report);
    // False when the memory could not be written. The outcome's hashes are
    // taken, not copied: a long manuscript has many.
    bool remember_reading(rewrite::RewriteOutcome&& outcome, std::int64_t now);

private:
    intake::SourceKind kind_;
    bool changed_;
    std::u16string folder_;
    std::u16string identity_;  // empty until the document is known
};

// The full form of a path that may be relative to the current folder.
std::u16string full_path(const std::u16string& path, const std::u16string& current_folder);

}  // namespace app
