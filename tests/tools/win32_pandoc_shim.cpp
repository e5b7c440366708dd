// pandoc.exe for voxtrim.exe under Wine: runs the Linux pandoc through the
// script tools/pandoc-shim and ends only when that has finished, with its
// exit code.
//
// Wine starts a Linux program from CreateProcessW but hands back no process
// to wait for, so voxtrim.exe would go on before pandoc has written
// anything. The script therefore reports its end by creating a file (beside
// this program, under Wine's drive Z:, which the script can reach), and this
// program waits for that file.
#include <windows.h>

#include <string>

#ifndef PANDOC_SHIM_SCRIPT
#error "PANDOC_SHIM_SCRIPT: the script's Linux path"
#endif

namespace {

// The script's Linux path as Wine names it: drive Z: is the Linux root.
std::wstring script() {
    std::wstring path = L"Z:";
    for (const char* c = PANDOC_SHIM_SCRIPT; *c; ++c) path += *c == '/' ? L'\\' : wchar_t(*c);
    return path;
}

// What follows the program's own name on the command line, blank included.
std::wstring parameters() {
    const std::wstring line = GetCommandLineW();
    std::size_t end;
    if (!line.empty() && line[0] == L'"') {
        end = line.find(L'"', 1);
        end = end == std::wstring::npos ? line.size() : end + 1;
    } else {
        end = line.find(L' ');
        if (end == std::wstring::npos) end = line.size();
    }
    return line.substr(end);
}

// Beside this program, which runs in every Wine prefix of the tests at once:
// process ids are each prefix's own and repeat between them, so the name
// takes the clock's count too.
std::wstring done_file() {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    path.erase(path.find_last_of(L'\\') + 1);
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return path + L"pandoc-shim-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(count.QuadPart) + L".done";
}

int read_exit_code(const std::wstring& file) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    char text[16] = {};
    DWORD got = 0;
    ReadFile(h, text, sizeof text - 1, &got, nullptr);
    CloseHandle(h);
    return atoi(text);
}

}  // namespace

int main() {
    const std::wstring done = done_file();
    DeleteFileW(done.c_str());
    std::wstring command = L"\"" + script() + L"\" --shim-done \"" + done + L"\"" + parameters();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 127;
    }
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    // Ten minutes at most: a test must not hang for ever.
    for (int waited = 0; GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES;
         waited += 20) {
        if (waited > 600000) return 124;
        Sleep(20);
    }
    const int code = read_exit_code(done);
    DeleteFileW(done.c_str());
    return code;
}
