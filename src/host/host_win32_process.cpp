// Starting programs on Windows.
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_win32_internal.h"
#include "host/win32_command_line.h"
#include "util/text.h"

namespace host {

namespace {

// The system's own words for a failed start, as one line without its full
// stop; "%1" in them stands for the program.
ProgramRun failed(DWORD error, const std::u16string& program) {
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
    reason = util::replace_all(reason, u"%1", program);
    if (reason.empty()) reason = u"error " + util::decimal(error);
    return {false, reason};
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
    CloseHandle(process.hThread);
    if (!wait) return {true, {}, reinterpret_cast<ProcessHandle>(process.hProcess)};
    wait_for(process.hProcess, limit);
    CloseHandle(process.hProcess);
    return {true, {}};
}

std::u16string image_name(HANDLE process) {
    return win32::units(win32::grown_text([process](wchar_t* buffer, DWORD capacity) {
        DWORD size = capacity;
        if (QueryFullProcessImageNameW(process, 0, buffer, &size)) return size;
        // Too small a buffer fails without saying how much it needs.
        return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? capacity : 0;
    }));
}

}  // namespace

std::u16string process_program(std::uint32_t process_id) {
    if (process_id == 0) return {};
    // The limited right is given also for processes that run as
    // administrator, and is all the image name needs.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    if (!process) return {};
    std::u16string name = image_name(process);
    CloseHandle(process);
    return name;
}

std::u16string running_program(ProcessHandle process) {
    if (process == no_process) return {};
    HANDLE handle = reinterpret_cast<HANDLE>(process);
    if (WaitForSingleObject(handle, 0) != WAIT_TIMEOUT) return {};
    return image_name(handle);
}

void let_go(ProcessHandle process) {
    if (process != no_process) CloseHandle(reinterpret_cast<HANDLE>(process));
}

ProgramRun run_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                       const std::u16string& working_folder, bool wait) {
    return launch(program, arguments, working_folder, wait, nullptr);
}

ProgramRun run_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                       const std::u16string& working_folder, TimeLimit& limit) {
    return launch(program, arguments, working_folder, true, &limit);
}

}  // namespace host
