// The lock file on Windows: the file opened without sharing and deleted
// when its handle closes, which the system does for a process that ends in
// any way.
#include <windows.h>

#include "host/host.h"
#include "host/host_win32_internal.h"
#include "host/work_lock.h"

namespace host {

LockHandle try_lock_file(const std::u16string& name, LockTry& tried) {
    const std::wstring path = win32::file_path(name);
    // Not inheritable (no security attributes): a browser started from this
    // run holds no share in it.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        tried =
            win32_lock_failure(error, GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES);
        return no_lock;
    }
    tried = LockTry::taken;
    return reinterpret_cast<LockHandle>(file);
}

void unlock_file(LockHandle lock, const std::u16string&) {
    // Deleted as it closes.
    if (lock != no_lock) CloseHandle(reinterpret_cast<HANDLE>(lock));
}

}  // namespace host
