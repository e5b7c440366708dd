// Starting programs on Windows.
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_win32_internal.h"
#include "host/win32_command_line.h"
#include "host/win32_rules.h"
#include "util/text.h"

namespace host {

namespace {

// A failed start in the system's words; "%1" in them stands for the program.
ProgramRun failed(DWORD error, const std::u16string& program) {
    return {false, util::replace_all(win32::system_error_text(error), u"%1", program)};
}

// A job that ends every process in it when its last handle closes: pandoc
// installed by a package manager is a small shim that starts the real pandoc
// as its child, which must end with it. Null when the system has none to give.
HANDLE job_that_ends_its_processes() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// Waits for the process, for no longer than `limit` allows; a process that
// outlives it is ended with everything in its job, and is gone (its files
// closed) when this returns.
void wait_for(HANDLE process, HANDLE job, TimeLimit* limit) {
    if (!limit || limit->seconds <= 0) {
        WaitForSingleObject(process, INFINITE);
        return;
    }
    // INFINITE is the largest DWORD: stay below it.
    constexpr DWORD longest = 0xFFFFFFFEu / 1000u;
    const DWORD seconds =
        static_cast<DWORD>(limit->seconds) < longest ? static_cast<DWORD>(limit->seconds) : longest;
    if (WaitForSingleObject(process, seconds * 1000u) != WAIT_TIMEOUT) return;
    if (!job || !TerminateJobObject(job, 1)) TerminateProcess(process, 1);
    // Ending takes a moment; a process that cannot be ended must not
    // hang us after all.
    WaitForSingleObject(process, 10000);
    limit->expired = true;
}

ProgramRun launch(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                  const std::u16string& working_folder, bool wait, TimeLimit* limit,
                  HANDLE output = nullptr) {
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
        startup.hStdOutput = output ? output : GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        inherit = TRUE;
        // Started hidden (a keypad app, a scheduled task), we must not make
        // a console program pop up a console window of its own.
        if (!GetConsoleWindow()) flags |= CREATE_NO_WINDOW;
    }
    // A program with a time limit goes into a job before it runs a single
    // instruction, so that nothing it starts escapes the limit.
    HANDLE job = limit ? job_that_ends_its_processes() : nullptr;
    if (job) flags |= CREATE_SUSPENDED;
    // A program left running (the browser) must outlive voxtrim: a launcher
    // that runs voxtrim in a job that ends its processes when it closes (a
    // scheduled task, Run As, some terminals) would end it with us. A job
    // that allows no breakaway refuses the start; then it is made without.
    if (!wait) flags |= CREATE_BREAKAWAY_FROM_JOB;
    PROCESS_INFORMATION process{};
    auto create = [&] {
        return CreateProcessW(nullptr, line.data(), nullptr, nullptr, inherit, flags, nullptr,
                              folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    };
    BOOL created = create();
    if (!created && (flags & CREATE_BREAKAWAY_FROM_JOB) &&
        start_again_without_breakaway(GetLastError())) {
        flags &= ~static_cast<DWORD>(CREATE_BREAKAWAY_FROM_JOB);
        line = win32::wide(windows_command_line(program, arguments));
        created = create();
    }
    if (!created) {
        const DWORD error = GetLastError();
        if (job) CloseHandle(job);
        return failed(error, program);
    }
    if (job && !AssignProcessToJobObject(job, process.hProcess)) {
        CloseHandle(job);
        job = nullptr;
    }
    if (flags & CREATE_SUSPENDED) ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    if (!wait) return {true, {}, reinterpret_cast<ProcessHandle>(process.hProcess)};
    wait_for(process.hProcess, job, limit);
    // Whatever the program left running ends with its job.
    if (job) CloseHandle(job);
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

ProgramRun ask_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                       TimeLimit& limit, std::string& answer) {
    answer.clear();
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    constexpr DWORD room = 64 * 1024;
    if (!CreatePipe(&read_end, &write_end, &inherited, room))
        return failed(GetLastError(), program);
    // Only the program's end is inherited.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    const ProgramRun started = launch(program, arguments, {}, true, &limit, write_end);
    CloseHandle(write_end);
    // The program has ended: take what it left in the pipe, without waiting
    // for a writer that may still hold it open.
    char block[4096];
    DWORD waiting = 0;
    while (PeekNamedPipe(read_end, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
        DWORD got = 0;
        const DWORD take = waiting < sizeof block ? waiting : DWORD{sizeof block};
        if (!ReadFile(read_end, block, take, &got, nullptr) || got == 0) break;
        answer.append(block, got);
    }
    CloseHandle(read_end);
    return started;
}

}  // namespace host
