// Another program holding a file open, for the end-to-end cases under Wine:
//
//   win32_hold_file FILE no|read READY STOP
//
// Opens FILE for reading with no sharing ("no") or with read sharing
// ("read"), creates READY once the file is held, and keeps it until STOP
// exists (at most a minute, so that a failed case never hangs). Exits with
// 2 when FILE cannot be opened; READY is then not created.
//
//   win32_hold_file --appears FILE no|read MILLISECONDS READY WATCHING
//
// What a virus scanner or the search indexer does: creates WATCHING, then
// waits (at most a minute) until FILE can be opened, that is right after it
// appears or after its writer closed it, holds it for MILLISECONDS, and
// creates READY when it has let go. Exits with 2 when FILE never could be
// opened.
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <cwchar>

namespace {

HANDLE open_held(const wchar_t* file, const wchar_t* sharing) {
    const DWORD share = lstrcmpW(sharing, L"read") == 0 ? FILE_SHARE_READ : 0;
    return CreateFileW(file, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

void create(const wchar_t* file) {
    HANDLE h =
        CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

int hold_until_stop(wchar_t** args) {
    HANDLE held = open_held(args[1], args[2]);
    if (held == INVALID_HANDLE_VALUE) return 2;
    create(args[3]);
    for (int waited = 0; waited < 60000; waited += 20) {
        if (GetFileAttributesW(args[4]) != INVALID_FILE_ATTRIBUTES) break;
        Sleep(20);
    }
    CloseHandle(held);
    return 0;
}

int hold_when_it_appears(wchar_t** args) {
    HANDLE held = INVALID_HANDLE_VALUE;
    const DWORD start = GetTickCount();
    create(args[6]);
    // No pause between tries: the file is to be caught the moment it can be.
    while ((held = open_held(args[2], args[3])) == INVALID_HANDLE_VALUE) {
        if (GetTickCount() - start > 60000) return 2;
        Sleep(0);
    }
    Sleep(static_cast<DWORD>(wcstoul(args[4], nullptr, 10)));
    CloseHandle(held);
    create(args[5]);
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return 1;
    int code = 1;
    if (count == 7 && lstrcmpW(args[1], L"--appears") == 0) {
        code = hold_when_it_appears(args);
    } else if (count == 5) {
        code = hold_until_stop(args);
    }
    LocalFree(args);
    return code;
}
