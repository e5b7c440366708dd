// Starts a program the way a macro-keypad app or a scheduled task may start
// a batch file, for the end-to-end cases under Wine:
//
//   win32_launch HOW SECONDS PROGRAM [PARAMETER...]
//
// HOW: no-window (CREATE_NO_WINDOW: a console nobody sees), detached
// (DETACHED_PROCESS: no console at all), hidden-console (CREATE_NEW_CONSOLE
// shown with SW_HIDE, as keypad apps hide a batch file's console) or
// no-window-pipe (CREATE_NO_WINDOW with standard input a pipe that we never
// write nor close, the default of many process libraries). PROGRAM gets none
// of our other handles and has SECONDS to end. Exits with its exit code;
// with 124 after ending it when it was still running, that is when it hung;
// 127 when it did not start.
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <cwchar>
#include <string>

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 4) return 2;
    const std::wstring how = args[1];
    DWORD flags = CREATE_NO_WINDOW;
    if (how == L"detached") flags = DETACHED_PROCESS;
    if (how == L"hidden-console") flags = CREATE_NEW_CONSOLE;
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
    if (how == L"hidden-console") {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    // The pipe's write end stays open here until the program has ended.
    HANDLE pipe_read = nullptr, pipe_write = nullptr;
    const bool pipe = how == L"no-window-pipe";
    if (pipe) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        if (!CreatePipe(&pipe_read, &pipe_write, &inherit, 0)) return 127;
        SetHandleInformation(pipe_write, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = pipe_read;
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, pipe ? TRUE : FALSE, flags, nullptr,
                        nullptr, &startup, &process)) {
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
    if (pipe) CloseHandle(pipe_read), CloseHandle(pipe_write);
    return static_cast<int>(code);
}
