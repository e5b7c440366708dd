#include "rewrite/lexicon_text.h"

#include <algorithm>

#include "rewrite/byte_search.h"
#include "rewrite/markup_end.h"
#include "rewrite/typographic_map.h"
#include "util/html_references.h"
#include "util/utf8.h"
#include "util/white_space.h"

namespace rewrite::lexicon_text {

namespace {

// A unit holds the heard forms of up to two characters (a reference may
// stand for two): each a row's heard form, or four bytes of UTF-8 at most.
static_assert([] {
    for (const TypographicRow& row : typographic_map) {
        if (row.character < 0x80 || row.heard.size() > 4) return false;
    }
    return true;
}());
static_assert(sizeof(Unit::bytes) >= 8);

bool is_space_code_point(std::uint32_t c) { return util::is_heard_space(c); }

bool is_ascii_punctuation(unsigned char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

bool is_ascii_alnum(unsigned char c) { return ascii_word[c]; }

// A reference that stands for white space alone.
bool is_space_reference(const util::Reference& r) {
    return r.length > 0 && r.second == 0 && is_space_code_point(r.first);
}

// Appends what matching compares for `c`: the heard form of its row of the
// typographic table, which is what the rewrite gives the speech engine,
// else its UTF-8.
void append_heard(Unit& unit, char32_t c) {
    char* to = unit.bytes.data() + unit.size;
    if (c < 0x80) {
        *to = static_cast<char>(c);
        unit.size += 1;
    } else if (const TypographicRow* row = typographic_row(c)) {
        std::copy(row->heard.begin(), row->heard.end(), to);
        unit.size += static_cast<std::uint8_t>(row->heard.size());
    } else {
        unit.size += static_cast<std::uint8_t>(util::encode_utf8(c, to));
    }
}

// The unit of `c`, and of `second` after it when a reference stands for
// two; whether it is a word character is its first character's say.
Unit unit_of(char32_t c, std::size_t end, char32_t second = 0) {
    Unit unit;
    unit.end = end;
    unit.word = is_word_character(c);
    append_heard(unit, c);
    if (second) append_heard(unit, second);
    return unit;
}

void put_bytes(Unit& unit, std::string_view bytes) {
    unit.size = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), unit.bytes.begin());
}

// How many bytes of white space begin at `at`; 0 when none do.
std::size_t space_length(std::string_view text, std::size_t at, TextForm form) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (is_ascii_space(c)) return 1;
    const bool more = at + 1 < text.size();
    if (c == 0xC2 && more && static_cast<unsigned char>(text[at + 1]) == 0xA0) return 2;
    if (form == TextForm::html && c == '&') {
        const util::Reference r = util::reference_at(text, at);
        if (is_space_reference(r)) return r.length;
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

Unit read_unit(std::string_view text, std::size_t at, TextForm form) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (form == TextForm::html && c == '<') return read_tag(text, at);
    if (form == TextForm::html && c == '&') {
        const util::Reference r = util::reference_at(text, at);
        if (is_space_reference(r)) return space_run(text, at + r.length, form);
        if (r.length > 0) return unit_of(r.first, at + r.length, r.second);
    } else if (const std::size_t length = space_length(text, at, form); length > 0) {
        return space_run(text, at + length, form);
    }
    if (form == TextForm::markdown && c == '\\' && at + 1 < text.size() &&
        is_ascii_punctuation(static_cast<unsigned char>(text[at + 1]))) {
        return unit_of(static_cast<unsigned char>(text[at + 1]), at + 2);
    }
    const util::Utf8Character character = util::decode_utf8_at(text, at);
    if (character.valid) return unit_of(character.code_point, at + character.length);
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
        const util::Utf8Character character = util::decode_utf8_at(text, at);
        if (!character.valid) return false;
        at += character.length;
    }
    return true;
}

}  // namespace rewrite::lexicon_text
