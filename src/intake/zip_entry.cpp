/*
 * Reads the first entry of a zip through libarchive, which draws the archive's bytes from a host
 * file handle by way of the read, seek and skip callbacks. The constructor opens the file and
 * hands it to the reader, read_header moves to the entry and notes its name and kind, and
 * extract_to then streams the data to a target file. The calls must come in that order, because
 * extract_to works on the entry pointer that read_header leaves behind. Steps that fail leave
 * their reason in error_.
 */
#include "intake/zip_entry.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>

#include "host/host.h"
#include "util/text.h"

namespace intake {

namespace {

// The zip reader's own file reader reads a regular file in blocks of this
// size; so do its callbacks here.
constexpr std::size_t read_block_size = 64 * 1024;
constexpr std::size_t data_block_size = 0x200000;  // 2 MiB

// The UTF-8 lookup gives null when libarchive cannot convert the stored name; the raw bytes are
// then taken as if they were UTF-8. With neither, the name is empty.
std::u16string entry_name(::archive_entry* entry) {
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name) name = archive_entry_pathname(entry);
    return name ? util::from_utf8(name) : std::u16string();
}

}  // namespace

// Stands outside the unnamed namespaces because the header declares intake::ZipSource; inside one
// it would be a different type.
struct ZipSource {
    explicit ZipSource(const std::u16string& archive_path)
        : path(util::to_utf8(archive_path)), file(host::open_shared_patiently(archive_path)) {}
    ~ZipSource() { host::close_file(file); }
    ZipSource(const ZipSource&) = delete;
    ZipSource& operator=(const ZipSource&) = delete;

    std::string path;  // UTF-8, for the reader's messages
    host::FileHandle file;
    // Lives as long as the source, since libarchive goes on using the block after read_block has
    // returned.
    std::unique_ptr<char[]> block{new char[read_block_size]};
};

namespace {

// A return of 0 tells libarchive that the file has ended, so a failed read must come back negative
// instead.
la_ssize_t read_block(::archive* reader, void* data, const void** block) {
    ZipSource& source = *static_cast<ZipSource*>(data);
    const std::int64_t got = host::read_bytes(source.file, source.block.get(), read_block_size);
    if (got < 0) {
        archive_set_error(reader, -1, "Error reading '%s'", source.path.c_str());
        return ARCHIVE_FATAL;
    }
    *block = source.block.get();
    return static_cast<la_ssize_t>(got);
}

la_int64_t seek_to(::archive* reader, void* data, la_int64_t offset, int whence) {
    ZipSource& source = *static_cast<ZipSource*>(data);
    const host::SeekFrom from = whence == SEEK_SET   ? host::SeekFrom::start
                                : whence == SEEK_CUR ? host::SeekFrom::current
                                                     : host::SeekFrom::end;
    const std::int64_t place = host::seek_file(source.file, offset, from);
    if (place < 0) {
        archive_set_error(reader, -1, "Error seeking in '%s'", source.path.c_str());
        return ARCHIVE_FATAL;
    }
    return place;
}

// Skipping is seeking ahead; past the end, the next read finds the end.
la_int64_t skip_bytes(::archive*, void* data, la_int64_t request) {
    ZipSource& source = *static_cast<ZipSource*>(data);
    const std::int64_t before = host::seek_file(source.file, 0, host::SeekFrom::current);
    // Zero means nothing was skipped; libarchive then reads its way forward instead.
    if (before < 0) return 0;
    const std::int64_t after = host::seek_file(source.file, request, host::SeekFrom::current);
    return after < 0 ? 0 : after - before;
}

}  // namespace

FirstZipEntry::FirstZipEntry(const std::u16string& archive_path)
    : source_(std::make_unique<ZipSource>(archive_path)) {
    // A fresh download is often held for a moment by a virus scanner or a
    // sync client: the host's open waits while it is.
    if (source_->file == host::no_file) {
        error_ = u"Failed to open '" + archive_path + u"'";
        return;
    }
    reader_ = archive_read_new();
    if (!reader_) {
        error_ = u"out of memory";
        return;
    }
    archive_read_support_format_zip(reader_);
    // Must precede the open, during which libarchive picks the format reader; the one that uses
    // the central directory needs to seek.
    archive_read_set_seek_callback(reader_, seek_to);
    opened_ = archive_read_open2(reader_, source_.get(), nullptr, read_block, skip_bytes,
                                 nullptr) == ARCHIVE_OK;
    if (!opened_) take_error("not a zip archive");
}

FirstZipEntry::~FirstZipEntry() { close(); }

// The reader goes first because its callbacks point into source_. The entry belongs to the reader
// and is not freed separately. A second call finds everything null and does nothing.
void FirstZipEntry::close() {
    if (reader_) archive_read_free(reader_);
    reader_ = nullptr;
    entry_ = nullptr;
    source_.reset();
}

// Trailing line ends, spaces and full stops are cut, so "bad header.\n" becomes "bad header".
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
    // error_ stays untouched here, keeping the constructor's reason.
    if (!opened()) return false;
    const int status = archive_read_next_header(reader_, &entry_);
    if (status == ARCHIVE_EOF) {
        // libarchive may have set the pointer even at the end; null makes extract_to report that
        // there is no entry.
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
        // Counted before writing, as the header's size may be missing or wrong. With a 3 MiB limit
        // and a 5 MiB entry, the first 2 MiB are written, the second block makes 4 MiB and is
        // dropped.
        if (written > limit) {
            result = Extracted::too_large;
            break;
        }
        if (!host::write_bytes(out, block.get(), static_cast<std::size_t>(got))) {
            result = Extracted::write_failed;
            break;
        }
    }
    // Closing can still reveal a failed write, but must not replace an earlier result.
    if (!host::close_written(out) && result == Extracted::done) result = Extracted::write_failed;
    if (result == Extracted::write_failed) error_ = host::write_error();
    if (result == Extracted::too_large) error_ = u"the entry is larger than the limit";
    if (result != Extracted::done) host::delete_file(target);
    return result;
}

}  // namespace intake
