// The first entry of a zip archive, read with libarchive's zip reader alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct archive;
struct archive_entry;

namespace intake {

// The archive's file under the zip reader (zip_entry.cpp).
struct ZipSource;

// The archive is opened by the constructor and closed by close() or by the
// destructor, whichever comes first. Only the first entry is ever read.
// The file is opened and read through the host, so that an archive another
// program holds for a moment is waited for as every other file is; the zip
// reader gets its bytes through callbacks, and may seek to read the
// archive's central directory.
class FirstZipEntry {
public:
    explicit FirstZipEntry(const std::u16string& archive_path);
    ~FirstZipEntry();
    FirstZipEntry(const FirstZipEntry&) = delete;
    FirstZipEntry& operator=(const FirstZipEntry&) = delete;

    bool opened() const { return reader_ != nullptr && opened_; }

    // Reads the header of the first entry. False when it cannot be read; an
    // archive without entries reads fine and leaves the name empty.
    bool read_header();
    // The entry's path in the archive, folders included, as UTF-8 text.
    const std::u16string& name() const { return name_; }
    bool is_folder() const { return is_folder_; }

    // Copies the entry's data into `target`, which is created or emptied,
    // up to `limit` bytes: an entry that holds more is not a page (a zip
    // bomb would fill the disk). The folders in the entry's name play no
    // part. On failure a target left half-written is deleted again.
    enum class Extracted { done, failed, write_failed, too_large };
    Extracted extract_to(const std::u16string& target, std::uint64_t limit);

    // Why the last step failed; for write_failed the platform's reason
    // ("the disk is full").
    const std::u16string& error() const { return error_; }

    void close();

private:
    void take_error(const char* fallback);

    std::unique_ptr<ZipSource> source_;
    ::archive* reader_ = nullptr;
    ::archive_entry* entry_ = nullptr;
    bool opened_ = false;
    bool is_folder_ = false;
    std::u16string name_;
    std::u16string error_;
};

}  // namespace intake
