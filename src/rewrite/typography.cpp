// Typographic punctuation, as the listener gets it.
//
// The first pass maps the bytes of the characters of typographic_map.h
// wherever they stand, by their bytes alone: it needs to know nothing of
// tags. Their references ("&rsquo;", "&#8217;") only matter where they are
// heard, so the paragraph filter maps them in the text it keeps
// (map_kept_text), outside tags, where no attribute can get a new quote.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "rewrite/byte_search.h"
#include "rewrite/markup_end.h"
#include "rewrite/typographic_map.h"
#include "rewrite/typography.h"
#include "util/html_references.h"
#include "util/white_space.h"

namespace rewrite {

namespace {}  // namespace

namespace {

// The first pass's tables, made from the rows at compile time. A row's
// character is found by the first bytes of its UTF-8 form (its "lead"): the
// lead byte of a two-byte form, the first two bytes of a three-byte one.
// The characters that share those bytes make a block of 64, told apart by
// the six bits of their last byte; each entry of a block is a page form, or
// the character's own bytes.
struct PageForm {
    char bytes[8];
    std::size_t length;
};
// Every value of the last byte has its entry, so that the pass never
// branches on it: one not a continuation byte is the bytes as they stand.
using FormBlock = std::array<PageForm, 256>;
constexpr std::size_t most_blocks = 4;

constexpr std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

struct FirstPassTables {
    // The block of the two-byte forms each lead byte begins; -1: none.
    std::array<signed char, 256> two_byte_block{};
    // The block of the three-byte forms that begin with 0xE0 + i and then
    // the byte j: [i][j]; -1: none.
    std::array<std::array<signed char, 256>, 16> three_byte_block{};
    std::array<FormBlock, most_blocks> blocks{};
    std::size_t block_count = 0;
    // The lead bytes, the first repeated to fill the four places.
    std::array<char, 4> leads{};
    // How much longer than its UTF-8 form a page form may be, at most.
    std::size_t growth = 1;
};

constexpr FirstPassTables make_first_pass_tables(bool keep_accent) {
    FirstPassTables t;
    t.two_byte_block.fill(-1);
    for (auto& row : t.three_byte_block) row.fill(-1);
    std::size_t lead_count = 0;
    const auto add_lead = [&](char lead) {
        for (std::size_t i = 0; i < lead_count; ++i) {
            if (t.leads[i] == lead) return;
        }
        if (lead_count == t.leads.size()) throw "more lead bytes than the first pass looks for";
        t.leads[lead_count++] = lead;
    };
    for (const TypographicRow& row : typographic_map) {
        const char32_t c = row.character;
        const std::size_t length = utf8_length(c);
        if (length == 1) throw "a row's character must take two or three bytes";
        if (row.page.size() > sizeof(PageForm::bytes)) throw "a page form must fit in 8 bytes";
        const char32_t last = c & 0x3F;
        signed char* slot;
        char lead;
        if (length == 2) {
            lead = static_cast<char>(0xC0 | (c >> 6));
            slot = &t.two_byte_block[static_cast<unsigned char>(lead)];
        } else {
            lead = static_cast<char>(0xE0 | (c >> 12));
            slot = &t.three_byte_block[(c >> 12) & 0x0F][0x80 | ((c >> 6) & 0x3F)];
        }
        add_lead(lead);
        if (*slot < 0) {
            if (t.block_count == most_blocks) throw "more blocks than the first pass holds";
            // Every entry of a new block is its own character to begin with.
            FormBlock& block = t.blocks[t.block_count];
            for (std::size_t k = 0; k < 256; ++k) {
                PageForm& form = block[k];
                form.bytes[0] = lead;
                if (length == 2) {
                    form.bytes[1] = static_cast<char>(k);
                } else {
                    form.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    form.bytes[2] = static_cast<char>(k);
                }
                form.length = length;
            }
            *slot = static_cast<signed char>(t.block_count++);
        }
        if (keep_accent && row.accent) continue;
        PageForm& form = t.blocks[static_cast<std::size_t>(*slot)][0x80 | last];
        for (std::size_t k = 0; k < row.page.size(); ++k) form.bytes[k] = row.page[k];
        form.length = row.page.size();
        t.growth = std::max(t.growth, (row.page.size() + length - 1) / length);
    }
    for (std::size_t i = lead_count; i < t.leads.size(); ++i) t.leads[i] = t.leads[0];
    return t;
}

constexpr FirstPassTables page_tables = make_first_pass_tables(false);
constexpr FirstPassTables accent_kept_tables = make_first_pass_tables(true);
constexpr char lead0 = page_tables.leads[0], lead1 = page_tables.leads[1],
               lead2 = page_tables.leads[2], lead3 = page_tables.leads[3];

const FirstPassTables& first_pass_tables(bool keep_accent) {
    return keep_accent ? accent_kept_tables : page_tables;
}

bool is_lead(char b) { return b == lead0 || b == lead1 || b == lead2 || b == lead3; }

// A file may end inside a sequence: the bytes that are there are written as
// they stand, and nothing is made up for the missing ones. The bytes a
// sequence reads after its first are taken by it, mapped or not: a lead
// byte of a two-byte form takes one more, of a three-byte form one more, and
// a third where the first two begin a block.
void map_sequence(ReaderSlot& in, WriterSlot& out, const FirstPassTables& t) {
    const char first = static_cast<char>(in.read_byte());
    if (in.at_end()) return out.write({&first, 1});
    const auto lead = static_cast<unsigned char>(first);
    const auto second = in.read_byte();
    if (lead < 0xE0) {
        const PageForm& form = t.blocks[static_cast<std::size_t>(t.two_byte_block[lead])][second];
        return out.write({form.bytes, form.length});
    }
    const signed char block = t.three_byte_block[lead & 0x0F][second];
    const char pair[] = {first, static_cast<char>(second)};
    if (block < 0 || in.at_end()) return out.write({pair, 2});
    const PageForm& form = t.blocks[static_cast<std::size_t>(block)][in.read_byte()];
    out.write({form.bytes, form.length});
}

// The sequence at run[at] (a lead byte, with two bytes after it in the
// run): puts what it becomes at `to` (at most eight bytes) and moves both
// on, as map_sequence does.
void map_whole_sequence(std::string_view run, std::size_t& at, char*& to,
                        const FirstPassTables& t) {
    const auto lead = static_cast<unsigned char>(run[at]);
    const auto second = static_cast<unsigned char>(run[at + 1]);
    const PageForm* form;
    if (lead >= 0xE0) {
        const signed char block = t.three_byte_block[lead & 0x0F][second];
        if (block < 0) {
            std::memcpy(to, run.data() + at, 2);
            to += 2;
            at += 2;
            return;
        }
        form = &t.blocks[static_cast<std::size_t>(block)][static_cast<unsigned char>(run[at + 2])];
        at += 3;
    } else {
        form = &t.blocks[static_cast<std::size_t>(t.two_byte_block[lead])][second];
        at += 2;
    }
    // Every form fits in eight bytes, which go out whole.
    std::memcpy(to, form->bytes, sizeof form->bytes);
    to += form->length;
}

// Maps the sequences that stand whole in `run`; returns where the part
// that is left begins (a sequence that the end of the run may cut).
std::size_t map_run(std::string_view run, WriterSlot& out, const FirstPassTables& t) {
    std::size_t from = 0;
    // A slice of the run at a time goes to room taken in the writer for what
    // it can become at most (a sequence of three bytes may become seven, and
    // sixteen bytes go out before they are looked at), through a pointer of
    // its own.
    constexpr std::size_t slice = 4096;
    const std::size_t most_out = slice * std::max<std::size_t>(t.growth, 1) + 64;
    while (from + 16 <= run.size()) {
        const std::size_t slice_end = std::min(run.size(), from + slice);
        char* const start = out.room(most_out);
        char* to = start;
        bool cut = false;
#if defined(__SSE2__)
        // Sixteen bytes at a time go out as they are, before the look at
        // them: only those before the first sequence among them are kept.
        const __m128i l0 = _mm_set1_epi8(lead0), l1 = _mm_set1_epi8(lead1);
        while (from + 16 <= slice_end) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.data() + from));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
            __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, l0), _mm_cmpeq_epi8(bytes, l1));
            // Today's rows have two lead bytes; more cost two looks more.
            if constexpr (lead2 != lead0 || lead3 != lead0) {
                found =
                    _mm_or_si128(found, _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(lead2)),
                                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(lead3))));
            }
            const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(found));
            if (hits == 0) {
                to += 16;
                from += 16;
                continue;
            }
            const std::size_t before = static_cast<std::size_t>(__builtin_ctz(hits));
            to += before;
            from += before;
            if (from + 3 > run.size()) {
                cut = true;
                break;
            }
            map_whole_sequence(run, from, to, t);
        }
#endif
        while (from + 3 <= slice_end) {
            if (is_lead(run[from])) {
                map_whole_sequence(run, from, to, t);
            } else {
                *to++ = run[from++];
            }
        }
        out.advance(static_cast<std::size_t>(to - start));
        if (cut || from + 3 > run.size()) break;
    }
    // The last bytes of the run, where a sequence may be cut.
    std::size_t stop = find_any<lead0, lead1, lead2, lead3>(run, from);
    for (; stop + 3 <= run.size(); stop = find_any<lead0, lead1, lead2, lead3>(run, from)) {
        out.write(run.substr(from, stop - from));
        char* const start = out.room(8);
        char* to = start;
        map_whole_sequence(run, stop, to, t);
        out.advance(static_cast<std::size_t>(to - start));
        from = stop;
    }
    out.write(run.substr(from, stop - from));
    return stop;
}

}  // namespace

void normalize_typography(ReaderSlot& in, WriterSlot& out, bool keep_accent) {
    const FirstPassTables& t = first_pass_tables(keep_accent);
    for (;;) {
        const std::string_view run = in.buffered();
        if (run.empty()) return;
        // Sequences whole in the run are mapped there; one cut by the end of
        // the run is read byte by byte.
        const std::size_t stop = map_run(run, out, t);
        in.skip(stop);
        if (stop < run.size()) map_sequence(in, out, t);
    }
}

namespace {

// The names whose reference the map changes, from the table of references:
// most references of a page ("&nbsp;", "&mdash;", which stays) are none of
// them, and are passed over without a look in the table.
struct MappedNames {
    std::vector<std::string_view> names;
    // Bit n of lengths[c]: some name begins with c and is n bytes long.
    std::array<std::uint64_t, 256> lengths{};
    // Bit b of the bits seconds[a]: some name begins with the bytes a, b.
    std::array<std::array<std::uint64_t, 4>, 256> seconds{};
    MappedNames() {
        for (const TypographicRow& row : typographic_map) {
            for (std::string_view name : util::names_of(row.character)) {
                if (row.page == "&" + std::string(name) + ";") continue;
                names.push_back(name);
                const auto first = static_cast<unsigned char>(name[0]);
                lengths[first] |= std::uint64_t{1} << name.size();
                if (name.size() < 2) continue;
                const auto second = static_cast<unsigned char>(name[1]);
                seconds[first][second >> 6] |= std::uint64_t{1} << (second & 63);
            }
        }
    }
    bool may_begin(unsigned char first, unsigned char second) const {
        return (seconds[first][second >> 6] >> (second & 63) & 1) != 0;
    }
    bool holds(std::string_view name) const {
        if (name.empty() || name.size() >= 64 ||
            !(lengths[static_cast<unsigned char>(name[0])] >> name.size() & 1)) {
            return false;
        }
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

// The bytes of a reference's name: digits and ASCII letters. A page has a
// reference every few sentences, so this is a look-up.
constexpr std::array<bool, 256> name_bytes = [] {
    std::array<bool, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
        bytes[static_cast<std::size_t>(c)] =
            (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    }
    return bytes;
}();

bool is_name_byte(char c) { return name_bytes[static_cast<unsigned char>(c)]; }

// How many name bytes stand at run[from] on: sixteen looked at together
// where the run has them.
std::size_t name_length(std::string_view run, std::size_t from) {
#if defined(__SSE2__)
    if (from + 16 <= run.size()) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.data() + from));
        const __m128i digit = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        const __m128i letter =
            _mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
        const __m128i is_letter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(25)), letter);
        const unsigned other =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(is_digit, is_letter)));
        return static_cast<std::size_t>(__builtin_ctz(other | 0x10000u));
    }
#endif
    std::size_t end = from;
    while (end < run.size() && is_name_byte(run[end])) ++end;
    return end - from;
}

const MappedNames& mapped_names() {
    static const MappedNames mapped;
    return mapped;
}

// Whether the reference at text[at] would be mapped, were it outside tags.
bool mapped_reference_at(std::string_view text, std::size_t at) {
    const MappedNames& mapped = mapped_names();
    if (at + 1 < text.size() && text[at + 1] != '#') {
        std::size_t end = at + 1;
        while (end < text.size() && is_name_byte(text[end])) ++end;
        // A name closed by ";" is the name itself; one without may be a
        // shorter one that a browser takes without it.
        if (end < text.size() && text[end] == ';') {
            return mapped.holds(text.substr(at + 1, end - at - 1));
        }
    }
    const util::Reference ref = util::reference_at(text, at);
    const TypographicRow* row =
        ref.length > 0 && ref.second == 0 ? typographic_row(ref.first) : nullptr;
    return row && text.substr(at, ref.length) != row->page;
}

// One look over the text for anything map_kept_text may change, tags not
// followed: most kept paragraphs hold nothing, or only references that stay
// ("&mdash;", "&nbsp;").
bool may_change(std::string_view text, bool may_map, bool& anchors) {
    if (anchors) {
        anchors = false;
        for (std::size_t at = find_any<'#'>(text, 0); at < text.size();
             at = find_any<'#'>(text, at + 1)) {
            anchors = anchors || text.substr(at).starts_with("#cmnt");
        }
    }
    if (anchors) return true;
    if (!may_map) return false;
    for (std::size_t at = find_any<'&'>(text, 0); at < text.size();
         at = find_any<'&'>(text, at + 1)) {
        if (mapped_reference_at(text, at)) return true;
    }
    return false;
}

}  // namespace

bool may_be_mapped_name(char first, char second) {
    return mapped_names().may_begin(static_cast<unsigned char>(first),
                                    static_cast<unsigned char>(second));
}

ReferenceKind reference_in_run(std::string_view run, std::size_t at) {
    // A reference is at most 40 bytes long; one that the run may cut is not
    // looked up.
    const std::size_t limit = std::min(run.size(), at + 40);
    // Most are a name and ";" ("&nbsp;", "&mdash;"): one look at its bytes.
    std::size_t end = at + 1 + name_length(run, at + 1);
    if (end > limit) end = limit;
    if (end == limit) return ReferenceKind::cut;
    if (run[end] == ';' && end > at + 1) {
        return mapped_names().holds(run.substr(at + 1, end - at - 1)) ? ReferenceKind::mapped
                                                                      : ReferenceKind::unmapped;
    }
    while (end < limit && run[end] != ';' && run[end] != '&' && run[end] != '<' && run[end] != ' ')
        ++end;
    if (end == limit) return ReferenceKind::cut;
    return mapped_reference_at(run, at) ? ReferenceKind::mapped : ReferenceKind::unmapped;
}

ReferenceLook look_at_references(std::string_view tag_free) {
    ReferenceLook look;
    for (std::size_t at = find_any<'&'>(tag_free, 0); at < tag_free.size();
         at = find_any<'&'>(tag_free, at + 1)) {
        look.any = true;
        const char next = at + 1 < tag_free.size() ? tag_free[at + 1] : '\0';
        look.may_bracket = look.may_bracket || next == '#' || next == 'l' || next == 'L';
        look.may_map = look.may_map || mapped_reference_at(tag_free, at);
        if (look.may_bracket && look.may_map) break;
    }
    return look;
}

bool map_kept_text(std::string_view text, std::string& out, bool may_map, bool anchors,
                   bool keep_accent) {
    if (!may_change(text, may_map, anchors)) return false;
    bool changed = false;
    std::size_t from = 0;  // text[from, at) is not in out yet
    for (std::size_t at = find_any<'<', '&'>(text, 0); at < text.size();
         at = find_any<'<', '&'>(text, at)) {
        if (text[at] == '<') {
            const std::size_t end = past_markup(text, at);
            if (anchors && is_comment_anchor(text.substr(at, end - at))) {
                const std::size_t past = past_comment_anchor(text, end);
                if (!changed) out.clear(), changed = true;
                out.append(text.substr(from, at - from));
                from = at = past;
                continue;
            }
            at = end;
            continue;
        }
        const util::Reference ref = util::reference_at(text, at);
        const TypographicRow* row =
            ref.length > 0 && ref.second == 0 ? page_row(ref.first, keep_accent) : nullptr;
        // The page form of an em dash is its own reference.
        if (!row || text.substr(at, ref.length) == row->page) {
            at += ref.length > 0 ? ref.length : 1;
            continue;
        }
        if (!changed) out.clear(), changed = true;
        out.append(text.substr(from, at - from));
        out.append(row->page);
        from = at = at + ref.length;
    }
    if (changed) out.append(text.substr(from));
    return changed;
}

namespace {

// The bytes that may follow the "&" of a reference to white space or "#":
// "#" for the numeric ones, and the first letter of each such name in the
// table of references. A paragraph is read through most often to learn that
// it is not blank, and most of its references (a curly quote) are told
// apart by this alone.
const std::array<bool, 256>& space_or_hash_reference_starts() {
    static const std::array<bool, 256> starts = [] {
        std::array<bool, 256> bytes{};
        bytes['#'] = true;
        for (const char32_t c : {U' ', U'\t', U'\n', U'\r', U'\f', char32_t{0xA0}, U'#'}) {
            for (std::string_view name : util::names_of(c)) {
                bytes[static_cast<unsigned char>(name[0])] = true;
            }
        }
        return bytes;
    }();
    return starts;
}

// Whether `text` holds only white space, "#" included where
// `hash` is given: references are read as what they stand for ("&#35;",
// "&num;", "&nbsp;"); with `markup`, tags in it are passed over.
bool only_space_and_hash(std::string_view text, bool* hash, bool markup = false) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = static_cast<unsigned char>(text[i]);
        if (markup && c == '<') {
            i = past_markup(text, i);
            continue;
        }
        std::size_t length = util::heard_space_length(text, i);
        if (length > 0) {
            i += length;
            continue;
        }
        if (c == '&' && i + 1 < text.size() &&
            !space_or_hash_reference_starts()[static_cast<unsigned char>(text[i + 1])]) {
            return false;
        }
        if (c == '&') {
            const util::Reference ref = util::reference_at(text, i);
            if (ref.length > 0 && ref.second == 0) c = ref.first, length = ref.length;
        }
        if (length == 0) length = 1;
        if (c == '#' && hash) {
            *hash = true;
        } else if (!util::is_heard_space(c)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

bool is_heard_blank(std::string_view html) { return only_space_and_hash(html, nullptr, true); }

bool is_hash_break(std::string_view tag_free) {
    bool hash = false;
    return only_space_and_hash(tag_free, &hash) && hash;
}

void write_hash_break(std::string_view text, std::string& out) {
    out.clear();
    bool said = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = find_any<'<'>(text, at);
        const std::string_view stretch = text.substr(at, open - at);
        if (!said && !only_space_and_hash(stretch, nullptr)) {
            out.append("... break ...");
            said = true;
        }
        if (open == text.size()) break;
        const std::size_t end = past_markup(text, open);
        out.append(text.substr(open, end - open));
        at = end;
    }
}

}  // namespace rewrite
