#include "util/text.h"

#include <cstdio>

#include "util/utf8.h"

namespace util {

void append_utf8(char32_t c, std::string& out) {
    char bytes[4];
    out.append(bytes, encode_utf8(c, bytes));
}

std::string to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        append_utf8(c, out);
    }
    return out;
}

std::u16string from_utf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Character c = decode_utf8_at(bytes, i);
        if (!c.valid) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        append_utf16(out, c.code_point);
        i += c.length;
    }
    return out;
}

void append_utf16(std::u16string& out, std::uint32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

std::u16string u(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

namespace {

template <typename Str, typename View>
Str replace_all_impl(View text, View from, View to) {
    if (from.empty()) return Str(text);
    Str out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = text.find(from, pos);
        if (hit == View::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

std::u16string replace_all(std::u16string_view text, std::u16string_view from,
                           std::u16string_view to) {
    return replace_all_impl<std::u16string>(text, from, to);
}

std::string replace_all_bytes(std::string_view text, std::string_view from, std::string_view to) {
    return replace_all_impl<std::string>(text, from, to);
}

std::u16string folder_part(std::u16string_view path) {
    std::size_t last = path.find_last_of(u"\\/");
    if (last == std::u16string_view::npos) return {};
    return std::u16string(path.substr(0, last + 1));
}

std::int64_t text_to_integer(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16, ++i;
    } else if (i < text.size() && text[i] == u'%') {
        base = 2, ++i;
    }
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        char16_t c = text[i];
        unsigned digit;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (base == 16 && c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (base == 16 && c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else {
            break;
        }
        if (digit >= base) break;
        value = value * base + digit;
    }
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

std::u16string decimal(std::int64_t value) { return u(std::to_string(value)); }

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian calendar).
void civil_from_days(std::int64_t z, std::int64_t& y, int& m, int& d) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    if (m <= 2) ++y;
}

std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

DateTime split_seconds(std::int64_t seconds) {
    std::int64_t days = floor_div(seconds, 86400);
    std::int64_t rest = seconds - days * 86400;
    DateTime t{};
    civil_from_days(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::int64_t join_seconds(const DateTime& t) {
    return days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 +
           t.second;
}

namespace {

std::u16string two_digits(std::int64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return u(buf);
}

bool token_at(std::u16string_view s, std::size_t i, std::string_view token) {
    if (i + token.size() > s.size()) return false;
    for (std::size_t k = 0; k < token.size(); ++k) {
        char16_t c = s[i + k];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(token[k])) return false;
    }
    return true;
}

}  // namespace

std::u16string format_date(std::u16string_view pattern, std::int64_t seconds) {
    DateTime t = split_seconds(seconds);
    std::int64_t year_mod = ((t.year % 100) + 100) % 100;
    std::u16string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == u'%') {
            if (token_at(pattern, i + 1, "yyyy")) {
                out += u(std::to_string(t.year));
                i += 5;
                continue;
            }
            struct Field {
                const char* token;
                std::int64_t value;
            } fields[] = {{"yy", year_mod}, {"mm", t.month},  {"dd", t.day},
                          {"hh", t.hour},   {"ii", t.minute}, {"ss", t.second}};
            bool done = false;
            for (const Field& f : fields) {
                if (token_at(pattern, i + 1, f.token)) {
                    out += two_digits(f.value);
                    i += 3;
                    done = true;
                    break;
                }
            }
            if (done) continue;
        }
        out += pattern[i];
        ++i;
    }
    return out;
}

}  // namespace util
