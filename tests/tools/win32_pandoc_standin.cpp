// pandoc.exe stand-ins for the end-to-end cases under Wine, which need no
// real conversion. Asked for "--version", it answers as pandoc does.
//
//   win32_pandoc_standin ... -o FILE ...
//
// With VOXTRIM_STANDIN_CHILD set (to a file name), behaves as a package
// manager's shim: starts itself again as its child and waits for it; the
// child waits 6 seconds, writes a page to FILE, then does as with
// VOXTRIM_STANDIN_HANG on the file VOXTRIM_STANDIN_CHILD names.
//
// With VOXTRIM_STANDIN_HANG set (to a file name), writes the start of a
// page to FILE, keeps FILE open as a writer would, and does not end: it
// rewrites the file that the variable names every 100 ms, so that a case
// can tell whether it still runs. After a minute it gives up, so that a
// voxtrim that waits for it fails its case instead of hanging it. Otherwise writes a page with one
// marked section to FILE and ends; with VOXTRIM_STANDIN_CONSOLE set, it first writes "window" or
// "no window" into the file that names, for whether it got a console window.
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <string>

namespace {

std::wstring environment(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2];
    const DWORD got = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return got > 0 && got < MAX_PATH * 2 ? std::wstring(value, got) : std::wstring();
}

// Writes the bytes to a new file; the handle stays open when `keep`.
HANDLE write(const std::wstring& file, const std::string& bytes, bool keep) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return h;
    DWORD done = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    if (keep) return h;
    CloseHandle(h);
    return INVALID_HANDLE_VALUE;
}

std::wstring output_file() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring file;
    for (int i = 1; args && i + 1 < count; ++i) {
        if (lstrcmpW(args[i], L"-o") == 0) file = args[i + 1];
    }
    LocalFree(args);
    return file;
}

// Rewrites `heartbeat` every 100 ms for a minute.
int beat_for_a_minute(const std::wstring& heartbeat) {
    for (unsigned beat = 0; beat < 600; ++beat) {
        write(heartbeat, std::to_string(beat), false);
        Sleep(100);
    }
    return 3;
}

// The shim's part: the same program with the same command line as a child.
int start_child_and_wait() {
    SetEnvironmentVariableW(L"VOXTRIM_STANDIN_ROLE", L"child");
    std::wstring line = GetCommandLineW();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 4;
    }
    WaitForSingleObject(process.hProcess, 60000);
    return 3;
}

}  // namespace

// True when the command line asks for the version, as -check does.
bool version_asked() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    bool asked = false;
    for (int i = 1; args && i < count; ++i) asked = asked || lstrcmpW(args[i], L"--version") == 0;
    LocalFree(args);
    return asked;
}

int main() {
    if (version_asked()) {
        // A real pandoc answers with more lines; the first names it.
        const char answer[] = "pandoc.exe 3.6 (stand-in)\r\nFeatures: +server +lua\r\n";
        DWORD done = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), answer, sizeof answer - 1, &done, nullptr);
        return 0;
    }
    const std::wstring output = output_file();
    if (output.empty()) return 2;
    const std::wstring child_beat = environment(L"VOXTRIM_STANDIN_CHILD");
    if (!child_beat.empty()) {
        if (environment(L"VOXTRIM_STANDIN_ROLE") != L"child") return start_child_and_wait();
        Sleep(6000);
        write(output, "<html><head><title>voxtrim</title></head><body><p>late</p>", false);
        return beat_for_a_minute(child_beat);
    }
    const std::wstring heartbeat = environment(L"VOXTRIM_STANDIN_HANG");
    if (!heartbeat.empty()) {
        write(output, "<html><head><title>voxtrim</title></head><body><p>&lt;&lt; imm", true);
        return beat_for_a_minute(heartbeat);
    }
    const std::wstring console = environment(L"VOXTRIM_STANDIN_CONSOLE");
    if (!console.empty()) write(console, GetConsoleWindow() ? "window" : "no window", false);
    write(output,
          "<html><head><title>voxtrim</title></head><body><p>Before</p>"
          "<p>&lt;&lt; immersive &gt;&gt;</p><p>Kept text</p>"
          "<p>&lt;&lt; endimmersive &gt;&gt;</p></body></html>",
          false);
    return 0;
}
