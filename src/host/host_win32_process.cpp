// Starting programs on Windows.
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_win32_internal.h"
#include "host/win32_command_line.h"

namespace host {

bool run_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                 const std::u16string& working_folder, bool wait) {
    // CreateProcessW may write into the command line, so it gets a copy.
    std::wstring line = win32::wide(windows_command_line(program, arguments));
    const std::wstring folder = win32::wide(working_folder);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // A child we wait for (pandoc) writes where we write, even when our
    // output goes to a file; one left running gets nothing of ours.
    BOOL inherit = FALSE;
    if (wait) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        inherit = TRUE;
    }
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, inherit, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        return false;
    }
    if (wait) WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace host
