// Starts a program the way a macro-keypad app or a scheduled task may start
// a batch file, for the end-to-end cases under Wine:
//
//   win32_launch no-window|detached SECONDS PROGRAM [PARAMETER...]
//
// PROGRAM runs with CREATE_NO_WINDOW (a console nobody sees) or
// DETACHED_PROCESS (no console at all), gets none of our handles, and has
// SECONDS to end. Exits with its exit code; with 124 after ending it when
// it was still running, that is when it hung; 127 when it did not start.
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <cwchar>
#include <string>

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 4) return 2;
    const DWORD flags = lstrcmpW(args[1], L"detached") == 0 ? DETACHED_PROCESS : CREATE_NO_WINDOW;
    const DWORD seconds = static_cast<DWORD>(wcstoul(args[2], nullptr, 10));
    // Every parameter between double quotes, the empty ones included.
    std::wstring line;
    for (int i = 3; i < count; ++i) {
        if (i > 3) line += L' ';
        line += L'"';
        line += args[i];
        line += L'"';
    }
    LocalFree(args);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                        &startup, &process)) {
        return 127;
    }
    CloseHandle(process.hThread);
    DWORD code = 124;
    if (WaitForSingleObject(process.hProcess, seconds * 1000) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 124);
    } else {
        GetExitCodeProcess(process.hProcess, &code);
    }
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
