// The host services on Windows: start-up, console, parameters, clock,
// folders, names and case mapping. Files are in host_win32_files.cpp.
// Windows Sockets before windows.h, which would bring in the old sockets.
#include <winsock2.h>

#include <shlobj.h>
#include <windows.h>

#include <atomic>
#include <cwchar>

#include "host/file_rules.h"
#include "host/host.h"
#include "host/host_win32_internal.h"
#include "host/wait_clock.h"
#include "host/win32_command_line.h"
#include "host/win32_rules.h"
#include "util/text.h"

namespace host {

using win32::grown_text;
using win32::units;
using win32::wide;

namespace {

std::vector<std::u16string> g_parameters;
bool g_sockets_started = false;

std::u16string with_backslash(std::u16string folder) {
    if (!folder.empty() && !is_separator(folder.back())) folder += u'\\';
    return folder;
}

// Writes every byte, however the handle splits the writes up.
bool write_all(HANDLE out, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!WriteFile(out, data, chunk, &done, nullptr) || done == 0) return false;
        data += done;
        size -= done;
    }
    return true;
}

// False when the handle is no console; then nothing has been written.
bool write_console(HANDLE out, const std::u16string& line) {
    const wchar_t* p = reinterpret_cast<const wchar_t*>(line.data());
    std::size_t left = line.size();
    bool first = true;
    while (left > 0) {
        // Older consoles refuse very long writes: hand them over in pieces.
        DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
        DWORD done = 0;
        if (!WriteConsoleW(out, p, chunk, &done, nullptr) || done == 0) return !first;
        first = false;
        p += done;
        left -= done;
    }
    return true;
}

// From the shell's known folders; empty when the folder is not known.
std::u16string known_folder(const GUID& id) {
    PWSTR path = nullptr;
    std::u16string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path) {
        folder = units(path, wcslen(path));
    }
    CoTaskMemFree(path);
    return folder;
}

// FOLDERID_Downloads, FOLDERID_Documents and FOLDERID_Profile (the known-folder form of
// CSIDL_PROFILE), spelled out so no GUID library has to be linked.
constexpr GUID downloads_id = {
    0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}};
constexpr GUID documents_id = {
    0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};
constexpr GUID profile_id = {
    0x5E6C858F, 0x0E22, 0x4760, {0x9A, 0xFE, 0xEA, 0x33, 0x17, 0xB6, 0x71, 0x73}};

std::u16string ansi_to_units(const char* text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 1) return {};
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), length);
    out.resize(static_cast<std::size_t>(length - 1));
    return units(out);
}

// The console input whose QuickEdit the run turned off, and the mode it
// gets back. The flag is taken by whoever gives the mode back first: the
// closing wait, stop(), or the console's control handler on its own thread
// after Ctrl+C or when the window is closed.
HANDLE g_console_input = nullptr;
DWORD g_console_mode_afterwards = 0;
std::atomic<bool> g_console_mode_changed{false};

BOOL WINAPI give_console_mode_back(DWORD) {
    restore_console_mode();
    return FALSE;  // the usual handling goes on: the process ends
}

// The console itself, not standard input: a run whose input is redirected
// still writes to a console that a click would hold.
void turn_quick_edit_off() {
    HANDLE console =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    const ConsoleInputModes modes = quick_edit_off(
        GetConsoleMode(console, &mode) ? std::optional<std::uint32_t>(mode) : std::nullopt);
    if (!modes.change || !SetConsoleMode(console, modes.during_run)) {
        CloseHandle(console);
        return;
    }
    g_console_input = console;
    g_console_mode_afterwards = modes.afterwards;
    g_console_mode_changed = true;
    SetConsoleCtrlHandler(give_console_mode_back, TRUE);
}

// Winsock names are at most 256 bytes long.
bool own_host_name(char (&name)[257]) {
    name[256] = '\0';
    return gethostname(name, 256) == 0;
}

}  // namespace

void start(int, char**) {
    // The C runtime's argv would split by other rules; ours reads the line.
    const wchar_t* line = GetCommandLineW();
    g_parameters = split_command_line(units(line, wcslen(line)));
    WSADATA data;
    g_sockets_started = WSAStartup(MAKEWORD(1, 1), &data) == 0;
    turn_quick_edit_off();
}

void stop() {
    restore_console_mode();
    if (g_sockets_started) WSACleanup();
    g_sockets_started = false;
}

void restore_console_mode() {
    // The handle stays open: the control handler may still come to it.
    if (g_console_mode_changed.exchange(false)) {
        SetConsoleMode(g_console_input, g_console_mode_afterwards);
    }
}

void write_line(const std::u16string& text) {
    std::u16string line = text + u"\r\n";
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
    if (write_console(out, line)) return;
    std::string bytes = util::to_utf8(line);
    // WriteFile keeps nothing back, so the line is out once it returns.
    write_all(out, bytes.data(), bytes.size());
}

namespace {

// One line typed into the console. Keys pressed before the question was
// asked (an impatient Enter while pandoc ran) must not answer it, so they
// are dropped first; line mode with echo, whatever an earlier program left
// set, and CR as well as LF ends the line.
bool read_console_line(HANDLE in, DWORD mode) {
    FlushConsoleInputBuffer(in);
    SetConsoleMode(in, mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    wchar_t buffer[256];
    bool got_any = false;
    for (;;) {
        DWORD got = 0;
        if (!ReadConsoleW(in, buffer, 256, &got, nullptr) || got == 0) break;
        got_any = true;
        if (wmemchr(buffer, L'\n', got) || wmemchr(buffer, L'\r', got)) break;
    }
    SetConsoleMode(in, mode);
    return got_any;
}

}  // namespace

bool read_line() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    if (GetConsoleMode(in, &mode)) return read_console_line(in, mode);
    // Redirected: one byte at a time, so nothing after the line is consumed.
    bool got_any = false;
    for (;;) {
        char c = 0;
        DWORD got = 0;
        if (!ReadFile(in, &c, 1, &got, nullptr) || got == 0) return got_any;
        got_any = true;
        if (c == '\n') return true;
    }
}

namespace {

// The console itself, whatever the standard handles are; null when there is
// none.
HANDLE open_console(const wchar_t* name) {
    HANDLE console =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    return console == INVALID_HANDLE_VALUE ? nullptr : console;
}

// Takes the input events that have arrived; true when one was Enter.
bool enter_pressed(HANDLE console) {
    DWORD waiting = 0;
    bool enter = false;
    while (GetNumberOfConsoleInputEvents(console, &waiting) && waiting > 0) {
        INPUT_RECORD records[32];
        DWORD got = 0;
        if (!ReadConsoleInputW(console, records, waiting < 32 ? waiting : 32, &got) || got == 0) {
            break;
        }
        for (DWORD i = 0; i < got; ++i) {
            const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
            if (records[i].EventType == KEY_EVENT && key.bKeyDown &&
                (key.wVirtualKeyCode == VK_RETURN || key.uChar.UnicodeChar == L'\r')) {
                enter = true;
            }
        }
    }
    return enter;
}

// What a pipe holds now, taken up to and including its first line break
// without waiting for more: true once a line, or the end of the input, has
// come.
bool piped_line_done(HANDLE in) {
    DWORD waiting = 0;
    // Fails at the end of the input: the writer has closed its end.
    if (!PeekNamedPipe(in, nullptr, 0, nullptr, &waiting, nullptr)) return true;
    for (; waiting > 0; --waiting) {
        char c = 0;
        DWORD got = 0;
        if (!ReadFile(in, &c, 1, &got, nullptr) || got == 0) return true;
        if (c == '\n') return true;
    }
    return false;
}

}  // namespace

bool read_console_enter(bool also_input) {
    HANDLE console = open_console(L"CONIN$");
    if (!console) return false;
    HANDLE in = also_input ? GetStdHandle(STD_INPUT_HANDLE) : nullptr;
    if (in == INVALID_HANDLE_VALUE) in = nullptr;
    // Keys pressed before the question was asked must not answer it.
    FlushConsoleInputBuffer(console);
    // A pipe cannot be waited on: it is looked at between short waits on
    // the console.
    const DWORD step = in ? 50 : INFINITE;
    bool answered = false;
    while (!answered) {
        if (in && piped_line_done(in)) break;
        const DWORD got = WaitForSingleObject(console, step);
        if (got == WAIT_FAILED) break;
        answered = got == WAIT_OBJECT_0 && enter_pressed(console);
    }
    CloseHandle(console);
    return true;
}

void show_in_console(const std::u16string& text) {
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return;  // written there already
    HANDLE console = open_console(L"CONOUT$");
    if (!console) return;
    write_console(console, text + u"\r\n");
    CloseHandle(console);
}

int console_columns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

int console_process_count() {
    DWORD processes[4];
    return static_cast<int>(GetConsoleProcessList(processes, 4));
}

StandardInput standard_input() {
    StandardInput input;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return input;
    DWORD mode = 0;
    if (GetConsoleMode(in, &mode)) {
        input.kind = InputKind::console;
    } else {
        switch (GetFileType(in)) {
        case FILE_TYPE_PIPE:
            input.kind = InputKind::pipe;
            break;
        case FILE_TYPE_DISK:
        case FILE_TYPE_CHAR:  // NUL and the like read as an empty file
            input.kind = InputKind::disk_file;
            break;
        default:
            break;
        }
    }
    // NULL when started with CREATE_NO_WINDOW or from a program without a
    // console. A launcher that hides the console (SW_HIDE) leaves a window
    // that nobody sees; Windows Terminal owns a hidden one by its own.
    if (HWND window = GetConsoleWindow()) {
        input.console_window = true;
        HWND root = GetAncestor(window, GA_ROOTOWNER);
        input.console_window_shown = IsWindowVisible(root ? root : window) != FALSE;
    }
    return input;
}

std::vector<std::u16string> parameters() { return g_parameters; }

std::int64_t clock_seconds() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return util::join_seconds({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond});
}

std::int64_t monotonic_ms() { return steady_milliseconds(); }

void delay(int milliseconds) { Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0); }

char16_t separator() { return u'\\'; }

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string temp_folder() {
    std::wstring reported = grown_text([](wchar_t* b, DWORD n) { return GetTempPathW(n, b); });
    if (reported.empty()) return {};
    std::wstring full =
        grown_text([&](wchar_t* b, DWORD n) { return GetLongPathNameW(reported.c_str(), b, n); });
    return with_backslash(units(full));
}

std::u16string current_folder() {
    return with_backslash(
        units(grown_text([](wchar_t* b, DWORD n) { return GetCurrentDirectoryW(n, b); })));
}

std::u16string program_folder() { return util::folder_part(program_path()); }

std::u16string program_path() {
    std::wstring path =
        grown_text([](wchar_t* b, DWORD n) { return GetModuleFileNameW(nullptr, b, n); });
    return units(path);
}

std::u16string downloads_folder() {
    std::u16string downloads = known_folder(downloads_id);
    if (!downloads.empty()) return with_backslash(downloads);
    return with_backslash(known_folder(profile_id)) + u"Downloads\\";
}

std::u16string documents_folder() {
    std::u16string documents = known_folder(documents_id);
    if (!documents.empty()) return with_backslash(documents);
    return with_backslash(known_folder(profile_id)) + u"Documents\\";
}

std::u16string user_name() {
    return units(
        grown_text([](wchar_t* b, DWORD n) { return GetEnvironmentVariableW(L"USERNAME", b, n); }));
}

std::u16string environment_variable(const std::u16string& name) {
    const std::wstring key = wide(name);
    return units(grown_text(
        [&](wchar_t* b, DWORD n) { return GetEnvironmentVariableW(key.c_str(), b, n); }));
}

std::u16string host_name() {
    char name[257];
    if (!own_host_name(name)) return {};
    return ansi_to_units(name);
}

std::vector<std::uint32_t> ipv4_addresses() {
    std::vector<std::uint32_t> list;
    char name[257];
    if (!own_host_name(name)) return list;
    const hostent* entry = gethostbyname(name);
    if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4) return list;
    for (char** a = entry->h_addr_list; a && *a; ++a) {
        const auto* octet = reinterpret_cast<const unsigned char*>(*a);
        std::uint32_t address = (std::uint32_t{octet[0]} << 24) | (std::uint32_t{octet[1]} << 16) |
                                (std::uint32_t{octet[2]} << 8) | std::uint32_t{octet[3]};
        if (address != 0x7F000001u) list.push_back(address);
    }
    return list;
}

std::vector<std::u16string> path_folders() {
    return path_list_folders(environment_variable(u"PATH"), true);
}

namespace {

// A text value of the registry, environment variables in it expanded; empty
// when it is missing or not text.
std::u16string registry_text(HKEY root, const wchar_t* key, const wchar_t* value) {
    DWORD bytes = 0;
    // A REG_EXPAND_SZ value passes as REG_SZ, its variables expanded (asking
    // for RRF_RT_REG_EXPAND_SZ would need RRF_NOEXPAND).
    const DWORD kinds = RRF_RT_REG_SZ;
    if (RegGetValueW(root, key, value, kinds, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return {};
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(root, key, value, kinds, nullptr, text.data(), &bytes) != ERROR_SUCCESS) {
        return {};
    }
    text.resize(wcsnlen(text.c_str(), text.size()));
    return units(text);
}

}  // namespace

std::u16string registered_program(const std::u16string& name) {
    const std::wstring key =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + wide(name);
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        std::u16string path = registry_text(root, key.c_str(), nullptr);
        // Installers write the path with or without double quotes.
        if (path.size() >= 2 && path.front() == u'"' && path.back() == u'"') {
            path = path.substr(1, path.size() - 2);
        }
        if (!path.empty()) return path;
    }
    return {};
}

std::u16string zone_identifier(const std::u16string& name) {
    const std::wstring stream = win32::file_path(name) + L":Zone.Identifier";
    HANDLE file = CreateFileW(stream.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    char block[4096];
    DWORD got = 0;
    std::string text;
    if (ReadFile(file, block, sizeof block, &got, nullptr)) text.assign(block, got);
    CloseHandle(file);
    // The stream is plain ASCII ("[ZoneTransfer]", "ZoneId=3", addresses).
    return util::from_utf8(text);
}

int smart_app_control_state() {
    DWORD state = 0;
    DWORD bytes = sizeof state;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\CI\\Policy",
                     L"VerifiedAndReputablePolicyState", RRF_RT_REG_DWORD, nullptr, &state,
                     &bytes) != ERROR_SUCCESS) {
        return -1;
    }
    return static_cast<int>(state);
}

bool windows_platform() { return true; }

std::u16string to_lower(const std::u16string& text) {
    std::wstring copy = wide(text);
    if (!copy.empty()) CharLowerBuffW(copy.data(), static_cast<DWORD>(copy.size()));
    return units(copy);
}

std::u16string to_upper(const std::u16string& text) {
    std::wstring copy = wide(text);
    if (!copy.empty()) CharUpperBuffW(copy.data(), static_cast<DWORD>(copy.size()));
    return units(copy);
}

}  // namespace host
