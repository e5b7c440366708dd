// The one interface between voxtrim and its platform.
//
// Exactly one implementation is compiled per platform: host_posix.cpp or
// host_win32.cpp. Nothing outside src/host/ includes a platform header.
// No function here throws; failures come back as empty text, 0, -1 or false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Start-up and release of what the platform needs (Windows Sockets). The
// POSIX side takes its parameters from argv; Windows reads its own command
// line.
void start(int argc, char** argv);
void stop();

// ---- Console -------------------------------------------------------------
// Writes text followed by CR LF, flushed. A console gets UTF-16 text through
// its own write call; anything else gets UTF-8 bytes.
void write_line(const std::u16string& text);
// Reads one line from standard input and throws it away. Returns false when
// standard input was already at its end.
bool read_line();

// ---- Program parameters --------------------------------------------------
// The program's parameters, without the program name.
std::vector<std::u16string> parameters();

// ---- Files ---------------------------------------------------------------
// -1 when the name is empty or nothing is there, -2 for a folder, else the
// size in bytes. Trailing separators are ignored.
std::int64_t file_size(const std::u16string& name);
bool copy_file(const std::u16string& from, const std::u16string& to);
bool delete_file(const std::u16string& name);
// True when both names lead to the same existing file.
bool same_file(const std::u16string& a, const std::u16string& b);

// Raw file handles for the buffered slots of src/rewrite/file_slots.h.
// Both opens take the file without sharing where the platform can refuse
// other openers (Windows); -1 when the open failed.
using FileHandle = std::intptr_t;
constexpr FileHandle no_file = -1;
FileHandle open_for_reading(const std::u16string& name);
// Creates or empties the file for writing. When that fails, a second try
// opens an existing file for writing only and truncates it.
FileHandle create_for_writing(const std::u16string& name);
// Bytes read (0 at the end, -1 on an error).
std::int64_t read_bytes(FileHandle file, void* buffer, std::size_t size);
// True when every byte was written.
bool write_bytes(FileHandle file, const void* data, std::size_t size);
void close_file(FileHandle file);

// ---- Time ----------------------------------------------------------------
// Local date and time as whole seconds since 1970-01-01 00:00:00, reading the
// local calendar as if it were UTC. 64 bits, so dates after 2038 work.
std::int64_t clock_seconds();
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
std::u16string downloads_folder();
std::u16string user_name();
std::u16string host_name();
// The host's IPv4 addresses in resolver order (first octet in the high byte),
// 127.0.0.1 left out.
std::vector<std::uint32_t> ipv4_addresses();

// Program defaults that differ between the platforms.
// "pandoc.exe" or "pandoc": appended to a pandoc folder.
std::u16string pandoc_program_name();
// The default pandoc path before placeholder expansion.
std::u16string default_pandoc_path();
std::u16string default_edge_path();

// ---- Case mapping --------------------------------------------------------
// The platform's own mapping, one UTF-16 unit at a time.
std::u16string to_lower(const std::u16string& text);
std::u16string to_upper(const std::u16string& text);

}  // namespace host
