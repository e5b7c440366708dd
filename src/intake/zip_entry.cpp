#include "intake/zip_entry.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "host/host.h"
#include "util/text.h"

namespace intake {

namespace {

constexpr std::size_t open_block_size = 10240;
constexpr std::size_t data_block_size = 0x200000;  // 2 MiB

// Windows names are UTF-16 and go to libarchive as they are; on POSIX a
// name is bytes, so the UTF-8 form goes to the byte-name call and no
// locale stands in between.
int open_by_name(::archive* reader, const std::u16string& path) {
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        const std::wstring wide(path.begin(), path.end());
        return archive_read_open_filename_w(reader, wide.c_str(), open_block_size);
    } else {
        return archive_read_open_filename(reader, util::to_utf8(path).c_str(), open_block_size);
    }
}

std::u16string entry_name(::archive_entry* entry) {
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name) name = archive_entry_pathname(entry);
    return name ? util::from_utf8(name) : std::u16string();
}

}  // namespace

FirstZipEntry::FirstZipEntry(const std::u16string& archive_path) {
    // A fresh download is often held for a moment by a virus scanner or a
    // sync client: try again while it is, as the host's own file calls do.
    for (int waited = 0;; waited += host::held_file_step_ms) {
        reader_ = archive_read_new();
        if (!reader_) {
            error_ = u"out of memory";
            return;
        }
        archive_read_support_format_zip(reader_);
        opened_ = open_by_name(reader_, archive_path) == ARCHIVE_OK;
        if (opened_) return;
        if (waited >= host::held_file_patience_ms ||
            !host::file_held_by_other_program(archive_path)) {
            break;
        }
        // A reader whose open failed cannot be opened again.
        close();
        host::delay(host::held_file_step_ms);
    }
    take_error("not a zip archive");
}

FirstZipEntry::~FirstZipEntry() { close(); }

void FirstZipEntry::close() {
    if (!reader_) return;
    archive_read_free(reader_);  // closes it too
    reader_ = nullptr;
    entry_ = nullptr;
}

void FirstZipEntry::take_error(const char* fallback) {
    const char* text = reader_ ? archive_error_string(reader_) : nullptr;
    std::u16string reason = util::from_utf8(text && *text ? text : fallback);
    while (!reason.empty() && (reason.back() == u'\n' || reason.back() == u'\r' ||
                               reason.back() == u' ' || reason.back() == u'.')) {
        reason.pop_back();
    }
    error_ = reason;
}

bool FirstZipEntry::read_header() {
    if (!opened()) return false;
    const int status = archive_read_next_header(reader_, &entry_);
    if (status == ARCHIVE_EOF) {
        entry_ = nullptr;
        return true;
    }
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
        entry_ = nullptr;
        take_error("the entry cannot be read");
        return false;
    }
    name_ = entry_name(entry_);
    is_folder_ = archive_entry_filetype(entry_) == AE_IFDIR;
    return true;
}

FirstZipEntry::Extracted FirstZipEntry::extract_to(const std::u16string& target,
                                                   std::uint64_t limit) {
    if (!entry_) {
        error_ = u"the archive has no entry";
        return Extracted::failed;
    }
    if (is_folder_) {
        error_ = u"it is a folder";
        return Extracted::failed;
    }
    // The size the header declares, when it does, saves unpacking in vain.
    // No working file stays, as when the unpacking stops at the limit.
    if (archive_entry_size_is_set(entry_) &&
        static_cast<std::uint64_t>(archive_entry_size(entry_)) > limit) {
        host::delete_file(target);
        error_ = u"the entry is larger than the limit";
        return Extracted::too_large;
    }
    const host::FileHandle out = host::create_for_writing(target);
    if (out == host::no_file) {
        error_ = u"cannot write " + target;
        return Extracted::failed;
    }
    std::unique_ptr<char[]> block(new char[data_block_size]);
    Extracted result = Extracted::done;
    for (std::uint64_t written = 0;;) {
        const la_ssize_t got = archive_read_data(reader_, block.get(), data_block_size);
        if (got == 0) break;
        if (got < 0) {
            take_error("the data cannot be read");
            result = Extracted::failed;
            break;
        }
        written += static_cast<std::uint64_t>(got);
        if (written > limit) {
            result = Extracted::too_large;
            break;
        }
        if (!host::write_bytes(out, block.get(), static_cast<std::size_t>(got))) {
            result = Extracted::write_failed;
            break;
        }
    }
    if (!host::close_written(out) && result == Extracted::done) result = Extracted::write_failed;
    if (result == Extracted::write_failed) error_ = host::write_error();
    if (result == Extracted::too_large) error_ = u"the entry is larger than the limit";
    if (result != Extracted::done) host::delete_file(target);
    return result;
}

}  // namespace intake
