// The host's file services on Windows: sizes, identity, copy, delete and the
// raw handles under the buffered file slots. Every name goes through
// win32::file_path, so paths beyond the classic 260-character limit work.
// Opening, creating, copying and deleting wait a moment for a file that
// another program holds (file_rules.h says when that is worth it).
#include <shlobj.h>
#include <windows.h>

#include <cstring>

#include "host/file_rules.h"
#include "host/host.h"
#include "host/host_win32_internal.h"
#include "host/win32_rules.h"
#include "util/text.h"

namespace host {

namespace win32 {

namespace {

bool starts_with(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Below this length every Win32 file call takes a plain name (creating a
// folder has the tightest limit: room for an 8.3 name has to be left).
constexpr std::size_t plain_name_limit = MAX_PATH - 12;

}  // namespace

std::wstring file_path(const std::u16string& name) {
    std::wstring path = wide(name);
    // Names already in a device namespace are the caller's own business.
    if (starts_with(path, L"\\\\?\\") || starts_with(path, L"\\\\.\\")) return path;
    // A short relative name can still be long once the current folder is
    // put in front of it, so the full name decides.
    std::wstring full = grown_text(
        [&](wchar_t* b, DWORD n) { return GetFullPathNameW(path.c_str(), n, b, nullptr); });
    if (full.size() < plain_name_limit) return path;
    // The "\\?\" form takes the name literally: GetFullPathNameW has already
    // turned "/" into "\" and resolved "." and "..".
    if (starts_with(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
    return path;
}

}  // namespace win32

namespace {

using win32::file_path;

FileHandle to_file(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }
HANDLE to_handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// Reads and writes in pieces that a DWORD count can hold.
constexpr std::size_t largest_transfer = 1u << 30;

DWORD piece(std::size_t size) {
    return static_cast<DWORD>(size > largest_transfer ? largest_transfer : size);
}

// The volume and id of an open file: the 128-bit id where the system has
// one, else the file index. Either may be zero (unknown).
void take_id(HANDLE h, FileIdentity& f) {
    FILE_ID_INFO info{};
    if (GetFileInformationByHandleEx(h, FileIdInfo, &info, sizeof info)) {
        f.volume = info.VolumeSerialNumber;
        static_assert(sizeof info.FileId.Identifier == sizeof f.id);
        std::memcpy(f.id.data(), info.FileId.Identifier, f.id.size());
        if (f.id != decltype(f.id){}) return;
    }
    BY_HANDLE_FILE_INFORMATION old{};
    if (!GetFileInformationByHandle(h, &old)) return;
    f.volume = old.dwVolumeSerialNumber;
    const DWORD index[2] = {old.nFileIndexLow, old.nFileIndexHigh};
    f.id = {};
    std::memcpy(f.id.data(), index, sizeof index);
}

FileIdentity identity(const std::u16string& name) {
    FileIdentity f;
    const std::wstring path = file_path(name);
    // No access asked, only attributes: even a file that someone holds open
    // without sharing can be identified. Folders need backup semantics.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return f;
    f.exists = true;
    f.full_path = win32::units(win32::grown_text(
        [&](wchar_t* b, DWORD n) { return GetFullPathNameW(path.c_str(), n, b, nullptr); }));
    take_id(h, f);
    CloseHandle(h);
    return f;
}

// A name whose attributes we may not even read is, most likely, a file
// whose delete is pending until its last holder closes it.
bool attributes_denied(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_DELETE_PENDING;
}

// How long a file that another program holds is waited for, and how often
// it is tried again meanwhile.
constexpr int held_file_patience_ms = 2000;
constexpr int held_file_step_ms = 50;

// Runs `attempt` (true on success) again while it fails only because
// another program holds `path` for a moment, for up to
// held_file_patience_ms. The last error is the one of the last attempt.
template <typename Attempt>
bool patiently(const std::wstring& path, Attempt attempt) {
    // Measured on the clock: each Sleep lasts to the next timer tick.
    const std::int64_t begun = monotonic_ms();
    for (;;) {
        if (attempt()) return true;
        const DWORD error = GetLastError();
        if (monotonic_ms() - begun >= held_file_patience_ms ||
            !worth_retrying(error, attributes_denied(path))) {
            SetLastError(error);
            return false;
        }
        Sleep(static_cast<DWORD>(held_file_step_ms));
    }
}

// The error of the last make or replace that failed, for file_refusal.
DWORD g_refusal = ERROR_SUCCESS;

bool refused(DWORD error) {
    g_refusal = error;
    return false;
}

// Windows refuses to write a file where a folder of that name stands as it
// refuses a protected folder (access denied): told apart, so that a folder
// in the way is not taken for Controlled folder access.
bool refused_at(const std::wstring& path, DWORD error) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool folder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    return refused(error == ERROR_ACCESS_DENIED && folder ? ERROR_ALREADY_EXISTS : error);
}

constexpr DWORD odd_attributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

void clear_odd_attributes(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    if (!(attributes & odd_attributes)) return;
    const DWORD plain = attributes & ~odd_attributes;
    SetFileAttributesW(path.c_str(), plain ? plain : FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

namespace {

// The attributes and size of a name, its trailing separators ignored; false
// when nothing is there.
bool attributes_of(const std::u16string& name, WIN32_FILE_ATTRIBUTE_DATA& data) {
    if (name.empty()) return false;
    std::u16string path = name;
    while (path.size() > 1 && is_separator(path.back())) path.pop_back();
    // "C:\" without its backslash would mean the current folder of drive C.
    if (path.size() == 2 && path[1] == u':' && path.size() < name.size()) path += u'\\';
    return GetFileAttributesExW(file_path(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

}  // namespace

FileKind file_kind(const std::u16string& name) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!attributes_of(name, data)) return FileKind::missing;
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::folder : FileKind::file;
}

std::optional<std::uint64_t> file_size(const std::u16string& name) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!attributes_of(name, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::nullopt;
    }
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

bool copy_file(const std::u16string& from, const std::u16string& to) {
    if (from.empty() || to.empty()) return refused(ERROR_INVALID_NAME);
    const std::wstring source = file_path(from);
    const std::wstring target = file_path(to);
    // CopyFileW refuses to replace a read-only, hidden or system file, and
    // carries those attributes over from the source: a copy of a read-only
    // page would be a working file that nothing can rewrite.
    clear_odd_attributes(target);
    if (!patiently(target, [&] { return CopyFileW(source.c_str(), target.c_str(), FALSE) != 0; })) {
        const DWORD error = GetLastError();
        // A copy cut short (the disk full) is no copy.
        if (error == ERROR_DISK_FULL) DeleteFileW(target.c_str());
        return refused_at(target, error);
    }
    clear_odd_attributes(target);
    return true;
}

bool make_folders(const std::u16string& folder) {
    if (folder.empty()) return refused(ERROR_INVALID_NAME);
    // Makes every missing folder on the way; it takes a full path, with
    // backslashes only.
    std::wstring path = win32::wide(folder);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    const int made = SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    return refused(made != ERROR_SUCCESS ? static_cast<DWORD>(made) : ERROR_PATH_NOT_FOUND);
}

bool replace_file(const std::u16string& from, const std::u16string& to) {
    const std::wstring source = file_path(from), target = file_path(to);
    if (patiently(target, [&] {
            return MoveFileExW(source.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        })) {
        return true;
    }
    return refused_at(target, GetLastError());
}

bool delete_file(const std::u16string& name) {
    if (name.empty()) return false;
    const std::wstring path = file_path(name);
    if (!patiently(path, [&] { return DeleteFileW(path.c_str()) != 0; })) return false;
    // The name is gone, or its delete is pending until the last holder
    // closes it, which denies even its attributes. Wine reports success
    // for a file that its host system would not unlink, and leaves it.
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool free_name(const std::u16string& name) {
    if (name.empty()) return refused(ERROR_INVALID_NAME);
    const std::wstring path = file_path(name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    // Windows has no words of its own for a folder in a file's way.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return refused(ERROR_ALREADY_EXISTS);
    clear_odd_attributes(path);
    const std::wstring tag = L".old-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    // Why the name could not be moved aside tells more than the delete
    // tried after it.
    DWORD why = ERROR_ALREADY_EXISTS;
    for (int n = 0; n < 100; ++n) {
        const std::wstring aside = path + tag + std::to_wstring(n);
        if (GetFileAttributesW(aside.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        if (!patiently(path, [&] { return MoveFileExW(path.c_str(), aside.c_str(), 0) != 0; })) {
            why = GetLastError();
            break;
        }
        // Its delete may stay pending while another program holds it; the
        // name we need is free already.
        DeleteFileW(aside.c_str());
        return true;
    }
    delete_file(name);
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES || refused(why);
}

void make_plain_file(const std::u16string& name) {
    if (!name.empty()) clear_odd_attributes(file_path(name));
}

bool same_file(const std::u16string& a, const std::u16string& b) {
    if (a.empty() || b.empty()) return false;
    return same_file_judged(identity(a), identity(b));
}

FileHandle open_for_reading(const std::u16string& name) {
    if (name.empty()) return no_file;
    const std::wstring path = file_path(name);
    HANDLE h = INVALID_HANDLE_VALUE;
    patiently(path, [&] {
        h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        return h != INVALID_HANDLE_VALUE;
    });
    return to_file(h);
}

FileHandle open_shared_for_reading(const std::u16string& name) {
    if (name.empty()) return no_file;
    HANDLE h =
        CreateFileW(file_path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return to_file(h);
}

FileHandle open_shared_patiently(const std::u16string& name) {
    if (name.empty()) return no_file;
    const std::wstring path = file_path(name);
    HANDLE h = INVALID_HANDLE_VALUE;
    patiently(path, [&] {
        h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return h != INVALID_HANDLE_VALUE;
    });
    return to_file(h);
}

FileHandle create_for_writing(const std::u16string& name) {
    if (name.empty()) {
        refused(ERROR_INVALID_NAME);
        return no_file;
    }
    const std::wstring path = file_path(name);
    HANDLE h = INVALID_HANDLE_VALUE;
    patiently(path, [&] {
        h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        // A file we may write but not read is opened for writing alone.
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD first = GetLastError();
            h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
            // No file there: why it could not be created is the answer,
            // both to the retry rule and to the user.
            if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
                SetLastError(first);
            }
        }
        return h != INVALID_HANDLE_VALUE;
    });
    if (h == INVALID_HANDLE_VALUE) refused_at(path, GetLastError());
    return to_file(h);
}

std::int64_t read_bytes(FileHandle file, void* buffer, std::size_t size) {
    if (file == no_file) return 0;
    DWORD got = 0;
    if (!ReadFile(to_handle(file), buffer, piece(size), &got, nullptr)) {
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    }
    return got;
}

std::int64_t seek_file(FileHandle file, std::int64_t offset, SeekFrom from) {
    if (file == no_file) return -1;
    const DWORD method = from == SeekFrom::start     ? FILE_BEGIN
                         : from == SeekFrom::current ? FILE_CURRENT
                                                     : FILE_END;
    LARGE_INTEGER distance{}, place{};
    distance.QuadPart = offset;
    if (!SetFilePointerEx(to_handle(file), distance, &place, method)) return -1;
    return place.QuadPart;
}

namespace {

std::u16string g_write_error;

// What the user is told of a failed file call.
std::u16string failure_text(DWORD error) {
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return u"the disk is full";
    return win32::system_error_text(error);
}

bool write_failed() {
    g_write_error = failure_text(GetLastError());
    return false;
}

}  // namespace

std::u16string win32::system_error_text(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string reason = length ? win32::units(text, length) : std::u16string();
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == u'\r' || reason.back() == u'\n' ||
                               reason.back() == u' ' || reason.back() == u'.')) {
        reason.pop_back();
    }
    if (reason.empty()) reason = u"error " + util::decimal(error);
    return reason;
}

std::u16string write_error() { return g_write_error; }

FileRefusal file_refusal() {
    if (g_refusal == ERROR_SUCCESS) return {};
    return {failure_text(g_refusal), protected_folder_advice(g_refusal)};
}

bool write_bytes(FileHandle file, const void* data, std::size_t size) {
    if (file == no_file) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD done = 0;
        if (!WriteFile(to_handle(file), p, piece(size), &done, nullptr)) return write_failed();
        if (done == 0) {
            SetLastError(ERROR_DISK_FULL);
            return write_failed();
        }
        p += done;
        size -= done;
    }
    return true;
}

void close_file(FileHandle file) {
    if (file != no_file) CloseHandle(to_handle(file));
}

bool close_written(FileHandle file) {
    if (file == no_file) return false;
    // The file pointer stands after the last byte written.
    bool ok = SetEndOfFile(to_handle(file)) != 0 || write_failed();
    if (!CloseHandle(to_handle(file))) ok = write_failed();
    return ok;
}

}  // namespace host
