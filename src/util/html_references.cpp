#include "util/html_references.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "util/text.h"
#include "util/utf8.h"

namespace util {

namespace {

struct NamedReference {
    std::string_view name;
    char32_t first;
    char32_t second;         // 0 for a name of one character
    bool without_semicolon;  // a browser also takes it without its ";"
};

// named_references, by name, and the longest names: made by a script from
// the list HTML publishes, so that a name is never missed or mistyped here.
#include "util/html_reference_table.inc"

// A hash index over the names, made once: a page's kept text asks for a
// name at every "&".
constexpr std::size_t index_size = 8192;  // a power of two, near four times the names
static_assert(std::size(named_references) * 3 < index_size, "the index needs room to stay quick");

std::size_t hash_of(std::string_view name) {
    std::size_t h = 2166136261U;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619U;
    return h & (index_size - 1);
}

struct NameIndex {
    std::array<std::uint16_t, index_size> slots{};  // 1 + index into the table; 0: empty
    NameIndex() {
        for (std::size_t i = 0; i < std::size(named_references); ++i) {
            std::size_t slot = hash_of(named_references[i].name);
            while (slots[slot] != 0) slot = (slot + 1) & (index_size - 1);
            slots[slot] = static_cast<std::uint16_t>(i + 1);
        }
    }
};

const NamedReference* find_named(std::string_view name) {
    static const NameIndex index;
    for (std::size_t slot = hash_of(name); index.slots[slot] != 0;
         slot = (slot + 1) & (index_size - 1)) {
        const NamedReference& known = named_references[index.slots[slot] - 1];
        if (known.name == name) return &known;
    }
    return nullptr;
}

// What Windows-1252 has at 0x80 to 0x9F; where it has nothing the number
// stays.
constexpr std::uint16_t windows_1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::uint32_t named_reference(std::string_view name) {
    const NamedReference* known = find_named(name);
    return known && known->second == 0 ? known->first : 0;
}

bool works_without_semicolon(std::string_view name) {
    const NamedReference* known = find_named(name);
    return known && known->without_semicolon;
}

std::uint32_t numeric_reference(std::uint64_t number) {
    if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF)) return 0xFFFD;
    if (number >= 0x80 && number <= 0x9F) return windows_1252_high[number - 0x80];
    return static_cast<std::uint32_t>(number);
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool is_alnum(char c) { return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

}  // namespace

Reference reference_at(std::string_view text, std::size_t at) {
    Reference ref;
    if (at + 1 >= text.size() || text[at] != '&') return ref;
    std::size_t i = at + 1;
    if (text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        const std::size_t digits = i;
        std::uint64_t number = 0;
        for (; i < text.size() && (hex ? is_hex_digit(text[i]) : is_digit(text[i])); ++i) {
            const char c = text[i];
            const unsigned value =
                is_digit(c) ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
            number = std::min<std::uint64_t>(number * (hex ? 16 : 10) + value, 0x110000);
        }
        if (i == digits) return ref;
        if (i < text.size() && text[i] == ';') ++i;
        ref.length = i - at;
        ref.first = numeric_reference(number);
        return ref;
    }
    std::size_t end = i;
    while (end < text.size() && end - i < longest_name && is_alnum(text[end])) ++end;
    if (end == i) return ref;
    if (end < text.size() && text[end] == ';') {
        if (const NamedReference* known = find_named(text.substr(i, end - i))) {
            return {end + 1 - at, known->first, known->second};
        }
    }
    // Without a ";": the longest name that works without one.
    for (std::size_t e = std::min(end, i + longest_name_without_semicolon); e > i; --e) {
        const NamedReference* known = find_named(text.substr(i, e - i));
        if (known && known->without_semicolon) return {e - at, known->first, known->second};
    }
    return ref;
}

std::vector<std::string_view> names_of(char32_t c) {
    std::vector<std::string_view> names;
    for (const NamedReference& known : named_references) {
        if (known.first == c && known.second == 0) names.push_back(known.name);
    }
    return names;
}

std::string decode_references(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Reference ref = text[i] == '&' ? reference_at(text, i) : Reference{};
        if (ref.length == 0) {
            out += text[i++];
            continue;
        }
        append_utf8(ref.first, out);
        if (ref.second) append_utf8(ref.second, out);
        i += ref.length;
    }
    return out;
}

std::u16string decode_references_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            const Reference ref = reference_at(text, i);
            if (ref.length > 0) {
                append_utf16(out, ref.first);
                if (ref.second) append_utf16(out, ref.second);
                i += ref.length;
                continue;
            }
        }
        const Utf8Character c = decode_utf8_at(text, i);
        append_utf16(out, c.code_point);
        i += c.length;
    }
    return out;
}

}  // namespace util
