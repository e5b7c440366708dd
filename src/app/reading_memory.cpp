#include "app/reading_memory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <span>

#include "intake/scan.h"
#include "util/text.h"

namespace app {

namespace {

constexpr std::string_view memory_header = "voxtrim heard 3\n";

// The next line of `text` from `at`, without its line feed; none at the end
// or for a last line without one.
std::optional<std::string_view> next_line(std::string_view text, std::size_t& at) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    return line;
}

template <typename Number>
bool read_number(std::string_view text, Number& value, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "name value": the value, when the line starts with the name.
std::optional<std::string_view> field(std::optional<std::string_view> line, std::string_view name) {
    if (!line || line->size() <= name.size() + 1 || !line->starts_with(name) ||
        (*line)[name.size()] != ' ')
        return std::nullopt;
    return line->substr(name.size() + 1);
}

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(std::uint64_t value) {
    std::string out(16, '0');
    for (std::size_t i = 16; i-- > 0; value >>= 4) out[i] = "0123456789abcdef"[value & 15];
    return out;
}

bool ends_with_ignoring_case(std::u16string_view text, std::u16string_view end) {
    if (text.size() < end.size()) return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; };
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
}

// " (12)" at the end, as a browser numbers a second download of a name.
std::size_t download_number_length(std::u16string_view name) {
    if (name.size() < 4 || name.back() != u')') return 0;
    std::size_t at = name.size() - 1;
    while (at > 0 && name[at - 1] >= u'0' && name[at - 1] <= u'9') --at;
    if (at == name.size() - 1 || at < 2 || name[at - 1] != u'(' || name[at - 2] != u' ') return 0;
    return name.size() - (at - 2);
}

// The part of a full path that ".." cannot climb over: "/", or on Windows
// a drive ("C:\") or a share ("\\server\share\"); `at` is left where the
// folders start.
std::u16string path_root(std::u16string_view path, bool windows, std::size_t& at) {
    const auto separator = [&](std::size_t i) {
        return i < path.size() && (path[i] == u'/' || (windows && path[i] == u'\\'));
    };
    const auto skip_separators = [&] {
        while (separator(at)) ++at;
    };
    at = 0;
    if (windows && path.size() >= 2 && path[1] == u':') {
        at = 2;
        const bool rooted = separator(at);
        skip_separators();
        return std::u16string(path.substr(0, 2)) + (rooted ? u"\\" : u"");
    }
    if (windows && separator(0) && separator(1)) {
        // The server and the share, each up to its separator.
        std::u16string root = u"\\\\";
        at = 2;
        for (int part = 0; part < 2; ++part) {
            const std::size_t from = at;
            while (at < path.size() && !separator(at)) ++at;
            root += std::u16string(path.substr(from, at - from)) + u"\\";
            skip_separators();
        }
        return root;
    }
    if (!separator(0)) return {};
    skip_separators();
    return windows ? u"\\" : u"/";
}

std::u16string folded_path(std::u16string_view path, bool windows) {
    std::size_t at = 0;
    const std::u16string root = path_root(path, windows, at);
    std::vector<std::u16string_view> folders;
    while (at < path.size()) {
        std::size_t end = at;
        while (end < path.size() && path[end] != u'/' && !(windows && path[end] == u'\\')) ++end;
        const std::u16string_view part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == u".") continue;
        if (part != u"..") {
            folders.push_back(part);
        } else if (!folders.empty() && folders.back() != u"..") {
            folders.pop_back();
        } else if (root.empty()) {
            folders.push_back(part);  // a relative path keeps what it climbs out of
        }
    }
    std::u16string out = root;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (i > 0) out += windows ? u'\\' : u'/';
        out += folders[i];
    }
    return out;
}

}  // namespace

namespace {

// The lines before the hashes.
std::string memory_head(const HeardMemory& memory) {
    std::string out(memory_header);
    out += "when " + std::to_string(memory.when) + "\n";
    out += "paragraphs " + std::to_string(memory.paragraphs.size()) + "\n";
    return out;
}

// Eight bytes for each hash, the lowest first: a long manuscript has a
// hundred thousand paragraphs, and its memory is written at every run.
void append_hashes(std::span<const std::uint64_t> hashes, std::string& out) {
    std::size_t at = out.size();
    out.resize(at + hashes.size() * 8);
    char* to = out.data() + at;
    for (std::uint64_t hash : hashes) {
        for (int i = 0; i < 8; ++i, hash >>= 8) *to++ = static_cast<char>(hash & 0xFF);
    }
}

}  // namespace

std::string memory_text(const HeardMemory& memory) {
    std::string out = memory_head(memory);
    append_hashes(memory.paragraphs, out);
    return out;
}

std::optional<HeardMemory> read_memory_text(std::string_view text) {
    if (!text.starts_with(memory_header)) return std::nullopt;
    std::size_t at = memory_header.size();
    HeardMemory memory;
    std::size_t count = 0;
    const auto when = field(next_line(text, at), "when");
    const auto paragraphs = field(next_line(text, at), "paragraphs");
    if (!when || !read_number(*when, memory.when) || !paragraphs ||
        !read_number(*paragraphs, count))
        return std::nullopt;
    // Eight bytes each, and nothing after them.
    if (count > (text.size() - at) / 8 || text.size() - at != count * 8) return std::nullopt;
    memory.paragraphs.resize(count);
    const auto* from = reinterpret_cast<const unsigned char*>(text.data() + at);
    for (std::uint64_t& hash : memory.paragraphs) {
        hash = 0;
        for (int i = 7; i >= 0; --i) hash = hash << 8 | from[i];
        from += 8;
    }
    return memory;
}

std::u16string document_identity(intake::SourceKind kind, const std::u16string& document) {
    if (kind != intake::SourceKind::gdocs) return document;
    std::u16string_view name = document;
    const std::size_t folder_end = name.find_last_of(u"\\/");
    if (folder_end != std::u16string_view::npos) name.remove_prefix(folder_end + 1);
    if (ends_with_ignoring_case(name, u".zip")) name.remove_suffix(4);
    name.remove_suffix(download_number_length(name));
    return std::u16string(name);
}

std::u16string memory_identity(intake::SourceKind kind, const std::u16string& document,
                               const std::u16string& current_folder, bool windows) {
    if (kind == intake::SourceKind::gdocs) return document_identity(kind, document);
    return folded_path(full_path(document, current_folder), windows);
}

std::u16string memory_file_name(const std::u16string& identity) {
    return util::from_utf8(hex(fnv1a(util::to_utf8(identity))) + ".heard");
}

std::u16string memory_folder(const MemoryPlaceFacts& facts) {
    const auto under = [](std::u16string base, char16_t separator, std::u16string_view rest) {
        if (base.empty()) return std::u16string();
        if (base.back() != separator && !(separator == u'\\' && base.back() == u'/'))
            base += separator;
        return base + std::u16string(rest);
    };
    if (facts.windows) return under(facts.local_app_data, u'\\', u"voxtrim\\heard\\");
    if (!facts.xdg_state_home.empty() && facts.xdg_state_home[0] == u'/')
        return under(facts.xdg_state_home, u'/', u"voxtrim/heard/");
    return under(facts.home, u'/', u".local/state/voxtrim/heard/");
}

MemoryPlaceFacts system_memory_place() {
    return {.windows = host::windows_platform(),
            .local_app_data = host::environment_variable(u"LOCALAPPDATA"),
            .xdg_state_home = host::environment_variable(u"XDG_STATE_HOME"),
            .home = host::environment_variable(u"HOME")};
}

std::vector<std::u16string> memories_to_forget(std::vector<host::FolderEntry> entries,
                                               std::size_t keep) {
    std::erase_if(entries, [](const host::FolderEntry& e) { return e.is_folder; });
    std::vector<std::u16string> forget;
    if (keep == 0 || entries.size() < keep) return forget;
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.modified != b.modified ? a.modified < b.modified : a.name < b.name;
    });
    for (std::size_t i = 0; i + keep <= entries.size(); ++i) forget.push_back(entries[i].name);
    return forget;
}

std::u16string full_path(const std::u16string& path, const std::u16string& current_folder) {
    const bool absolute =
        (!path.empty() && (path[0] == u'/' || path[0] == u'\\')) ||
        (path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/'));
    return absolute ? path : current_folder + path;
}

std::u16string platform_identity(intake::SourceKind kind, const std::u16string& document) {
    const bool windows = host::windows_platform();
    const std::u16string identity =
        memory_identity(kind, document, host::current_folder(), windows);
    return windows && kind != intake::SourceKind::gdocs ? host::to_lower(identity) : identity;
}

namespace {

// The documents a source names for -forget (see forget_documents).
std::vector<std::u16string> documents_named(intake::SourceKind kind,
                                            const std::u16string& source_path) {
    if (kind == intake::SourceKind::html ||
        (kind == intake::SourceKind::doc && !intake::names_folder(source_path)))
        return {source_path};
    const std::u16string folder = intake::work_folder(kind, source_path);
    const intake::ScanRule rule = kind == intake::SourceKind::gdocs  ? intake::gdocs_scan_rule()
                                  : kind == intake::SourceKind::word ? intake::word_scan_rule()
                                                                     : intake::document_scan_rule();
    std::vector<std::u16string> documents;
    for (const std::u16string& pattern : rule.patterns) {
        std::vector<host::FolderEntry> entries;
        if (!host::list_folder(folder, pattern, entries)) continue;
        for (const host::FolderEntry& entry : entries) {
            if (!entry.is_folder) documents.push_back(folder + entry.name);
        }
    }
    std::sort(documents.begin(), documents.end());
    return documents;
}

}  // namespace

void forget_documents(intake::SourceKind kind, const std::u16string& source_path,
                      const std::u16string& folder, util::Reporter& report) {
    std::vector<std::u16string> forgotten;  // identities: "Doc.zip" and "Doc (1).zip" are one
    for (const std::u16string& document :
         folder.empty() ? std::vector<std::u16string>() : documents_named(kind, source_path)) {
        const std::u16string identity = platform_identity(kind, document);
        const std::u16string file = folder + memory_file_name(identity);
        if (std::find(forgotten.begin(), forgotten.end(), identity) != forgotten.end() ||
            host::file_kind(file) == host::FileKind::missing)
            continue;
        forgotten.push_back(identity);
        const std::u16string name = document_identity(kind, document);
        if (host::delete_file(file)) {
            report.say(u"...forgot what was heard of " + name);
        } else {
            report.fail(u"...could not forget what was heard of " + name + u"!");
        }
    }
    if (forgotten.empty()) report.say(u"...nothing remembered of " + source_path);
}

ReadingMemory::~ReadingMemory() {
    if (!kept_page_.empty()) host::delete_file(kept_page_);
}

void ReadingMemory::keep_page(const std::u16string& work_file, const std::u16string& source) {
    if (!changed_ || !host::file_exists(work_file)) return;
    const std::u16string kept = work_file + u".last";
    if (host::same_file(kept, source)) return;
    if (host::copy_file(work_file, kept)) {
        work_file_ = work_file;
        kept_page_ = kept;
    }
}

void ReadingMemory::before_rewrite(const std::u16string& document, rewrite::RewriteOptions& options,
                                   util::Reporter&) {
    identity_ = platform_identity(kind_, document);
    name_ = document_identity(kind_, document);
    if (!changed_) return;
    if (folder_.empty()) {
        start_ = Start::no_place;
        return;
    }
    Recollection recalled = recall(folder_, identity_);
    if (!recalled.memory) {
        start_ = recalled.damaged ? Start::damaged : Start::first;
        return;
    }
    start_ = Start::remembered;
    options.changed_since = std::make_shared<const HeardMemory>(std::move(*recalled.memory));
}

bool ReadingMemory::after_rewrite(const rewrite::RewriteOutcome& outcome, util::Reporter& report) {
    if (start_ == Start::remembered && !outcome.section_paragraphs.empty() &&
        outcome.paragraphs_changed == 0) {
        // Nothing new to hear: the page stays what the last reading made it.
        if (!kept_page_.empty() && host::replace_file(kept_page_, work_file_)) kept_page_.clear();
        return true;
    }
    if (report.failed() || !outcome.text_kept) return false;
    switch (start_) {
    case Start::no_place:
        report.say(host::windows_platform()
                       ? u"...-changed has no place to keep its memory (set LOCALAPPDATA): the "
                         u"whole section"
                       : u"...-changed has no place to keep its memory (set HOME): the whole "
                         u"section");
        break;
    case Start::first:
        report.say(u"...first reading of " + name_ + u": the whole section");
        break;
    case Start::damaged:
        report.say(u"...the memory of " + name_ + u" could not be read: the whole section");
        break;
    case Start::unknown:
    case Start::remembered:
        break;
    }
    return false;
}

void ReadingMemory::remember_reading(rewrite::RewriteOutcome&& outcome, std::int64_t now,
                                     util::Reporter& report) {
    // Without a place the memory is off; -changed has said so.
    if (identity_.empty() || !outcome.text_kept || folder_.empty()) return;
    const std::optional<std::u16string> refused =
        remember(folder_, identity_, {now, std::move(outcome.section_paragraphs)});
    if (refused) {
        report.say(u"...could not remember this reading (" + *refused +
                   u"): the next -changed reads it again");
    }
}

Recollection recall(const std::u16string& folder, const std::u16string& identity) {
    if (folder.empty()) return {};
    const std::u16string file = folder + memory_file_name(identity);
    if (host::file_kind(file) == host::FileKind::missing) return {};
    std::string bytes;
    std::optional<HeardMemory> memory;
    if (host::read_whole_file(file, bytes)) memory = read_memory_text(bytes);
    const bool damaged = !memory;
    return {std::move(memory), damaged};
}

namespace {

// The reason of the file call that failed last, never empty.
std::u16string refusal_reason(std::u16string reason) {
    return reason.empty() ? std::u16string(u"the system gave no reason") : reason;
}

}  // namespace

std::optional<std::u16string> remember(const std::u16string& folder, const std::u16string& identity,
                                       const HeardMemory& memory) {
    if (folder.empty()) return u"no folder to keep it in";
    if (!host::make_folders(folder)) return refusal_reason(host::file_refusal().reason);
    const std::u16string name = memory_file_name(identity);
    std::vector<host::FolderEntry> entries;
    if (host::list_folder(folder, u"*.heard", entries)) {
        std::erase_if(entries, [&](const host::FolderEntry& e) { return e.name == name; });
        for (const std::u16string& old : memories_to_forget(std::move(entries), memories_kept))
            host::delete_file(folder + old);
    }
    const std::u16string temporary = folder + name + u".new";
    host::FileHandle file = host::create_for_writing(temporary);
    if (file == host::no_file) return refusal_reason(host::file_refusal().reason);
    // A few thousand hashes at a time: a long manuscript's memory is not
    // made whole in memory first.
    std::string chunk = memory_head(memory);
    std::span<const std::uint64_t> rest = memory.paragraphs;
    bool written = true;
    do {
        const std::size_t take = std::min<std::size_t>(rest.size(), 4096);
        append_hashes(rest.first(take), chunk);
        rest = rest.subspan(take);
        written = host::write_bytes(file, chunk.data(), chunk.size());
        chunk.clear();
    } while (written && !rest.empty());
    if (!host::close_written(file) || !written) {
        const std::u16string why = refusal_reason(host::write_error());
        host::delete_file(temporary);
        return why;
    }
    if (host::replace_file(temporary, folder + name)) return std::nullopt;
    const std::u16string why = refusal_reason(host::file_refusal().reason);
    host::delete_file(temporary);
    return why;
}

}  // namespace app
