#include "rewrite/lexicon_text.h"

#include <algorithm>

#include "rewrite/byte_search.h"
#include "rewrite/markup_end.h"
#include "util/html_references.h"

namespace rewrite::lexicon_text {

namespace {

// The longest name of a named reference, and a quick look at a name before
// the table is asked: every name begins with an ASCII letter.
constexpr std::size_t longest_name = 32;

bool is_space_code_point(std::uint32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0xA0;
}

bool is_ascii_punctuation(unsigned char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

bool is_ascii_alnum(unsigned char c) { return ascii_word[c]; }

std::uint32_t hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return 16;
}

// "&#" digits ";" or "&#x" hex digits ";", from `at` (the "#").
Reference numeric_reference(std::string_view text, std::size_t at) {
    std::size_t pos = at + 1;
    const bool hex = pos < text.size() && (text[pos] == 'x' || text[pos] == 'X');
    if (hex) ++pos;
    const std::uint32_t base = hex ? 16 : 10;
    const std::size_t digits_from = pos;
    std::uint32_t value = 0;
    while (pos < text.size() && pos - digits_from < 8) {
        const std::uint32_t digit = hex_value(static_cast<unsigned char>(text[pos]));
        if (digit >= base) break;
        value = value * base + digit;
        ++pos;
    }
    if (pos == digits_from || pos >= text.size() || text[pos] != ';') return {};
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
    return {value, pos + 1 - (at - 1)};
}

// A UTF-8 sequence at `at`: its code point and length, or length 0 when the
// bytes there are not one (overlong forms and surrogates included).
std::pair<std::uint32_t, std::size_t> decode_utf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    if (lead < 0xC2 || lead > 0xF4) return {0, 0};
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t value = lead & (0x7Fu >> length);
    // The bounds of the second byte keep out overlong forms, surrogates and
    // code points above U+10FFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (at + length > text.size()) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {0, 0};
        value = value << 6 | (next & 0x3Fu);
    }
    return {value, length};
}

void put_bytes(Unit& unit, std::string_view bytes) {
    unit.size = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), unit.bytes.begin());
}

// The typographic characters that the rewrite gives the speech engine in a
// plain form are compared in that form.
Unit unit_of(std::uint32_t c, std::size_t end) {
    Unit unit;
    unit.end = end;
    unit.word = is_word_character(c);
    if (c >= 0x2010 && c <= 0x2013) {
        put_bytes(unit, "-");
    } else if (c == 0x2018 || c == 0x2019) {
        put_bytes(unit, "'");
    } else if (c == 0x201C || c == 0x201D) {
        put_bytes(unit, "\"");
    } else if (c == 0x2026) {
        put_bytes(unit, "...");
    } else if (c == 0xE9) {
        put_bytes(unit, "e");
    } else if (c < 0x80) {
        unit.size = 1;
        unit.bytes[0] = static_cast<char>(c);
    } else {
        const std::size_t length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        const unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
        for (std::size_t i = length - 1; i > 0; --i, c >>= 6) {
            unit.bytes[i] = static_cast<char>(0x80 | (c & 0x3F));
        }
        unit.bytes[0] = static_cast<char>(lead[length] | c);
        unit.size = static_cast<std::uint8_t>(length);
    }
    return unit;
}

// How many bytes of white space begin at `at`; 0 when none do.
std::size_t space_length(std::string_view text, std::size_t at, TextForm form) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (is_ascii_space(c)) return 1;
    const bool more = at + 1 < text.size();
    if (c == 0xC2 && more && static_cast<unsigned char>(text[at + 1]) == 0xA0) return 2;
    if (form == TextForm::html && c == '&') {
        const Reference r = reference_at(text, at);
        if (r.length > 0 && is_space_code_point(r.code_point)) return r.length;
    }
    // pandoc writes a no-break space as a backslash before a space.
    if (form == TextForm::markdown && c == '\\' && more && text[at + 1] == ' ') return 2;
    return 0;
}

// Whether the tag text[at, end) is <br>, <hr> or <img>, which end a word.
bool breaks_words(std::string_view text, std::size_t at, std::size_t end) {
    std::size_t name = at + 1;
    if (name < end && text[name] == '/') ++name;
    const std::string_view rest = text.substr(name, end - name);
    // Only the capital of a letter becomes that letter.
    const auto lower = [&](std::size_t i) { return static_cast<char>(rest[i] | 0x20); };
    std::size_t length = 0;
    if (rest.size() >= 2 && (lower(0) == 'b' || lower(0) == 'h') && lower(1) == 'r') {
        length = 2;
    } else if (rest.size() >= 3 && lower(0) == 'i' && lower(1) == 'm' && lower(2) == 'g') {
        length = 3;
    } else {
        return false;
    }
    if (rest.size() == length) return true;
    const auto after = static_cast<unsigned char>(rest[length]);
    return is_ascii_space(after) || after == '/' || after == '>';
}

// A tag as the tag reader reads it.
Unit read_tag(std::string_view text, std::size_t at) {
    Unit unit;
    unit.end = past_markup(text, at);
    unit.kind = breaks_words(text, at, unit.end) ? UnitKind::break_tag : UnitKind::tag;
    return unit;
}

// White space from `at` on, `pos` being the end of its first character.
Unit space_run(std::string_view text, std::size_t pos, TextForm form) {
    for (std::size_t length; pos < text.size() && (length = space_length(text, pos, form)) > 0;) {
        pos += length;
    }
    Unit unit;
    unit.end = pos;
    unit.kind = UnitKind::space;
    put_bytes(unit, " ");
    return unit;
}

}  // namespace

bool is_word_character(std::uint32_t c) {
    if (c < 0x80) return is_ascii_alnum(static_cast<unsigned char>(c));
    return c != 0xA0 && !(c >= 0x2000 && c <= 0x206F);
}

std::uint32_t named_reference(std::string_view name) {
    if (name.empty() || name.size() > longest_name) return 0;
    return util::named_reference(name);
}

Reference reference_at(std::string_view text, std::size_t at) {
    if (at + 2 >= text.size() || text[at] != '&') return {};
    if (text[at + 1] == '#') return numeric_reference(text, at + 1);
    std::size_t pos = at + 1;
    while (pos < text.size() && pos - at <= longest_name &&
           is_ascii_alnum(static_cast<unsigned char>(text[pos]))) {
        ++pos;
    }
    if (pos == at + 1 || pos >= text.size() || text[pos] != ';') return {};
    const std::uint32_t code_point = util::named_reference(text.substr(at + 1, pos - at - 1));
    if (code_point == 0) return {};
    return {code_point, pos + 1 - at};
}

Unit read_unit(std::string_view text, std::size_t at, TextForm form) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (form == TextForm::html && c == '<') return read_tag(text, at);
    if (form == TextForm::html && c == '&') {
        const Reference r = reference_at(text, at);
        if (r.length > 0 && is_space_code_point(r.code_point)) {
            return space_run(text, at + r.length, form);
        }
        if (r.length > 0) return unit_of(r.code_point, at + r.length);
    } else if (const std::size_t length = space_length(text, at, form); length > 0) {
        return space_run(text, at + length, form);
    }
    if (form == TextForm::markdown && c == '\\' && at + 1 < text.size() &&
        is_ascii_punctuation(static_cast<unsigned char>(text[at + 1]))) {
        return unit_of(static_cast<unsigned char>(text[at + 1]), at + 2);
    }
    const auto [code_point, length] = decode_utf8(text, at);
    if (length > 0) return unit_of(code_point, at + length);
    // A byte that starts no UTF-8 sequence stands for itself; above ASCII,
    // as a word character.
    Unit unit;
    unit.end = at + 1;
    unit.word = true;
    unit.size = 1;
    unit.bytes[0] = static_cast<char>(c);
    return unit;
}

std::string comparable(std::string_view written) {
    std::string out;
    for (std::size_t at = 0; at < written.size();) {
        const Unit unit = read_unit(written, at, TextForm::rule);
        at = unit.end;
        if (unit.kind == UnitKind::space && out.empty()) continue;
        out.append(unit.bytes.data(), unit.size);
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool is_blank(std::string_view written) {
    for (std::size_t at = 0; at < written.size();) {
        const std::size_t length = space_length(written, at, TextForm::rule);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

bool is_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = decode_utf8(text, at).second;
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace rewrite::lexicon_text
