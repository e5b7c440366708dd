// The host's file services on Windows: sizes, identity, copy, delete and the
// raw handles under the buffered file slots. Every name goes through
// win32::file_path, so paths beyond the classic 260-character limit work.
#include <windows.h>

#include "host/host.h"
#include "host/host_win32_internal.h"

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

// Volume serial number and file index: the identity of an open file.
bool identity(const std::u16string& name, BY_HANDLE_FILE_INFORMATION& info) {
    // No access asked, only attributes: even a file that someone holds open
    // without sharing can be identified. Folders need backup semantics.
    HANDLE h = CreateFileW(file_path(name).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return ok;
}

}  // namespace

std::int64_t file_size(const std::u16string& name) {
    if (name.empty()) return -1;
    std::u16string path = name;
    while (path.size() > 1 && is_separator(path.back())) path.pop_back();
    // "C:\" without its backslash would mean the current folder of drive C.
    if (path.size() == 2 && path[1] == u':' && path.size() < name.size()) path += u'\\';
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(file_path(path).c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -2;
    return static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
}

bool copy_file(const std::u16string& from, const std::u16string& to) {
    if (from.empty() || to.empty()) return false;
    return CopyFileW(file_path(from).c_str(), file_path(to).c_str(), FALSE) != 0;
}

bool delete_file(const std::u16string& name) {
    if (name.empty()) return false;
    return DeleteFileW(file_path(name).c_str()) != 0;
}

bool same_file(const std::u16string& a, const std::u16string& b) {
    if (a.empty() || b.empty()) return false;
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (!identity(a, ia) || !identity(b, ib)) return false;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

FileHandle open_for_reading(const std::u16string& name) {
    if (name.empty()) return no_file;
    HANDLE h = CreateFileW(file_path(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return to_file(h);
}

FileHandle open_shared_for_reading(const std::u16string& name) {
    if (name.empty()) return no_file;
    HANDLE h =
        CreateFileW(file_path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return to_file(h);
}

FileHandle create_for_writing(const std::u16string& name) {
    if (name.empty()) return no_file;
    std::wstring path = file_path(name);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file we may write but not read is opened for writing alone.
    if (h == INVALID_HANDLE_VALUE) {
        h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    }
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

bool write_bytes(FileHandle file, const void* data, std::size_t size) {
    if (file == no_file) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD done = 0;
        if (!WriteFile(to_handle(file), p, piece(size), &done, nullptr) || done == 0) {
            return false;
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
    bool ok = SetEndOfFile(to_handle(file)) != 0;
    if (!CloseHandle(to_handle(file))) ok = false;
    return ok;
}

}  // namespace host
