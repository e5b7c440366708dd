// Starts a program the way a macro-keypad app, a scheduled task, a launcher
// or Explorer may start it, for the end-to-end cases under Wine:
//
//   win32_launch HOW SECONDS PROGRAM [PARAMETER...]
//
// HOW: no-window (CREATE_NO_WINDOW: a console nobody sees), detached
// (DETACHED_PROCESS: no console at all), hidden-console (CREATE_NEW_CONSOLE
// shown with SW_HIDE, as keypad apps hide a batch file's console) or
// no-window-pipe (CREATE_NO_WINDOW with standard input a pipe that we never
// write nor close, the default of many process libraries).
//
// With a console of its own, shown: console (as Explorer starts a program by
// a double-click: the console is the program's alone; its standard input is
// that console, its output comes to us through a pipe, see
// run_in_own_console),
// console-pipe (standard input a pipe that we hold open and never write, as
// Node's spawn or .NET's RedirectStandardInput leave it; output to ours)
// and console-pipe-line (the same pipe, with one empty line written into
// it, as a batch file's "echo.|" gives). In console and console-pipe we
// answer like a person at the console: once "press [Enter]" shows on its
// screen, Enter is typed into it.
//
// PROGRAM gets none of our other handles and has SECONDS to end. Exits with
// its exit code; with 124 after ending it when it was still running, that
// is when it hung; 125 when it ended without a prompt on its console that
// we were to answer; 127 when it did not start.
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

// The screen of the console we are attached to holds `text`.
bool console_shows(const wchar_t* text) {
    HANDLE out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    CONSOLE_SCREEN_BUFFER_INFO info;
    bool found = false;
    if (GetConsoleScreenBufferInfo(out, &info)) {
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        std::wstring screen(cells, L' ');
        DWORD got = 0;
        if (ReadConsoleOutputCharacterW(out, screen.data(), cells, COORD{0, 0}, &got)) {
            screen.resize(got);
            found = screen.find(text) != std::wstring::npos;
        }
    }
    CloseHandle(out);
    return found;
}

// Enter, down and up, typed into the console we are attached to.
bool type_enter() {
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    INPUT_RECORD keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = keys[i].Event.KeyEvent;
        key.bKeyDown = i == 0;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = VK_RETURN;
        key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
        key.uChar.UnicodeChar = L'\r';
    }
    DWORD written = 0;
    const bool typed = WriteConsoleInputW(in, keys, 2, &written) && written == 2;
    CloseHandle(in);
    return typed;
}

// Watches the program's console until it asks for Enter, then types it;
// again every half second while the program runs, as a person would whose
// key came a moment before the program listened. False when the program
// ended before it asked.
bool answer_prompt(const PROCESS_INFORMATION& process, ULONGLONG deadline) {
    FreeConsole();
    bool typed = false;
    while (GetTickCount64() < deadline) {
        if (AttachConsole(process.dwProcessId)) {
            if (console_shows(L"...press [Enter] to continue") && type_enter()) typed = true;
            FreeConsole();
        }
        if (WaitForSingleObject(process.hProcess, typed ? 500 : 50) == WAIT_OBJECT_0) break;
    }
    return typed;
}

// The console of a double-click, which the program must find its own: we
// make it, hand it over and leave it before the program runs a single
// instruction. Were we to join it to read its screen, the program could
// count two processes on it; so its output comes to us through a pipe, and
// only once the prompt has come there (the program has judged its console
// by then) do we join it, for as long as it takes to type Enter.
DWORD run_in_own_console(std::wstring& line, DWORD seconds) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    FreeConsole();
    if (!AllocConsole()) return 127;
    HANDLE in =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    HANDLE out_read = nullptr, out_write = nullptr;
    if (in == INVALID_HANDLE_VALUE || !CreatePipe(&out_read, &out_write, &inherit, 0)) return 127;
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out_write;
    startup.hStdError = out_write;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
    CloseHandle(in);
    CloseHandle(out_write);
    FreeConsole();
    if (!started) return 127;
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);

    const ULONGLONG deadline = GetTickCount64() + seconds * 1000ull;
    std::string output;
    bool typed = false, ended = false;
    while (!ended && GetTickCount64() < deadline) {
        ended = WaitForSingleObject(process.hProcess, typed ? 500 : 20) == WAIT_OBJECT_0;
        DWORD available = 0;
        while (PeekNamedPipe(out_read, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            char buffer[4096];
            DWORD got = 0;
            if (!ReadFile(out_read, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
            output.append(buffer, got);
        }
        if (!ended && output.find("...press [Enter] to continue") != std::string::npos &&
            AttachConsole(process.dwProcessId)) {
            typed = type_enter() || typed;
            FreeConsole();
        }
    }
    DWORD code = 124;
    if (ended) GetExitCodeProcess(process.hProcess, &code);
    if (ended && !typed) code = 125;
    if (code == 124) TerminateProcess(process.hProcess, 124);
    CloseHandle(process.hProcess);
    CloseHandle(out_read);
    return code;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 4) return 2;
    const std::wstring how = args[1];
    const bool own_console =
        how == L"console" || how == L"console-pipe" || how == L"console-pipe-line";
    const bool answers = how == L"console" || how == L"console-pipe";
    DWORD flags = CREATE_NO_WINDOW;
    if (how == L"detached") flags = DETACHED_PROCESS;
    if (how == L"hidden-console" || own_console) flags = CREATE_NEW_CONSOLE;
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
    if (how == L"console") return static_cast<int>(run_in_own_console(line, seconds));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (how == L"hidden-console") {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    // The pipe's write end stays open here until the program has ended.
    HANDLE pipe_read = nullptr, pipe_write = nullptr;
    const bool pipe =
        how == L"no-window-pipe" || how == L"console-pipe" || how == L"console-pipe-line";
    if (pipe) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        if (!CreatePipe(&pipe_read, &pipe_write, &inherit, 0)) return 127;
        SetHandleInformation(pipe_write, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = pipe_read;
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        if (how == L"console-pipe-line") {
            DWORD written = 0;
            WriteFile(pipe_write, "\r\n", 2, &written, nullptr);
        }
    }
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, pipe ? TRUE : FALSE, flags, nullptr,
                        nullptr, &startup, &process)) {
        return 127;
    }
    CloseHandle(process.hThread);
    const ULONGLONG deadline = GetTickCount64() + seconds * 1000ull;
    DWORD code = 124;
    if (answers && !answer_prompt(process, deadline) &&
        WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
        code = 125;
    } else {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
        if (WaitForSingleObject(process.hProcess, left) != WAIT_TIMEOUT) {
            GetExitCodeProcess(process.hProcess, &code);
        }
    }
    if (code == 124) TerminateProcess(process.hProcess, 124);
    CloseHandle(process.hProcess);
    if (pipe) CloseHandle(pipe_read), CloseHandle(pipe_write);
    return static_cast<int>(code);
}
