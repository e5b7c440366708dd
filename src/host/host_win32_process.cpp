// Starting programs on Windows.
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_win32_internal.h"
#include "host/win32_command_line.h"
#include "util/text.h"

namespace host {

namespace {

// A failed start in the system's words; "%1" in them stands for the program.
ProgramRun failed(DWORD error, const std::u16string& program) {
    return {false, util::replace_all(win32::system_error_text(error), u"%1", program)};
}

// Waits for the process, for no longer than `limit` allows; a process that
// outlives it is ended, and is gone (its files closed) when this returns.
// Only the process itself: pandoc.exe starts no others.
void wait_for(HANDLE process, TimeLimit* limit) {
    if (!limit || limit->seconds <= 0) {
        WaitForSingleObject(process, INFINITE);
        return;
    }
    // INFINITE is the largest DWORD: stay below it.
    constexpr DWORD longest = 0xFFFFFFFEu / 1000u;
    const DWORD seconds =
        static_cast<DWORD>(limit->seconds) < longest ? static_cast<DWORD>(limit->seconds) : longest;
    if (WaitForSingleObject(process, seconds * 1000u) != WAIT_TIMEOUT) return;
    TerminateProcess(process, 1);
    // Ending takes a moment; a process that cannot be ended must not
    // hang us after all.
    WaitForSingleObject(process, 10000);
    limit->expired = true;
}

ProgramRun launch(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                  const std::u16string& working_folder, bool wait, TimeLimit* limit) {
    // CreateProcessW may write into the command line, so it gets a copy.
    std::wstring line = win32::wide(windows_command_line(program, arguments));
    const std::wstring folder = win32::wide(working_folder);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // A child we wait for (pandoc) writes where we write, even when our
    // output goes to a file; one left running gets nothing of ours.
    BOOL inherit = FALSE;
    DWORD flags = 0;
    if (wait) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        inherit = TRUE;
        // Started hidden (a keypad app, a scheduled task), we must not make
        // a console program pop up a console window of its own.
        if (!GetConsoleWindow()) flags |= CREATE_NO_WINDOW;
    }
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, inherit, flags, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        return failed(GetLastError(), program);
    }
    if (wait) wait_for(process.hProcess, limit);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {true, {}};
}

}  // namespace

ProgramRun run_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                       const std::u16string& working_folder, bool wait) {
    return launch(program, arguments, working_folder, wait, nullptr);
}

ProgramRun run_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                       const std::u16string& working_folder, TimeLimit& limit) {
    return launch(program, arguments, working_folder, true, &limit);
}

}  // namespace host
