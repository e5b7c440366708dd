// Decisions of the host's file services, as plain functions over values, so
// that they are tested on every platform: what a file-name pattern ("*.zip")
// matches, which listed names a pattern really matches, when two names are the same file, and which
// failures of a Win32 file call are worth another try. The platform files only fetch the values and
// act on the answer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// True when `name` matches `pattern` as a whole: "*" stands for any run of
// characters (none included), "?" for exactly one; everything else must be
// equal unit for unit. Letter case counts: callers that ignore it fold both
// sides first.
bool file_pattern_matches(std::u16string_view name, std::u16string_view pattern);

// True when a name from a folder listing matches the listing's pattern
// ("*.zip"), letter case ignored as the platform maps it. Windows' own
// directory search also matches the 8.3 short name ("X~1.ZIP" of
// "x.zipx"), so every name it returns is checked again with this.
bool listed_name_matches(const std::u16string& name, const std::u16string& pattern);

// What the platform tells about one name, for same_file_judged.
struct FileIdentity {
    bool exists = false;
    std::u16string full_path;  // absolute and normalised ("." and ".." resolved)
    // Volume and file id; some network, cloud and ReFS volumes report a
    // zero id (unknown), or one that is not unique.
    std::uint64_t volume = 0;
    std::array<std::uint8_t, 16> id{};
};

// Two existing names are the same file when their full paths are equal
// with letter case ignored (the "\\?\" forms count as the plain ones), or
// else when both have a known id and volume and they are equal. An unknown
// (zero) id never makes two names the same.
bool same_file_judged(const FileIdentity& a, const FileIdentity& b);

// The folders of a PATH value, in order, each ending in `separator`:
// Windows' form (`windows`: ";" between entries, an entry may stand in
// double quotes, absolute means "X:\" or "\\server\") or POSIX' (":"
// between, absolute means a leading "/"). Empty entries and relative ones
// are left out: a program found through them would depend on the current
// folder, which a batch file or a launcher may set to anything.
std::vector<std::u16string> path_list_folders(const std::u16string& value, bool windows);

// The Win32 error codes that the retry rule knows (winerror.h).
namespace win32_error {
constexpr std::uint32_t access_denied = 5;
constexpr std::uint32_t sharing_violation = 32;
constexpr std::uint32_t lock_violation = 33;
constexpr std::uint32_t delete_pending = 303;
}  // namespace win32_error

// True when a failed Win32 file call (open, create, copy, delete) is worth
// another try in a moment, because another program (a virus scanner, the
// search indexer, a sync client) holds the file only for now: sharing and
// lock violations, and a delete that is still pending because someone
// still has the file open. A pending delete shows itself as "access
// denied" both on the call and on reading the name's attributes
// (`attributes_denied`); a read-only file, or a folder without the right
// permission, denies the call but lets the attributes be read, and no wait
// changes that.
bool worth_retrying(std::uint32_t error, bool attributes_denied);

}  // namespace host
