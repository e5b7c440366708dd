// The host's file services on Linux and other POSIX systems: sizes,
// identity, copy, delete and the raw handles under the buffered file slots.
// POSIX has no sharing modes: nothing holds a file against another reader,
// so nothing here waits for one.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/host.h"
#include "util/text.h"

namespace host {

namespace {

std::string native(const std::u16string& name) { return util::to_utf8(name); }

// The errno of the last make or replace that failed, for file_refusal, and
// of the last write that failed.
int g_refusal = 0;
int g_write_errno = 0;

bool refused(int error) {
    g_refusal = error;
    return false;
}

// What the user is told of a failed file call.
std::u16string failure_text(int error) {
    if (error == ENOSPC || error == EDQUOT) return u"the disk is full";
    return util::from_utf8(std::strerror(error));
}

}  // namespace

namespace {

// What stat says of a name, its trailing separators ignored; false when
// nothing is there.
bool stat_of(const std::u16string& name, struct stat& st) {
    if (name.empty()) return false;
    std::string path = native(name);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // The separators had to go because stat refuses a plain file named as "notes.txt/". The path
    // "/" keeps its one character.
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

FileKind file_kind(const std::u16string& name) {
    struct stat st;
    if (!stat_of(name, st)) return FileKind::missing;
    return S_ISDIR(st.st_mode) ? FileKind::folder : FileKind::file;
}

std::optional<std::uint64_t> file_size(const std::u16string& name) {
    struct stat st;
    // A folder has no size here: it gives nullopt, just like a missing name, while an empty file
    // gives 0.
    if (!stat_of(name, st) || S_ISDIR(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool copy_file(const std::u16string& from, const std::u16string& to) {
    FileHandle in = open_for_reading(from);
    if (in == no_file) return refused(errno);
    // A new file gets its permissions from the umask, never from the
    // source; a read-only target is replaced all the same, as on Windows.
    make_plain_file(to);
    FileHandle out = create_for_writing(to);
    if (out == no_file) {
        const int error = errno;
        close_file(in);
        return refused(error);
    }
    std::vector<char> buffer(1 << 20);
    int error = 0;
    for (;;) {
        std::int64_t got = read_bytes(in, buffer.data(), buffer.size());
        if (got < 0) error = errno;
        if (got <= 0) break;
        if (!write_bytes(out, buffer.data(), static_cast<std::size_t>(got))) {
            error = g_write_errno;
            break;
        }
    }
    close_file(in);
    if (!close_written(out) && error == 0) error = g_write_errno;
    if (error == 0) return true;
    // A copy cut short (the disk full) is no copy.
    delete_file(to);
    return refused(error);
}

bool make_folders(const std::u16string& folder) {
    const std::string path = native(folder);
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return refused(errno);
        }
        if (at == std::string::npos) break;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return refused(errno);
    return S_ISDIR(st.st_mode) || refused(ENOTDIR);
}

bool replace_file(const std::u16string& from, const std::u16string& to) {
    const std::string source = native(from), target = native(to);
    // A rename over an existing file makes ext4 write the new one out to the
    // disk first (its guard against empty files after a power cut), a
    // millisecond or two that every run would wait. Swapping the two names
    // and then deleting the old file is as atomic for every reader, and a
    // file of voxtrim's that a power cut empties is only read as none.
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(source.c_str());
        return true;
    }
    return ::rename(source.c_str(), target.c_str()) == 0 || refused(errno);
}

bool delete_file(const std::u16string& name) {
    std::string path = native(name);
    struct stat st;
    // lstat looks at a symbolic link itself, and unlink removes the link, so the file it points to
    // is neither judged nor touched.
    if (lstat(path.c_str(), &st) != 0) return false;
    // A read-only file stays, as it does on Windows.
    if (S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return false;
    }
    return unlink(path.c_str()) == 0;
}

bool free_name(const std::u16string& name) {
    const std::string path = native(name);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return true;
    if (S_ISDIR(st.st_mode)) return refused(EISDIR);
    make_plain_file(name);
    // Why the name could not be moved aside tells more than the delete
    // tried after it.
    int why = EEXIST;
    for (int n = 0; n < 100; ++n) {
        const std::string aside =
            path + ".old-" + std::to_string(getpid()) + "-" + std::to_string(n);
        if (lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            why = errno;
            break;
        }
        unlink(aside.c_str());
        return true;
    }
    delete_file(name);
    return lstat(path.c_str(), &st) != 0 || refused(why);
}

void make_plain_file(const std::u16string& name) {
    struct stat st;
    const std::string path = native(name);
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR)) return;
    // Adds write permission for the owner alone, 0444 becoming 0644; the mask drops the file type
    // bits, which chmod does not take.
    chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

// Compares device and inode, so two spellings of a path, hard links and symbolic links to one file
// all count as the same. A name that cannot be looked up equals nothing, not even itself.
bool same_file(const std::u16string& a, const std::u16string& b) {
    struct stat sa, sb;
    if (a.empty() || b.empty()) return false;
    if (stat(native(a).c_str(), &sa) != 0 || stat(native(b).c_str(), &sb) != 0) {
        return false;
    }
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FileHandle open_for_reading(const std::u16string& name) {
    if (name.empty()) return no_file;
    int fd = ::open(native(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return no_file;
    struct stat st;
    const bool known = fstat(fd, &st) == 0;
    if (!known || S_ISDIR(st.st_mode)) {
        const int error = known ? EISDIR : errno;
        ::close(fd);
        errno = error;
        return no_file;
    }
    return fd;
}

// POSIX has no sharing modes.
FileHandle open_shared_for_reading(const std::u16string& name) { return open_for_reading(name); }
FileHandle open_shared_patiently(const std::u16string& name) { return open_for_reading(name); }

FileHandle create_for_writing(const std::u16string& name) {
    if (name.empty()) {
        refused(ENOENT);
        return no_file;
    }
    std::string path = native(name);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A file we may write but not read is opened for writing alone;
        // with no file there, why none could be created is the answer.
        const int first = errno;
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            refused(errno == ENOENT ? first : errno);
            errno = g_refusal;
        }
    }
    return fd < 0 ? no_file : fd;
}

// May return fewer bytes than asked for, so callers loop until 0, the end of the file. A missing
// handle also reads as 0, and an error gives -1.
std::int64_t read_bytes(FileHandle file, void* buffer, std::size_t size) {
    if (file == no_file) return 0;
    for (;;) {
        ssize_t got = ::read(static_cast<int>(file), buffer, size);
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

// Returns the new position counted from the start of the file, or -1 on failure.
std::int64_t seek_file(FileHandle file, std::int64_t offset, SeekFrom from) {
    if (file == no_file) return -1;
    const int whence = from == SeekFrom::start     ? SEEK_SET
                       : from == SeekFrom::current ? SEEK_CUR
                                                   : SEEK_END;
    return ::lseek(static_cast<int>(file), static_cast<off_t>(offset), whence);
}

namespace {

// Text of the latest write failure. A later success does not clear it, so it means something only
// right after a write or close has returned false.
std::u16string g_write_error;

bool write_failed(int error) {
    g_write_errno = error;
    g_write_error = failure_text(error);
    return false;
}

}  // namespace

std::u16string write_error() { return g_write_error; }

FileRefusal file_refusal() {
    if (g_refusal == 0) return {};
    return {failure_text(g_refusal), {}};
}

bool write_bytes(FileHandle file, const void* data, std::size_t size) {
    if (file == no_file) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t done = ::write(static_cast<int>(file), p, size);
        if (done < 0 && errno == EINTR) continue;
        // A write that takes no bytes sets no errno, so it is reported as a full disk; trying
        // again could loop forever.
        if (done <= 0) return write_failed(done < 0 ? errno : ENOSPC);
        // write may accept only part of the data; of 100 bytes with 60 taken, the next round sends
        // the remaining 40.
        p += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

void close_file(FileHandle file) {
    if (file != no_file) ::close(static_cast<int>(file));
}

bool close_written(FileHandle file) {
    if (file == no_file) return false;
    const int fd = static_cast<int>(file);
    // The current position becomes the file's length: 10 bytes written over an old file of 100
    // leave 10. A caller that has seeked back must return to the end before closing, or the rest
    // is lost.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    bool ok = (end >= 0 && ::ftruncate(fd, end) == 0) || write_failed(errno);
    // Runs even when the cut failed, so the descriptor is not leaked; close can itself report a
    // write error that was held back.
    if (::close(fd) != 0) ok = write_failed(errno);
    return ok;
}

}  // namespace host
