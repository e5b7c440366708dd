// The one interface between voxtrim and its platform.
//
// One set of files is compiled per platform: host_posix*.cpp with
// host_x11_windows.cpp on Linux, host_win32*.cpp on Windows. The platform
// rules that are plain functions over texts (how a Windows command line is
// split and written, win32_command_line.h; file patterns and the other file
// rules, file_rules.h; the Windows host's decisions, win32_rules.h) are
// compiled on both, so that they are tested
// everywhere; so is whole_file.cpp, built on the calls below. The host uses
// only src/util; nothing outside src/host/ includes a platform header or
// opens a file by other means (scripts/check-layers checks all three).
// No function here throws; failures come back as empty text, 0, -1 or false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// Start-up and release of what the platform needs (Windows Sockets). The
// POSIX side takes its parameters from argv; Windows reads its own command
// line. On Windows the console's QuickEdit is off from start to stop (see
// restore_console_mode).
void start(int argc, char** argv);
void stop();

// ---- Console -------------------------------------------------------------
// Writes text followed by CR LF, flushed. A console gets UTF-16 text through
// its own write call; anything else gets UTF-8 bytes.
void write_line(const std::u16string& text);
// Reads one line from standard input and throws it away. Returns false when
// standard input was already at its end. A console first drops the keys
// typed ahead and takes CR or LF as the end of the line; anything else is
// read byte by byte up to and including the next LF, so that what follows
// stays for the next reader.
bool read_line();
// Waits for Enter typed into the console window itself (CONIN$, whatever
// standard input is) or, with `also_input`, for a line or the end of input
// on standard input (a pipe), whichever comes first: a launcher's pipe that
// nobody writes nor closes cannot hold it. Keys typed before the wait do
// not count. False when there is no console to read. POSIX has no console
// apart from standard input: the same as read_line.
bool read_console_enter(bool also_input);
// Shows the line in the console window itself (CONOUT$) when standard
// output goes elsewhere (a launcher's pipe), where nobody would see it;
// nothing when standard output is the console, or on POSIX.
void show_in_console(const std::u16string& text);
// Gives the console input back the mode it had before start() turned
// QuickEdit off (a click in the window would hold voxtrim at its next
// write until a key is pressed): before the closing wait, where selecting
// the messages is welcome, and at stop(), also after Ctrl+C. Nothing when
// start() changed nothing (no console, QuickEdit already off), when it was
// given back already, and always on POSIX.
void restore_console_mode();
// How many characters a line of the console that standard output shows
// holds; 0 when standard output is no console (a file, a pipe).
int console_columns();
// How many processes share voxtrim's console (GetConsoleProcessList); 0
// without a console, and always on POSIX. One: the console is voxtrim's
// own, opened for it when it was started from Explorer.
int console_process_count();
// What standard input is: a console, a pipe, a file on disk (or a device
// that reads like one), or nothing at all; and whether the process has a
// console window, and whether that is shown, judged by its root owner (under
// Windows Terminal the console window is a hidden one owned by the
// terminal's window). On POSIX a terminal, or a pipe, counts as a shown
// window: someone is taken to see the prompt.
enum class InputKind { console, pipe, disk_file, none };
struct StandardInput {
    InputKind kind = InputKind::none;
    bool console_window = false;
    bool console_window_shown = false;
};
StandardInput standard_input();

// ---- Program parameters --------------------------------------------------
// The program's parameters, without the program name.
std::vector<std::u16string> parameters();

// ---- Files ---------------------------------------------------------------
// What a name stands for on disk: nothing (also for an empty name), a file
// or a folder. Trailing separators are ignored.
enum class FileKind { missing, file, folder };
FileKind file_kind(const std::u16string& name);
// The size in bytes of the file at `name`; none when no file is there
// (nothing, or a folder).
std::optional<std::uint64_t> file_size(const std::u16string& name);
// A non-empty name of an existing file of any size; a folder is not one.
inline bool file_exists(const std::u16string& name) { return file_kind(name) == FileKind::file; }
inline bool folder_exists(const std::u16string& name) {
    return file_kind(name) == FileKind::folder;
}
// Replaces `to`, also a read-only one. The copy is a plain writable file:
// the source's read-only, hidden and system attributes are not carried
// over (Windows).
bool copy_file(const std::u16string& from, const std::u16string& to);
// A read-only file stays (false).
bool delete_file(const std::u16string& name);
// Makes a folder and the folders above it that are missing; true when the
// folder is there afterwards.
bool make_folders(const std::u16string& folder);
// Gives `from` the name `to` in one step, replacing a file of that name:
// a reader of `to` sees the old file or the new one, never a part.
bool replace_file(const std::u16string& from, const std::u16string& to);
// Makes an existing file plain and writable again, before voxtrim replaces
// a working file of its own (Windows: clears the read-only, hidden and
// system attributes; POSIX: gives its owner write permission back).
void make_plain_file(const std::u16string& name);
// What stopped voxtrim from making or replacing a file.
struct FileRefusal {
    // The platform's words ("Access is denied", "Permission denied"), or
    // "the disk is full".
    std::u16string reason;
    // A line to say after the failure when one fits: on Windows, after
    // "access denied", that the folder may be a protected one
    // (protected_folder_advice, win32_rules.h); empty otherwise, and always
    // on POSIX.
    std::u16string advice;
};
// Why the last copy_file, create_for_writing, replace_file, free_name or
// make_folders that failed did; the reason is empty before any failed.
FileRefusal file_refusal();
// Whether voxtrim may make the file `name`, asked by making it: where
// nothing stands, a file is created and deleted again at once; a file that
// is there is opened for writing and closed, its bytes and times as they
// were. None when it may; otherwise what refused it. Before a program
// (pandoc) writes there, so that a refusal is told with its reason.
std::optional<FileRefusal> probe_file_creation(const std::u16string& name);
// Another program (a virus scanner, the search indexer, a sync client) may
// hold a file open for a moment. On Windows, open_for_reading,
// open_shared_patiently, create_for_writing, copy_file and delete_file then
// try again every 50 ms, for up to two seconds, before they fail. POSIX has
// no sharing modes: nothing holds a file there, and nothing waits.
// True when both names lead to the same existing file.
bool same_file(const std::u16string& a, const std::u16string& b);

// Raw file handles for the buffered slots of src/rewrite/file_slots.h.
// Both opens take the file without sharing where the platform can refuse
// other openers (Windows); -1 when the open failed.
using FileHandle = std::intptr_t;
constexpr FileHandle no_file = -1;
FileHandle open_for_reading(const std::u16string& name);
// Opens an existing file for reading while other programs may read it too:
// for a file voxtrim only reads, which a virus scanner, the search indexer or
// a sync client may be reading at that moment (the lexicon). A program that
// has it open for writing still keeps it out. -1 when the open failed.
FileHandle open_shared_for_reading(const std::u16string& name);
// Opens an existing file for reading while other programs may have it open
// to read or to write, as the C runtime's own open allows (a fresh download,
// which a virus scanner or a sync client looks at first); one that holds it
// without sharing is waited for, as by open_for_reading. -1 when the open
// failed.
FileHandle open_shared_patiently(const std::u16string& name);
// Opens the file for writing (and reading), creating it when it is missing;
// when that fails, a second try opens an existing file for writing only.
// Writing starts at its beginning; what the file held before is cut off by
// close_written, so that the file then holds exactly the bytes written. The
// old bytes are overwritten in place rather than dropped first: emptying a
// large file and filling it again costs the system far more, and nobody
// can see the file in between, since it is held without sharing.
FileHandle create_for_writing(const std::u16string& name);
// The whole of a file that voxtrim only reads (the lexicon), opened as by
// open_shared_for_reading. False when it cannot be opened or read to its
// end.
bool read_whole_file(const std::u16string& name, std::string& bytes);
// Bytes read (0 at the end, -1 on an error).
std::int64_t read_bytes(FileHandle file, void* buffer, std::size_t size);
// Moves where the next read starts: `offset` bytes from the file's start,
// from where reading stands, or from its end. Returns the new place counted
// from the start, or -1 when it cannot be reached (before the start). A
// place beyond the end reads as the end.
enum class SeekFrom { start, current, end };
std::int64_t seek_file(FileHandle file, std::int64_t offset, SeekFrom from);
// Makes `name` free for a new file: an old file there (a read-only one too)
// is renamed to a unique name in the same folder, then deleted, so that a
// delete left pending by a program that still holds it (Windows) cannot
// keep the name taken. False when something still stands there.
bool free_name(const std::u16string& name);
// True when every byte was written.
bool write_bytes(FileHandle file, const void* data, std::size_t size);
// Why the last write_bytes or close_written that failed did: "the disk is
// full", or the platform's words.
std::u16string write_error();
// Closes a file from one of the opens for reading.
void close_file(FileHandle file);
// Ends a file from create_for_writing after the bytes written and closes
// it. False when the file could not be ended or closed.
bool close_written(FileHandle file);

// ---- Time ----------------------------------------------------------------
// Local date and time as whole seconds since 1970-01-01 00:00:00, reading the
// local calendar as if it were UTC. 64 bits, so dates after 2038 work.
std::int64_t clock_seconds();
// Milliseconds on a clock that only goes forward, whatever happens to the
// calendar: what every time budget (the window search, the steady title,
// the scan, pandoc's limit) is measured on. A wait may last longer than it
// asked for (on Windows each one ends at a timer tick, 15.6 ms apart), so
// a budget that added up the waits it asked for would run late.
std::int64_t monotonic_ms();
void delay(int milliseconds);

// ---- Folders and names ---------------------------------------------------
// The separator that this platform's folder values end with.
char16_t separator();
// True for every character this platform accepts as a folder separator.
bool is_separator(char16_t c);
// Folder values end with the separator; empty when they cannot be had.
std::u16string temp_folder();
std::u16string current_folder();
std::u16string program_folder();
// The program file itself, its name as the system has it; empty when it
// cannot be had.
std::u16string program_path();
std::u16string downloads_folder();
// The user's documents folder (Windows: the known Documents folder; POSIX:
// XDG_DOCUMENTS_DIR, or "Documents" in the home folder).
std::u16string documents_folder();
std::u16string user_name();
std::u16string host_name();
// The host's IPv4 addresses in resolver order (first octet in the high byte),
// 127.0.0.1 left out.
std::vector<std::uint32_t> ipv4_addresses();
// The value of an environment variable; empty when it is not set.
std::u16string environment_variable(const std::u16string& name);

// The folders of the PATH variable, in order, each with its final
// separator; empty entries and relative ones (which would depend on the
// current folder) are left out.
std::vector<std::u16string> path_folders();
// The program registered for `name` ("msedge.exe") under App Paths, the
// current user's before the machine's (Windows); empty when none is, and
// always on POSIX.
std::u16string registered_program(const std::u16string& name);

// What Windows keeps about a downloaded program file: the text of its
// "Zone.Identifier" stream (the mark of the web); empty when it has none,
// and always on POSIX.
std::u16string zone_identifier(const std::u16string& name);
// The state of Smart App Control as the system records it (0 off, 1 on,
// 2 evaluation); -1 when nothing is recorded, and always on POSIX.
int smart_app_control_state();

// True in the Windows build: where programs are installed, how PATH is
// spelled and where the product defaults lie differ between the platforms.
bool windows_platform();

// ---- Directory listing ---------------------------------------------------
// One entry of a folder listing. Times are whole seconds since 1970 of the
// local calendar read as if it were UTC (as clock_seconds); 0 when the
// platform cannot convert a time.
struct FolderEntry {
    std::u16string name;  // without the folder
    bool is_folder = false;
    std::int64_t created = 0;
    std::int64_t modified = 0;
    std::uint64_t size = 0;  // in bytes; 0 for a folder
};
// Lists the entries of `folder` (empty: the current folder) whose names
// match `pattern` ("*.zip") with letter case ignored, in the platform's
// order. False when the folder cannot be listed.
bool list_folder(const std::u16string& folder, const std::u16string& pattern,
                 std::vector<FolderEntry>& entries);
// What the file at `path` says of itself, as a FolderEntry named by its
// last component; none when nothing is there. A folder's listing may lag:
// Windows updates a growing file's size and write time in its folder's
// entries only when the writer closes it, the file's own record at once
// (GetFileAttributesExW). On POSIX both are the same.
std::optional<FolderEntry> file_entry(const std::u16string& path);

// ---- Waiting for changes -------------------------------------------------
// A wait between two looks (at a folder, at the desktop) that ends early
// when what is looked at changes; true when a change ended it. Callers
// measure their time on monotonic_ms, not by what they asked to wait.
//
// A watch on the entries of one folder: a file created, renamed into it or
// out of it, written and closed, or removed. no_watch where the folder gives
// no notifications (a network share that refuses them); waiting on it is a
// plain pause. A watch that breaks later (the folder deleted or renamed, the
// share gone) is given up, and its waits are plain pauses from then on.
using FolderWatch = std::intptr_t;
constexpr FolderWatch no_watch = -1;
FolderWatch watch_folder(const std::u16string& folder);
bool wait_for_folder_change(FolderWatch watch, int milliseconds);
void stop_watching_folder(FolderWatch watch);

// ---- Programs ------------------------------------------------------------
// One argument of a program to start. On Windows the command line is the
// program in double quotes, then each argument after a blank, between double
// quotes when `quoted` is set; on POSIX the arguments go to the child as they
// are, one vector element each.
struct ProgramArgument {
    std::u16string text;
    bool quoted = false;
};
// A hold on a program started without waiting (Windows: its process handle;
// POSIX: a pidfd), which keeps its process id from passing to another
// process; no_process when there is none.
using ProcessHandle = std::intptr_t;
constexpr ProcessHandle no_process = -1;
// What became of a start: `started`, or the platform's reason why not.
struct ProgramRun {
    bool started = false;
    std::u16string failure;  // "Permission denied", ...; empty once started
    // A program not waited for, held until let_go; no_process for one waited
    // for, and where the platform gave no hold.
    ProcessHandle process = no_process;
};
// How long run_program waits for a program; 0 seconds: no limit. When the
// time is up the program is ended (on POSIX with everything it started: it
// runs in a process group of its own) and `expired` is set.
struct TimeLimit {
    int seconds = 0;
    bool expired = false;
};
// Starts a program with no console of its own. With `wait`, returns when it
// has ended; without, the child runs on after voxtrim exits and leaves no
// zombie. `working_folder` empty: the current folder. On Windows, a program
// waited for by a voxtrim that has no console window gets none either (no
// window pops up).
// The Windows command line is built by windows_command_line (win32_command_line.h).
ProgramRun run_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                       const std::u16string& working_folder, bool wait);
// The same with `wait`, but for no longer than `limit` allows.
ProgramRun run_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                       const std::u16string& working_folder, TimeLimit& limit);
// Runs a program that answers with a few lines (pandoc --version) and
// waits for it, for no longer than `limit` allows, taking what it writes to
// its standard output into `answer` (up to 64 KiB; a program that writes
// more is held until the limit ends it).
ProgramRun ask_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                       TimeLimit& limit, std::string& answer);
// The full path of the program file that a process runs (POSIX:
// /proc/<id>/exe, also when the file was replaced since; Windows: its image
// name); empty when the process is gone or may not be looked at.
std::u16string process_program(std::uint32_t process_id);
// The same for a held program, while it runs; empty once it has ended. On
// POSIX a wrapper script hands its process over to the program it execs, so
// this changes from the script's interpreter to the browser itself.
std::u16string running_program(ProcessHandle process);
// Gives up the hold.
void let_go(ProcessHandle process);

// ---- Top-level windows ---------------------------------------------------
// The top-level windows in Z order, topmost first, taken as one list before
// anything is read of them: a window that closes while they are looked at
// cannot cut the list short.
using WindowHandle = std::uintptr_t;
std::vector<WindowHandle> window_list();
// The title cut to at most `max_units` UTF-16 units; empty when it has none.
std::u16string window_title(WindowHandle window, std::size_t max_units);
// The id of the process that created the window; 0 when unknown.
std::uint32_t window_process(WindowHandle window);
// The full path of the program file that the window's process runs (see
// process_program); empty when it cannot be told (X11: no _NET_WM_PID, or a
// window of another machine).
std::u16string window_program(WindowHandle window);
// False for a window the user cannot see: hidden (Windows) or not viewable
// (X11: unmapped, or inside an unmapped parent). A minimized window counts as
// visible on both: Windows says so, and on X11 the window manager marks it
// (WM_STATE IconicState) when it unmaps it.
bool window_visible(WindowHandle window);
// One watch on the desktop's top-level windows at a time: a window created,
// shown or retitled (Windows: WinEvents, out of context, taken on this
// thread's message loop; X11: SubstructureNotify and PropertyNotify on the
// root, PropertyNotify on its client windows). False where the platform
// gives no such events (no display); wait_for_window_change is then a plain
// pause, as it is when no watch runs. See "Waiting for changes" above for
// what the wait returns.
bool watch_windows();
bool wait_for_window_change(int milliseconds);
void stop_watching_windows();

// ---- Keyboard ------------------------------------------------------------
// Makes the window the one in front with the keyboard focus, and waits a
// moment for that to take effect. True only when it is in front afterwards.
bool bring_to_front(WindowHandle window);
// Presses Ctrl+Shift+`letter` (a to z) into the window in front. Modifier
// keys that are down (a keypad app may still hold one) are let go first, and
// none is left down afterwards. False when the platform refused the input.
bool press_control_shift(char letter);
// Whether a process runs as administrator. Windows keeps the keys of a
// process that does not from the windows of one that does (User Interface
// Privilege Isolation), without saying so. X11 has no such barrier: there,
// every process counts as not elevated.
enum class Elevation { not_elevated, elevated, unknown };
Elevation own_elevation();
// unknown when its process cannot be asked.
Elevation window_elevation(WindowHandle window);

// ---- Case mapping --------------------------------------------------------
// The platform's own mapping, one UTF-16 unit at a time.
std::u16string to_lower(const std::u16string& text);
std::u16string to_upper(const std::u16string& text);

// ---- One run at a time ---------------------------------------------------
// A lock file that the system lets go of when its holder ends, however it
// ends (a crash, a kill, the power): POSIX flock on the open file, Windows
// the file held without sharing and deleted when it is closed. A lock left
// by a run that died is therefore no lock, and no process id is kept.
// Children do not inherit it: a browser that outlives voxtrim holds
// nothing. The waiting and its decisions are in work_lock.h.
enum class LockTry {
    taken,
    busy,     // another process holds it, or is letting go of it
    refused,  // it cannot be made or opened (a missing or read-only folder)
};
using LockHandle = std::intptr_t;
constexpr LockHandle no_lock = -1;
// One try, without waiting; no_lock unless `tried` is taken.
LockHandle try_lock_file(const std::u16string& name, LockTry& tried);
// Lets go of it and removes the file.
void unlock_file(LockHandle lock, const std::u16string& name);

}  // namespace host
