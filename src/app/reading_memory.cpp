#include "app/reading_memory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <span>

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
    if (!when || !read_number(*when, memory.when) || !paragraphs || !read_number(*paragraphs, count))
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

std::u16string memory_file_name(const std::u16string& identity) {
    return util::from_utf8(hex(fnv1a(util::to_utf8(identity))) + ".heard");
}

std::u16string memory_folder(const MemoryPlaceFacts& facts) {
    const auto under = [](std::u16string base, char16_t separator, std::u16string_view rest) {
        if (base.empty()) return std::u16string();
        if (base.back() != separator && !(separator == u'\\' && base.back() == u'/')) base += separator;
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
    const bool absolute = (!path.empty() && (path[0] == u'/' || path[0] == u'\\')) ||
                          (path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/'));
    return absolute ? path : current_folder + path;
}

void ReadingMemory::before_rewrite(const std::u16string& document, rewrite::RewriteOptions& options,
                                   util::Reporter& report) {
    identity_ = document_identity(kind_, full_path(document, host::current_folder()));
    // Windows does not tell names apart by their letter case.
    if (host::windows_platform() && kind_ != intake::SourceKind::gdocs)
        identity_ = host::to_lower(identity_);
    if (!changed_) return;
    std::optional<HeardMemory> memory = recall(folder_, identity_);
    if (!memory) {
        report.say(u"...first reading of " + document_identity(kind_, document) +
                   u": the whole section");
        return;
    }
    options.changed_since = std::make_shared<const HeardMemory>(std::move(*memory));
}

bool ReadingMemory::remember_reading(rewrite::RewriteOutcome&& outcome, std::int64_t now) {
    if (identity_.empty() || !outcome.text_kept) return false;
    return remember(folder_, identity_, {now, std::move(outcome.section_paragraphs)});
}

std::optional<HeardMemory> recall(const std::u16string& folder, const std::u16string& identity) {
    std::string bytes;
    if (folder.empty() || !host::read_whole_file(folder + memory_file_name(identity), bytes))
        return std::nullopt;
    return read_memory_text(bytes);
}

bool remember(const std::u16string& folder, const std::u16string& identity,
              const HeardMemory& memory) {
    if (folder.empty() || !host::make_folders(folder)) return false;
    const std::u16string name = memory_file_name(identity);
    std::vector<host::FolderEntry> entries;
    if (host::list_folder(folder, u"*.heard", entries)) {
        std::erase_if(entries, [&](const host::FolderEntry& e) { return e.name == name; });
        for (const std::u16string& old : memories_to_forget(std::move(entries), memories_kept))
            host::delete_file(folder + old);
    }
    const std::u16string temporary = folder + name + u".new";
    host::FileHandle file = host::create_for_writing(temporary);
    if (file == host::no_file) return false;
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
        host::delete_file(temporary);
        return false;
    }
    if (host::replace_file(temporary, folder + name)) return true;
    host::delete_file(temporary);
    return false;
}

}  // namespace app
