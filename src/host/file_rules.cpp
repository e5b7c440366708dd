#include "host/file_rules.h"

#include <string_view>

#include "host/host.h"

namespace host {

bool file_pattern_matches(std::u16string_view name, std::u16string_view pattern) {
    // Greedy walk with one backtrack point (the last "*"): linear in practice
    // and never exponential, whatever the pattern.
    std::size_t n = 0, p = 0;
    std::size_t star = std::u16string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

bool listed_name_matches(const std::u16string& name, const std::u16string& pattern) {
    return file_pattern_matches(to_lower(name), to_lower(pattern));
}

namespace {

// "\\?\C:\x" names the same file as "C:\x", "\\?\UNC\server\x" as
// "\\server\x".
std::u16string plain_form(const std::u16string& path) {
    const std::u16string_view device = u"\\\\?\\";
    const std::u16string_view unc = u"\\\\?\\UNC\\";
    if (path.starts_with(unc)) return u"\\\\" + path.substr(unc.size());
    if (path.starts_with(device)) return path.substr(device.size());
    return path;
}

bool id_known(const FileIdentity& f) {
    for (std::uint8_t byte : f.id) {
        if (byte != 0) return true;
    }
    return false;
}

}  // namespace

bool same_file_judged(const FileIdentity& a, const FileIdentity& b) {
    if (!a.exists || !b.exists) return false;
    if (a.full_path.empty() || b.full_path.empty()) return false;
    if (to_upper(plain_form(a.full_path)) == to_upper(plain_form(b.full_path))) return true;
    if (!id_known(a) || !id_known(b)) return false;
    return a.volume == b.volume && a.id == b.id;
}

bool worth_retrying(std::uint32_t error, bool attributes_denied) {
    switch (error) {
    case win32_error::sharing_violation:
    case win32_error::lock_violation:
    case win32_error::delete_pending:
        return true;
    case win32_error::access_denied:
        return attributes_denied;
    default:
        return false;
    }
}

namespace {

bool is_slash(char16_t c) { return c == u'\\' || c == u'/'; }

bool absolute_windows_path(const std::u16string& path) {
    const bool drive =
        path.size() >= 3 &&
        ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
        path[1] == u':' && is_slash(path[2]);
    const bool share =
        path.size() >= 3 && is_slash(path[0]) && is_slash(path[1]) && !is_slash(path[2]);
    return drive || share;
}

}  // namespace

std::vector<std::u16string> path_list_folders(const std::u16string& value, bool windows) {
    const char16_t between = windows ? u';' : u':';
    const char16_t separator = windows ? u'\\' : u'/';
    std::vector<std::u16string> folders;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(between, start);
        if (end == std::u16string::npos) end = value.size();
        std::u16string entry = value.substr(start, end - start);
        start = end + 1;
        if (windows && entry.size() >= 2 && entry.front() == u'"' && entry.back() == u'"') {
            entry = entry.substr(1, entry.size() - 2);
        }
        const bool absolute =
            windows ? absolute_windows_path(entry) : !entry.empty() && entry[0] == u'/';
        if (!absolute) continue;
        if (!(windows ? is_slash(entry.back()) : entry.back() == u'/')) entry += separator;
        folders.push_back(entry);
    }
    return folders;
}

}  // namespace host
