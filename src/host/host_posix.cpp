// The host services on Linux and other POSIX systems.
#include "host/host.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fstream>

#include "host/file_rules.h"
#include "host/wait_clock.h"
#include "util/text.h"

namespace host {

namespace {

// The command line as start stored it, without the program's own name; parameters() hands out a
// copy, so callers cannot change it.
std::vector<std::u16string> g_parameters;

std::string native(const std::u16string& name) { return util::to_utf8(name); }

// Empty stays empty, so a folder that could not be found does not turn into "/", the root.
// Otherwise "/tmp" becomes "/tmp/", and "/tmp/" stays as it is.
std::u16string with_separator(std::string folder) {
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    return util::from_utf8(folder);
}

// An unset variable and one set to nothing both come back as an empty string, so callers test
// empty() to choose their fallback.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// HOME wins over the user database, so a user can redirect it. The result is empty when neither
// source names a folder, and xdg_user_folder has to cope with that.
std::string home_folder() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir ? pw->pw_dir : "";
    return "";
}

}  // namespace

void start(int argc, char** argv) {
    // towlower and towupper go by LC_CTYPE, so to_lower and to_upper depend on this call having
    // been made first.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    g_parameters.clear();
    // Counting from 1 leaves out argv[0], the name the program was called by.
    for (int i = 1; i < argc; ++i) g_parameters.push_back(util::from_utf8(argv[i]));
}

void stop() { std::fflush(stdout); }

void write_line(const std::u16string& text) {
    std::string bytes = util::to_utf8(text);
    bytes += "\r\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // read_line reads the descriptor directly and flushes no stdio output, so a question still
    // held in the buffer would not be seen before its answer is awaited.
    std::fflush(stdout);
}

bool read_line() {
    // Keys typed into a terminal before the question was asked must not
    // answer it.
    if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
    // Byte by byte past stdio, which would buffer up (and so take away from
    // the next reader of a pipe) much more than the one line.
    bool got_any = false;
    // The result tells whether there was a line at all: end of input or an error after some bytes
    // still counts as a line, while end of input at once gives false. The text itself is dropped.
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        // A signal that interrupts the wait is not the end of input, so the read is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got_any;
        got_any = true;
        if (c == '\n') return true;
    }
}

// A terminal is standard input itself here.
bool read_console_enter(bool) { return read_line(); }

void show_in_console(const std::u16string&) {}

// A terminal has no QuickEdit to hold the program.
void restore_console_mode() {}

int console_process_count() { return 0; }

// Zero stands for no known width, as when output goes to a file or pipe.
int console_columns() {
    struct winsize size {};
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

StandardInput standard_input() {
    StandardInput input;
    // F_GETFD fails on a descriptor that is not open, so a program started with standard input
    // closed gets the default-built result.
    if (fcntl(STDIN_FILENO, F_GETFD) < 0) return input;
    // A terminal is taken to be one that someone looks at; a pipe as well,
    // as it has always been here.
    struct stat st;
    if (isatty(STDIN_FILENO)) {
        input.kind = InputKind::console;
    } else if (fstat(STDIN_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        input.kind = InputKind::pipe;
    } else {
        // Whatever is neither terminal, pipe nor socket lands here, so a device such as /dev/null
        // counts as a disk file too.
        input.kind = InputKind::disk_file;
    }
    input.console_window = input.console_window_shown = input.kind != InputKind::disk_file;
    return input;
}

std::vector<std::u16string> parameters() { return g_parameters; }

// Seconds since 1970 shifted to local time: with a zone one hour east of UTC, 1000 becomes 1000 +
// 3600 = 4600. If the local time cannot be worked out, the unshifted UTC count is returned.
std::int64_t clock_seconds() {
    time_t now = time(nullptr);
    struct tm local;
    if (!localtime_r(&now, &local)) return static_cast<std::int64_t>(now);
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

std::int64_t monotonic_ms() { return steady_milliseconds(); }

void delay(int milliseconds) {
    struct timespec ts;
    ts.tv_sec = milliseconds / 1000;
    // The remainder goes to nanoseconds, which must stay below one second: 1500 ms becomes 1 s and
    // 500000000 ns.
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // On a signal nanosleep writes the time still left into ts, so the next round sleeps only the
    // rest and not the whole delay again.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

char16_t separator() { return u'/'; }

bool is_separator(char16_t c) { return c == u'/'; }

std::u16string temp_folder() {
    std::string tmp = env("TMPDIR");
    return with_separator(tmp.empty() ? "/tmp" : tmp);
}

std::u16string current_folder() {
    char* cwd = getcwd(nullptr, 0);  // any length
    if (!cwd) return {};
    std::u16string folder = with_separator(cwd);
    // getcwd allocated this buffer itself because it was given none, so it has to be freed here
    // once the text is copied.
    std::free(cwd);
    return folder;
}

std::u16string program_folder() { return util::folder_part(program_path()); }

// Follows the /proc link to the running program; the result is empty where that link cannot be
// read.
std::u16string program_path() {
    std::string path(256, '\0');
    for (;;) {
        ssize_t len = readlink("/proc/self/exe", path.data(), path.size());
        if (len < 0) return {};
        // readlink cuts a long path without saying so and adds no terminating zero. A length equal
        // to the buffer may therefore be a cut path, and the buffer doubles, 256 to 512 and so on,
        // until there is room to spare.
        if (static_cast<std::size_t>(len) < path.size()) {
            path.resize(static_cast<std::size_t>(len));
            break;
        }
        path.resize(path.size() * 2);
    }
    return util::from_utf8(path);
}

namespace {

// A folder of the user's from XDG: the variable, else its line in
// user-dirs.dirs, else `fallback` in the home folder.
std::u16string xdg_user_folder(const std::string& key, const char* fallback) {
    std::string home = home_folder();
    std::string xdg = env(key.c_str());
    if (xdg.empty() && !home.empty()) {
        std::string config = env("XDG_CONFIG_HOME");
        if (config.empty()) config = home + "/.config";
        std::ifstream dirs(config + "/user-dirs.dirs");
        std::string line;
        const std::string prefix = key + "=";
        while (std::getline(dirs, line)) {
            // The key must open the line, so commented-out lines do not match. The loop runs to
            // the end of the file, so a later line for the same key replaces an earlier one.
            if (line.rfind(prefix, 0) != 0) continue;
            xdg = line.substr(prefix.size());
            if (xdg.size() >= 2 && xdg.front() == '"' && xdg.back() == '"') {
                xdg = xdg.substr(1, xdg.size() - 2);
            }
            // With home /home/me, the value $HOME/Files becomes /home/me/Files; 5 is the length of
            // "$HOME".
            if (xdg.rfind("$HOME", 0) == 0) xdg = home + xdg.substr(5);
        }
    }
    if (!xdg.empty()) return with_separator(xdg);
    // Without a home folder the fallback is a relative path, such as Downloads/.
    if (home.empty()) return util::from_utf8(std::string(fallback) + "/");
    return with_separator(home) + util::from_utf8(std::string(fallback) + "/");
}

}  // namespace

std::u16string downloads_folder() { return xdg_user_folder("XDG_DOWNLOAD_DIR", "Downloads"); }

std::u16string documents_folder() { return xdg_user_folder("XDG_DOCUMENTS_DIR", "Documents"); }

std::u16string user_name() {
    std::string name = env("USERNAME");
    if (name.empty()) name = env("USER");
    return util::from_utf8(name);
}

std::u16string host_name() {
    char name[256] = {};
    // The last byte is kept out of the call and stays zero, so the name is terminated even if it
    // had to be cut.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return util::from_utf8(name);
}

std::vector<std::uint32_t> ipv4_addresses() {
    std::vector<std::uint32_t> list;
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return list;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Asking for one socket type keeps getaddrinfo from listing the same address once for each
    // type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &result) != 0) return list;
    for (addrinfo* a = result; a; a = a->ai_next) {
        auto* in = reinterpret_cast<sockaddr_in*>(a->ai_addr);
        std::uint32_t address = ntohl(in->sin_addr.s_addr);
        if (address != 0x7F000001u) list.push_back(address);
    }
    freeaddrinfo(result);
    return list;
}

std::u16string environment_variable(const std::u16string& name) {
    return util::from_utf8(env(native(name).c_str()));
}

std::vector<std::u16string> path_folders() {
    return path_list_folders(util::from_utf8(env("PATH")), false);
}

std::u16string registered_program(const std::u16string&) { return {}; }
std::u16string zone_identifier(const std::u16string&) { return {}; }
int smart_app_control_state() { return -1; }

bool windows_platform() { return false; }

namespace {

// Maps one UTF-16 unit at a time, so the length never changes. Halves of a surrogate pair are left
// alone, as they are no characters by themselves, and so characters beyond U+FFFF keep their case.
template <typename Map>
std::u16string map_units(const std::u16string& text, Map map) {
    std::u16string out = text;
    for (char16_t& c : out) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        c = static_cast<char16_t>(map(static_cast<wint_t>(c)));
    }
    return out;
}

}  // namespace

std::u16string to_lower(const std::u16string& text) {
    return map_units(text, [](wint_t c) {
        wint_t m = std::towlower(c);
        // A result that does not fit in one unit would be cut by the cast in map_units, so the
        // character stays as it was.
        return m <= 0xFFFF ? m : c;
    });
}

std::u16string to_upper(const std::u16string& text) {
    return map_units(text, [](wint_t c) {
        wint_t m = std::towupper(c);
        return m <= 0xFFFF ? m : c;
    });
}

}  // namespace host
