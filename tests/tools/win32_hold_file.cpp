// Another program holding a file open, for the end-to-end cases under Wine:
//
//   win32_hold_file FILE no|read READY STOP
//
// Opens FILE for reading with no sharing ("no") or with read sharing
// ("read"), creates READY once the file is held, and keeps it until STOP
// exists (at most a minute, so that a failed case never hangs). Exits with
// 2 when FILE cannot be opened; READY is then not created.
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count != 5) return 1;
    const DWORD share = lstrcmpW(args[2], L"read") == 0 ? FILE_SHARE_READ : 0;
    HANDLE held = CreateFileW(args[1], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 2;

    HANDLE ready = CreateFileW(args[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
    for (int waited = 0; waited < 60000; waited += 20) {
        if (GetFileAttributesW(args[4]) != INVALID_FILE_ATTRIBUTES) break;
        Sleep(20);
    }
    CloseHandle(held);
    LocalFree(args);
    return 0;
}
