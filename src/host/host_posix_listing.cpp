// Folder listings on POSIX: readdir for the names, statx for the times.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "host/file_rules.h"
#include "host/host.h"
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

}  // namespace host
