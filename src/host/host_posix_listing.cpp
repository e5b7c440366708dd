// Folder listings on POSIX: readdir for the names, statx for the times;
// inotify for the changes between two listings.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "host/file_rules.h"
#include "host/host.h"
#include "host/wait_clock.h"
#include "util/text.h"

namespace host {

namespace {

// Seconds since 1970 of the local calendar read as if it were UTC, as
// clock_seconds counts them; 0 when the time cannot be converted.
std::int64_t local_seconds(std::int64_t utc) {
    time_t t = static_cast<time_t>(utc);
    struct tm local;
    if (!localtime_r(&t, &local)) return 0;
    return utc + local.tm_gmtoff;
}

// Windows keeps a creation time for every file. Where the file system has
// no birth time, the status-change time stands in: it is set when the file
// comes into being (created, copied, moved in) and is never earlier than
// its birth, unlike the write time, which tools may carry over from an
// older file.
std::int64_t created_seconds(const struct statx& st) {
    if (st.stx_mask & STATX_BTIME) return local_seconds(st.stx_btime.tv_sec);
    if (st.stx_mask & STATX_CTIME) return local_seconds(st.stx_ctime.tv_sec);
    return 0;
}

FolderEntry entry_for(int folder_fd, const char* name, std::u16string text) {
    FolderEntry entry;
    entry.name = std::move(text);
    struct statx st;
    // Symbolic links count as what they lead to; a broken one keeps times
    // of 0 and so is never the newest.
    if (statx(folder_fd, name, AT_STATX_SYNC_AS_STAT,
              STATX_TYPE | STATX_MTIME | STATX_CTIME | STATX_BTIME | STATX_SIZE, &st) != 0) {
        return entry;
    }
    entry.is_folder = S_ISDIR(st.stx_mode);
    entry.created = created_seconds(st);
    if (st.stx_mask & STATX_MTIME) entry.modified = local_seconds(st.stx_mtime.tv_sec);
    if (!entry.is_folder && (st.stx_mask & STATX_SIZE)) entry.size = st.stx_size;
    return entry;
}

}  // namespace

std::optional<FolderEntry> file_entry(const std::u16string& path) {
    const std::string name = util::to_utf8(path);
    struct stat st;
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return std::nullopt;
    const std::size_t cut = path.find_last_of(u'/');
    return entry_for(AT_FDCWD, name.c_str(),
                     cut == std::u16string::npos ? path : path.substr(cut + 1));
}

bool list_folder(const std::u16string& folder, const std::u16string& pattern,
                 std::vector<FolderEntry>& entries) {
    entries.clear();
    const std::string path = folder.empty() ? "." : util::to_utf8(folder);
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    while (const dirent* d = readdir(dir)) {
        const std::string_view raw = d->d_name;
        if (raw == "." || raw == "..") continue;
        std::u16string name = util::from_utf8(raw);
        // A name that is not UTF-8 has no text form that leads back to it:
        // its look-alike (U+FFFD for each stray byte) names another file,
        // or none.
        if (util::to_utf8(name) != raw) continue;
        if (!listed_name_matches(name, pattern)) continue;
        entries.push_back(entry_for(dirfd(dir), d->d_name, std::move(name)));
    }
    closedir(dir);
    return true;
}

namespace {

struct FolderWatcher {
    int fd;
};

FolderWatcher* watcher(FolderWatch watch) { return reinterpret_cast<FolderWatcher*>(watch); }

// What a download or a save does to a folder: a file created, renamed in
// or out, written and closed, touched, removed. Plain writes are left out:
// a download in progress would wake the scan at every block.
constexpr std::uint32_t folder_changes =
    IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE;

// Reads what has queued up; true when anything had.
bool drain(int fd) {
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            any = true;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return any;
    }
}

}  // namespace

FolderWatch watch_folder(const std::u16string& folder) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return no_watch;
    const std::string path = folder.empty() ? "." : util::to_utf8(folder);
    if (inotify_add_watch(fd, path.c_str(), folder_changes | IN_ONLYDIR) < 0) {
        ::close(fd);
        return no_watch;
    }
    return reinterpret_cast<FolderWatch>(new FolderWatcher{fd});
}

bool wait_for_folder_change(FolderWatch watch, int milliseconds) {
    if (watch == no_watch) {
        delay(milliseconds);
        return false;
    }
    FolderWatcher& w = *watcher(watch);
    const auto begun = std::chrono::steady_clock::now();
    bool changed = drain(w.fd);
    while (!changed) {
        const int left = milliseconds_left(begun, milliseconds);
        if (left <= 0) break;
        pollfd ready{w.fd, POLLIN, 0};
        const int got = ::poll(&ready, 1, left);
        if (got > 0) changed = drain(w.fd);
        const bool broken =
            got < 0 ? errno != EINTR : got > 0 && !changed && ready.revents != POLLIN;
        if (broken) {
            // The rest of the wait is a plain pause.
            delay(milliseconds_left(begun, milliseconds));
            break;
        }
    }
    return changed;
}

void stop_watching_folder(FolderWatch watch) {
    if (watch == no_watch) return;
    ::close(watcher(watch)->fd);
    delete watcher(watch);
}

}  // namespace host
