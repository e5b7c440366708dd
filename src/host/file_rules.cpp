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

}  // namespace host
