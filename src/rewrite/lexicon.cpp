// The compiled lexicon: a trie over the comparable written forms, and the
// one pass that replaces what it finds.
//
// The pass walks the text once. Inside a word nothing can begin, so ASCII
// word characters are skipped a byte at a time. Where a word begins, a
// filter of the rules' first words turns most words away at the cost of one
// hash; at the others the trie is walked along the text for the longest rule
// that ends before a non-word character. A walk costs at most the length of
// the longest written form, however many rules there are.
#include <algorithm>
#include <bit>
#include <cstring>

#include "rewrite/lexicon.h"
#include "rewrite/lexicon_text.h"

namespace rewrite {

using lexicon_text::Unit;
using lexicon_text::UnitKind;

namespace {

// A hash of the word text[at, end): its length and its first eight bytes.
std::uint64_t word_hash(std::string_view text, std::size_t at, std::size_t end) {
    const std::size_t length = end - at;
    const std::size_t taken = std::min<std::size_t>(length, 8);
    std::uint64_t first = 0;
    if (std::endian::native == std::endian::little && at + 8 <= text.size()) {
        std::memcpy(&first, text.data() + at, 8);
        if (taken < 8) first &= (std::uint64_t{1} << (8 * taken)) - 1;
    } else {
        for (std::size_t i = 0; i < taken; ++i) {
            first |= std::uint64_t{static_cast<unsigned char>(text[at + i])} << (8 * i);
        }
    }
    return (first ^ (length * 0x100000001b3ull)) * 0x9E3779B97F4A7C15ull;
}

std::string html_escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Whether the text at `at` begins with no word character: the end, a break
// tag, white space, punctuation. Other tags are seen through.
bool word_ends_at(std::string_view text, std::size_t at, TextForm form) {
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (lexicon_text::plain_ascii[c]) return !lexicon_text::ascii_word[c];
        if (lexicon_text::is_ascii_space(c)) return true;
        const Unit unit = lexicon_text::read_unit(text, at, form);
        if (unit.kind == UnitKind::tag) {
            at = unit.end;
            continue;
        }
        return unit.kind == UnitKind::break_tag || !unit.word;
    }
    return true;
}

}  // namespace

Lexicon::Lexicon(const std::vector<LexiconRule>& rules) {
    std::vector<std::string> keys;
    keys.reserve(rules.size());
    for (const LexiconRule& rule : rules) {
        std::string key = lexicon_text::comparable(rule.written);
        if (key.empty()) continue;
        keys.push_back(std::move(key));
        spoken_plain_.push_back(rule.spoken);
        spoken_html_.push_back(html_escaped(rule.spoken));
    }
    // Sorted by written form, and in file order within one; of the same
    // written form given twice, the later rule wins.
    std::vector<std::uint32_t> order(keys.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int compared = keys[a].compare(keys[b]);
        return compared < 0 || (compared == 0 && a < b);
    });
    std::vector<std::uint32_t> unique;
    unique.reserve(order.size());
    for (std::uint32_t i : order) {
        if (!unique.empty() && keys[unique.back()] == keys[i]) {
            unique.back() = i;
        } else {
            unique.push_back(i);
        }
    }
    distinct_ = unique.size();
    build(keys, unique);
}

// Depth first over the sorted keys: the keys below a node are a range, and
// its children, one per distinct next byte, are made side by side.
void Lexicon::build(const std::vector<std::string>& keys,
                    const std::vector<std::uint32_t>& sorted) {
    struct Pending {
        std::uint32_t node, from, to, depth;
    };
    // A trie has at most one node per byte of its keys. Reserving that much
    // touches no memory yet, and spares the copies of growing.
    std::size_t bound = 1;
    for (std::uint32_t k : sorted) bound += keys[k].size();
    nodes_.reserve(bound);
    nodes_.assign(1, Node{});
    std::vector<unsigned char> labels;
    const auto key = [&](std::uint32_t i) -> const std::string& { return keys[sorted[i]]; };
    std::vector<Pending> stack{{0, 0, static_cast<std::uint32_t>(sorted.size()), 0}};
    while (!stack.empty()) {
        auto [node, from, to, depth] = stack.back();
        stack.pop_back();
        if (from < to && key(from).size() == depth) {
            nodes_[node].rule = static_cast<std::int32_t>(sorted[from++]);
        }
        const auto first = static_cast<std::uint32_t>(nodes_.size());
        for (std::uint32_t group = from; group < to;) {
            const char byte = key(group)[depth];
            std::uint32_t end = group + 1;
            while (end < to && key(end)[depth] == byte) ++end;
            stack.push_back({static_cast<std::uint32_t>(nodes_.size()), group, end, depth + 1});
            nodes_.emplace_back();
            labels.push_back(static_cast<unsigned char>(byte));
            group = end;
        }
        Node& made = nodes_[node];
        made.first_child = first;
        if (labels.size() > Node::inline_children || node == 0) {
            made.table = static_cast<std::uint32_t>(tables_.size() / 256);
            tables_.resize(tables_.size() + 256, 0);
            for (std::uint32_t c = 0; c < labels.size(); ++c) {
                tables_[std::size_t{made.table} * 256 + labels[c]] = first + c;
            }
        } else {
            made.child_count = static_cast<std::uint8_t>(labels.size());
            std::copy(labels.begin(), labels.end(), made.labels.begin());
        }
        labels.clear();
    }
    for (int c = 0; c < 256; ++c) may_start_[c] = child(0, static_cast<unsigned char>(c)) != 0;
    // Sixteen bits or more per rule: one word in twenty or so is walked
    // without need.
    int bits = 15;
    while ((std::size_t{1} << bits) < 16 * sorted.size()) ++bits;
    first_words_.assign((std::size_t{1} << bits) / 64, 0);
    first_word_shift_ = 64 - bits;
    for (std::uint32_t k : sorted) add_first_word(keys[k]);
}

// A key whose first run of ASCII word characters ends in a byte above ASCII
// may go on with a word character there; such text is always walked (see
// worth_walking), so only the others need their first word here.
void Lexicon::add_first_word(std::string_view key) {
    std::size_t end = 0;
    while (end < key.size() && lexicon_text::ascii_word[static_cast<unsigned char>(key[end])])
        ++end;
    if (end == 0 || (end < key.size() && static_cast<unsigned char>(key[end]) >= 0x80)) return;
    const std::uint64_t bit = word_hash(key, 0, end) >> first_word_shift_;
    first_words_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

bool Lexicon::may_begin_with(std::string_view text, std::size_t at, std::size_t end) const {
    const std::uint64_t bit = word_hash(text, at, end) >> first_word_shift_;
    return (first_words_[bit / 64] >> (bit % 64)) & 1;
}

Lexicon::Match Lexicon::longest_at(std::string_view text, std::size_t at, TextForm form) const {
    Match best;
    std::uint32_t node = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        bool word;
        if (lexicon_text::plain_ascii[c]) {
            node = child(node, c);
            if (node == 0) break;
            ++at;
            word = lexicon_text::ascii_word[c];
        } else if (lexicon_text::is_ascii_space(c) && child(node, ' ') == 0) {
            break;  // the common end of a walk, without reading the white space
        } else {
            const Unit unit = lexicon_text::read_unit(text, at, form);
            // A match never spans a tag.
            if (unit.kind == UnitKind::tag || unit.kind == UnitKind::break_tag) break;
            for (std::uint8_t i = 0; i < unit.size; ++i) {
                node = child(node, static_cast<unsigned char>(unit.bytes[i]));
                if (node == 0) return best;
            }
            at = unit.end;
            word = unit.word;
        }
        if (nodes_[node].rule >= 0 && word_ends_at(text, at, form)) {
            best = {at, nodes_[node].rule, word};
        }
    }
    return best;
}

// Whether the ASCII word text[at, end) may begin a match: when it is the
// first word of some rule, or when a reference or a character above ASCII
// right after it may make it longer.
bool Lexicon::worth_walking(std::string_view text, std::size_t at, std::size_t end) const {
    const auto next = end < text.size() ? static_cast<unsigned char>(text[end]) : 0;
    return next >= 0x80 || next == '&' || may_begin_with(text, at, end);
}

Lexicon::Cursor Lexicon::next_start(std::string_view text, Cursor& cursor, TextForm form) const {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto past_ascii_word = [&](std::size_t i) {
        while (i < text.size() && lexicon_text::ascii_word[byte(i)]) ++i;
        return i;
    };
    std::size_t at = cursor.at;
    bool after_word = cursor.after_word;
    while (at < text.size()) {
        // Inside a word nothing begins.
        if (after_word) {
            at = past_ascii_word(at);
            if (at == text.size()) break;
        }
        const unsigned char c = byte(at);
        if (lexicon_text::plain_ascii[c]) {
            if (!after_word && may_start_[c] && lexicon_text::ascii_word[c]) {
                const std::size_t end = past_ascii_word(at + 1);
                if (worth_walking(text, at, end)) {
                    cursor.at = at;
                    return {end, true};
                }
                after_word = true;
                at = end;
                continue;
            }
            // A mark that begins a rule ("<3", "[sic]").
            if (!after_word && may_start_[c]) {
                cursor.at = at;
                return {at + 1, false};
            }
            after_word = lexicon_text::ascii_word[c];
            ++at;
            continue;
        }
        // No written form begins with white space.
        if (lexicon_text::is_ascii_space(c)) {
            after_word = false;
            ++at;
            continue;
        }
        const Unit unit = lexicon_text::read_unit(text, at, form);
        if (unit.kind == UnitKind::tag) {
            at = unit.end;
            continue;
        }
        if (!after_word && unit.kind == UnitKind::character &&
            may_start_[static_cast<unsigned char>(unit.bytes[0])]) {
            cursor.at = at;
            return {unit.end, unit.word};
        }
        after_word = unit.word;
        at = unit.end;
    }
    cursor.at = text.size();
    return cursor;
}

template <typename Put>
std::int64_t Lexicon::replace(std::string_view text, TextForm form, Put put) const {
    if (distinct_ == 0) {
        put(text);
        return 0;
    }
    const std::vector<std::string>& spoken = form == TextForm::html ? spoken_html_ : spoken_plain_;
    // The text between matches goes out in one piece each.
    std::size_t copied = 0;
    std::int64_t count = 0;
    Cursor cursor;
    for (;;) {
        const Cursor otherwise = next_start(text, cursor, form);
        if (cursor.at == text.size()) break;
        const Match match = longest_at(text, cursor.at, form);
        if (match.rule < 0) {
            cursor = otherwise;
            continue;
        }
        put(text.substr(copied, cursor.at - copied));
        put(spoken[static_cast<std::size_t>(match.rule)]);
        copied = match.end;
        cursor = {match.end, match.last_is_word};
        ++count;
    }
    put(text.substr(copied));
    return count;
}

std::int64_t Lexicon::write(std::string_view text, TextForm form, WriterSlot& out) const {
    return replace(text, form, [&](std::string_view piece) { out.write(piece); });
}

void LexiconLines::add(std::string_view line, WriterSlot& out) {
    if (line.find_first_not_of(" \t") != std::string_view::npos) {
        paragraph_.append(line);
        paragraph_ += "\r\n";
        return;
    }
    finish(out);
    out.write(line);
    out.write("\r\n");
}

void LexiconLines::finish(WriterSlot& out) {
    replaced_ += lexicon_.write(paragraph_, TextForm::markdown, out);
    paragraph_.clear();
}

std::size_t rule_count(const Lexicon& lexicon) { return lexicon.size(); }

}  // namespace rewrite
