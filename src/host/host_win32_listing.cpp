// Folder listings on Windows: FindFirstFileExW and its FILETIME values;
// change notifications for the changes between two listings.
#include "host/file_rules.h"
#include "host/host.h"
#include "host/host_win32_internal.h"
#include "host/wait_clock.h"
#include "host/win32_rules.h"
#include "util/text.h"

namespace host {

namespace {

// Seconds since 1970 of the local calendar read as if it were UTC, as
// clock_seconds counts them; 0 when Windows cannot convert the time. The
// time zone's rule for that date applies (summer time included).
std::int64_t local_seconds(const FILETIME& time) {
    SYSTEMTIME utc, local;
    if (!FileTimeToSystemTime(&time, &utc)) return 0;
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return 0;
    return util::join_seconds(
        {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond});
}

FolderEntry entry_for(const WIN32_FIND_DATAW& data) {
    FolderEntry entry;
    entry.name = win32::units(data.cFileName, wcslen(data.cFileName));
    entry.is_folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.created = local_seconds(data.ftCreationTime);
    entry.modified = local_seconds(data.ftLastWriteTime);
    if (!entry.is_folder) {
        entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return entry;
}

}  // namespace

std::optional<FolderEntry> file_entry(const std::u16string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() ||
        !GetFileAttributesExW(win32::file_path(path).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    WIN32_FIND_DATAW found{};
    found.dwFileAttributes = data.dwFileAttributes;
    found.ftCreationTime = data.ftCreationTime;
    found.ftLastWriteTime = data.ftLastWriteTime;
    found.nFileSizeHigh = data.nFileSizeHigh;
    found.nFileSizeLow = data.nFileSizeLow;
    FolderEntry entry = entry_for(found);
    entry.name = path.substr(path.find_last_of(u"\\/") + 1);
    return entry;
}

bool list_folder(const std::u16string& folder, const std::u16string& pattern,
                 std::vector<FolderEntry>& entries) {
    entries.clear();
    const std::wstring search = win32::file_path(folder + pattern);
    WIN32_FIND_DATAW data;
    // The directory search matches the pattern, letter case ignored, but
    // against the 8.3 short names too: "*.zip" finds "x.zipx" (X~1.ZIP) on
    // a real NTFS volume. Each name it returns is checked again below.
    HANDLE find = FindFirstFileExW(search.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        // A folder without a match is listed fine, just empty.
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    do {
        const std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        FolderEntry entry = entry_for(data);
        if (!listed_name_matches(entry.name, pattern)) continue;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

namespace {

struct FolderWatcher {
    HANDLE change;
};

FolderWatcher* watcher(FolderWatch watch) { return reinterpret_cast<FolderWatcher*>(watch); }

// A file created, renamed or removed, and the writes of one being filled:
// the notification stays signalled until it is taken, so a burst of writes
// wakes the scan once.
constexpr DWORD folder_changes =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

}  // namespace

FolderWatch watch_folder(const std::u16string& folder) {
    const std::wstring path = folder.empty() ? std::wstring(L".") : win32::file_path(folder);
    // A network share may refuse (ERROR_INVALID_FUNCTION, ERROR_NOT_SUPPORTED).
    const HANDLE change = FindFirstChangeNotificationW(path.c_str(), FALSE, folder_changes);
    if (change == INVALID_HANDLE_VALUE) return no_watch;
    return reinterpret_cast<FolderWatch>(new FolderWatcher{change});
}

bool wait_for_folder_change(FolderWatch watch, int milliseconds) {
    FolderWatcher* w = watch == no_watch ? nullptr : watcher(watch);
    if (!w || !w->change) {
        delay(milliseconds);
        return false;
    }
    const auto begun = std::chrono::steady_clock::now();
    const DWORD got =
        WaitForSingleObject(w->change, static_cast<DWORD>(milliseconds > 0 ? milliseconds : 0));
    const FolderWaitEnd end = got == WAIT_OBJECT_0  ? FolderWaitEnd::changed
                              : got == WAIT_TIMEOUT ? FolderWaitEnd::timed_out
                                                    : FolderWaitEnd::failed;
    // Armed again for the next wait; what happens from here on signals it.
    const bool armed = end == FolderWaitEnd::changed && FindNextChangeNotification(w->change);
    const AfterFolderWait next = after_folder_wait(end, armed);
    if (!next.keep_watching) {
        FindCloseChangeNotification(w->change);
        w->change = nullptr;
        // The rest of this wait is a plain pause, as every later one is.
        if (!next.changed) delay(milliseconds_left(begun, milliseconds));
    }
    return next.changed;
}

void stop_watching_folder(FolderWatch watch) {
    if (watch == no_watch) return;
    if (watcher(watch)->change) FindCloseChangeNotification(watcher(watch)->change);
    delete watcher(watch);
}

}  // namespace host
