// First pass of the HTML rewrite: typographic punctuation to plain characters.
//
// The bytes of the characters the speech engine reads badly (E2 80 xx, C3 A9)
// are mapped wherever they stand; so is "#", unless it belongs to a numeric
// character reference ("&#39;", "&#x2019;"). In the text of the body, the
// character references of the same characters ("&rsquo;", "&#8217;") are
// mapped too, since Google Docs writes them that way; inside tags they stay,
// so that no attribute value gets a new quote.
//
// To know where the body's text is, the pass follows the tags as the second
// pass will see them (text, tag, double-quoted part of a tag) on the bytes it
// writes, and the html, head, /head and body tags, in this order, before the
// body. The bytes that only move that state ("<", ">", a double quote) pass
// in the same run as ordinary bytes; a run is written when a byte that is
// mapped, or may be, comes.
#include <algorithm>
#include <array>

#include "rewrite/byte_search.h"
#include "rewrite/html_passes.h"

namespace rewrite {

namespace {

enum class Scan { text, tag, quoted };

constexpr std::array<std::string_view, 4> head_tags{"html", "head", "/head", "body"};
// Enough of a tag's content to tell its name from every one of head_tags.
constexpr std::size_t name_room = 6;

// What a mapped character becomes; empty for one that is not mapped.
std::string_view mapped_character(char32_t c) {
    switch (c) {
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
        return "-";
    case 0x2014:
        return "&mdash;";
    case 0x2018:
    case 0x2019:
        return "'";
    case 0x201C:
    case 0x201D:
        return "\"";
    case 0x2026:
        return "...";
    case 0x00E9:
        return "e";
    default:
        return {};
    }
}

// The named references of the mapped characters ("&mdash;" is what an em
// dash becomes anyway).
std::string_view mapped_named(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, char32_t>, 7> names{{{"lsquo", 0x2018},
                                                                                 {"rsquo", 0x2019},
                                                                                 {"ldquo", 0x201C},
                                                                                 {"rdquo", 0x201D},
                                                                                 {"ndash", 0x2013},
                                                                                 {"hellip", 0x2026},
                                                                                 {"eacute", 0xE9}}};
    for (const auto& [n, c] : names) {
        if (n == name) return mapped_character(c);
    }
    return {};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_alnum(char c) { return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

char32_t digit_value(char c) {
    return static_cast<char32_t>(is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
}

// The next byte without taking it; 0 at the end (a zero byte belongs to no
// reference either).
char peek(ReaderSlot& in) {
    std::string_view run = in.buffered();
    return run.empty() ? '\0' : run[0];
}

// What follows "&#": "x" or "X" and hexadecimal digits, or decimal digits.
struct NumericReference {
    std::string body;        // the bytes read after "#", as they stood
    char32_t value = 0;      // 0x110000 for anything beyond Unicode
    bool complete = false;   // digits, and a ";" waits after them
};

NumericReference read_numeric(ReaderSlot& in) {
    NumericReference ref;
    char c = peek(in);
    const bool hex = c == 'x' || c == 'X';
    if (hex) ref.body += c, in.skip(1);
    std::size_t digits = 0;
    for (c = peek(in); hex ? is_hex_digit(c) : is_digit(c); c = peek(in)) {
        ref.body += c;
        in.skip(1);
        ++digits;
        ref.value = std::min<char32_t>(ref.value * (hex ? 16U : 10U) + digit_value(c), 0x110000);
    }
    ref.complete = digits > 0 && c == ';';
    return ref;
}

class TypographyMap {
public:
    TypographyMap(ReaderSlot& in, WriterSlot& out, bool keephash, bool in_body)
        : in_(in), out_(out), keephash_(keephash), head_step_(in_body ? head_tags.size() : 0) {}

    void run() {
        for (;;) {
            std::string_view run = in_.buffered();
            if (run.empty()) return;
            std::size_t stop = in_head() ? head_stop(run) : 0;
            if (!in_head()) stop = body_stop(run, stop);
            out_.write(run.substr(0, stop));
            if (stop > 0) after_amp_ = run[stop - 1] == '&';
            in_.skip(stop);
            if (stop < run.size()) map_at_reader();
        }
    }

private:
    bool in_head() const { return head_step_ < head_tags.size(); }

    // Before the body: the index of the next byte of `run` that is mapped or
    // may be, or of the first byte of the body; the state and the tag's name
    // follow the bytes before it.
    std::size_t head_stop(std::string_view run) {
        for (std::size_t stop = 0;;) {
            const std::size_t from = stop;
            stop = scan_ == Scan::text    ? find_any<'#', '\xC3', '\xE2', '<'>(run, stop)
                   : scan_ == Scan::tag ? find_any<'#', '\xC3', '\xE2', '"', '>'>(run, stop)
                                        : find_any<'#', '\xC3', '\xE2', '"'>(run, stop);
            if (scan_ != Scan::text) note_name(run.substr(from, stop - from));
            if (stop == run.size() || !moves_state(run[stop])) return stop;
            if (!in_head()) return stop + 1;
            ++stop;
        }
    }

    // In the body, from `from` on: the same without names, where an "&"
    // matters too, and only in text. Tags are many there, so their bytes are
    // followed in one pass over the run.
    std::size_t body_stop(std::string_view run, std::size_t from) {
        return visit_each<'#', '\xC3', '\xE2', '&', '<', '>', '"'>(run, from, [&](std::size_t at) {
            const char c = run[at];
            if (c == '<' || c == '>' || c == '"') return moves_state(c) && false;
            return c != '&' || scan_ == Scan::text;
        });
    }

    // Handles a byte that only moves the state ("<", ">", a double quote),
    // which passes unchanged; false for one that is mapped or may be.
    bool moves_state(char c) {
        if (c == '<' && scan_ == Scan::text) {
            scan_ = Scan::tag;
            name_.clear();
        } else if (c == '>' && scan_ == Scan::tag) {
            scan_ = Scan::text;
            if (in_head() && names_tag(head_tags[head_step_])) ++head_step_;
        } else if (c == '"' && scan_ != Scan::text) {
            scan_ = scan_ == Scan::tag ? Scan::quoted : Scan::tag;
            if (in_head()) note_name("\"");
        } else {
            return false;
        }
        return true;
    }

    // Keeps the start of the tag's content, as the second pass will read it
    // (zero bytes add nothing there).
    void note_name(std::string_view bytes) {
        for (char c : bytes) {
            if (name_.size() == name_room) return;
            if (c != '\0') name_ += c;
        }
    }

    bool names_tag(std::string_view name) const {
        return name_.starts_with(name) &&
               (name_.size() == name.size() || ends_tag_name(name_[name.size()]));
    }

    // Writes a mapped text, or the bytes of a sequence that was not mapped,
    // which may move the state as well.
    void emit(std::string_view bytes) {
        out_.write(bytes);
        for (char c : bytes) {
            if (!moves_state(c) && in_head() && scan_ != Scan::text) note_name({&c, 1});
        }
    }

    void map_at_reader() {
        const bool after_amp = after_amp_;
        const unsigned char first = in_.read_byte();
        after_amp_ = false;
        if (first == 0xE2) return map_e2();
        if (first == 0xC3) return map_c3();
        if (first == '&') return map_reference();
        map_hash(after_amp);
    }

    // A pair or three bytes that are not mapped; the last may be the "&" of
    // a numeric reference.
    void emit_pair(char first, char second) {
        const char bytes[] = {first, second};
        emit({bytes, 2});
        after_amp_ = second == '&';
    }

    // A file may end inside a sequence: the bytes that are there are written
    // as they stand, and nothing is made up for the missing ones.
    void map_e2() {
        if (in_.at_end()) return emit("\xE2");
        const char second = static_cast<char>(in_.read_byte());
        if (second != '\x80') return emit_pair('\xE2', second);
        if (in_.at_end()) return emit("\xE2\x80");
        const unsigned char third = in_.read_byte();
        const std::string_view mapped = mapped_character(0x2000 + (third & 0x3F));
        if (third >= 0x80 && third <= 0xBF && !mapped.empty()) return emit(mapped);
        const char bytes[] = {'\xE2', '\x80', static_cast<char>(third)};
        emit({bytes, 3});
        after_amp_ = third == '&';
    }

    void map_c3() {
        if (in_.at_end()) return emit("\xC3");
        const char second = static_cast<char>(in_.read_byte());
        if (second == '\xA9') return emit("e");
        emit_pair('\xC3', second);
    }

    void write_hash() { emit(keephash_ ? "#" : "... break ..."); }

    // A "#" that the reader has just given. It stays when it is the "#" of a
    // numeric reference (`after_amp`: the byte before it was "&"); the digits
    // read to find that out are written, the ";" is left to the reader.
    void map_hash(bool after_amp) {
        if (!after_amp) return write_hash();
        const NumericReference ref = read_numeric(in_);
        ref.complete ? emit("#") : write_hash();
        emit(ref.body);
    }

    // An "&" in the text of the body: a reference of a mapped character
    // becomes that character's text; anything else is written as it stands.
    void map_reference() {
        const char c = peek(in_);
        if (c == '#') {
            in_.skip(1);
            const NumericReference ref = read_numeric(in_);
            const std::string_view mapped = mapped_character(ref.value);
            if (ref.complete && !mapped.empty()) {
                in_.skip(1);
                return emit(mapped);
            }
            emit("&");
            ref.complete ? emit("#") : write_hash();
            return emit(ref.body);
        }
        std::string name;
        // No mapped name is longer than six letters.
        for (char n = c; is_alnum(n) && name.size() < 8; n = peek(in_)) {
            name += n;
            in_.skip(1);
        }
        const std::string_view mapped = mapped_named(name);
        if (!mapped.empty() && peek(in_) == ';') {
            in_.skip(1);
            return emit(mapped);
        }
        emit("&");
        emit(name);
        after_amp_ = name.empty();
    }

    ReaderSlot& in_;
    WriterSlot& out_;
    bool keephash_;
    std::size_t head_step_;  // how many of head_tags have been read
    Scan scan_ = Scan::text;
    std::string name_;        // the start of the tag being read, before the body
    bool after_amp_ = false;  // the last byte taken was "&"
};

}  // namespace

void normalize_typography(ReaderSlot& in, WriterSlot& out, bool keephash) {
    TypographyMap(in, out, keephash, false).run();
}

std::string normalize_text(std::string_view text, bool keephash) {
    std::string result;
    ReaderSlot in;
    WriterSlot out;
    in.open_memory(text);
    out.create_memory(&result);
    TypographyMap(in, out, keephash, true).run();
    out.close();
    return result;
}

}  // namespace rewrite
