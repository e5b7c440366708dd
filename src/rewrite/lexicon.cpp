// The compiled lexicon: a trie over the comparable written forms, and the
// one pass that replaces what it finds.
//
// The pass walks the text once. Inside a word nothing can begin, so ASCII
// word characters are skipped a byte at a time; at each place where a word
// may begin whose first byte leads into the trie, the trie is walked along
// the text for the longest rule that ends before a non-word character. That
// walk costs at most the length of the longest written form, however many
// rules there are.
#include <algorithm>

#include "rewrite/lexicon.h"
#include "rewrite/lexicon_text.h"

namespace rewrite {

using lexicon_text::Form;
using lexicon_text::Unit;
using lexicon_text::UnitKind;

namespace {

// Nodes with more children than this get a table of 256 entries.
constexpr std::uint16_t dense_from = 8;

Form form_of(TextForm form) { return form == TextForm::html ? Form::html : Form::markdown; }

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
bool word_ends_at(std::string_view text, std::size_t at, Form form) {
    while (at < text.size()) {
        const Unit unit = lexicon_text::next_unit(text, at, form);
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
    std::vector<std::pair<std::string, std::int32_t>> keys;
    keys.reserve(rules.size());
    for (const LexiconRule& rule : rules) {
        std::string key = lexicon_text::comparable(rule.written);
        if (key.empty()) continue;
        keys.emplace_back(std::move(key), static_cast<std::int32_t>(spoken_plain_.size()));
        spoken_plain_.push_back(rule.spoken);
        spoken_html_.push_back(html_escaped(rule.spoken));
    }
    // The same written form twice: the later rule wins.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::string, std::int32_t>> unique;
    unique.reserve(keys.size());
    for (auto& key : keys) {
        if (!unique.empty() && unique.back().first == key.first) {
            unique.back().second = key.second;
        } else {
            unique.push_back(std::move(key));
        }
    }
    distinct_ = unique.size();
    build(unique);
}

// Breadth first over the sorted keys: the keys below a node are a range,
// and its children, one per distinct next byte, are made side by side.
void Lexicon::build(std::vector<std::pair<std::string, std::int32_t>>& keys) {
    struct Pending {
        std::uint32_t node;
        std::size_t from, to, depth;
    };
    nodes_.assign(1, Node{});
    labels_.assign(1, 0);
    std::vector<Pending> queue{{0, 0, keys.size(), 0}};
    for (std::size_t next = 0; next < queue.size(); ++next) {
        auto [node, from, to, depth] = queue[next];
        if (from < to && keys[from].first.size() == depth) nodes_[node].rule = keys[from++].second;
        const auto first = static_cast<std::uint32_t>(nodes_.size());
        for (std::size_t group = from; group < to;) {
            const char byte = keys[group].first[depth];
            std::size_t end = group + 1;
            while (end < to && keys[end].first[depth] == byte) ++end;
            queue.push_back({static_cast<std::uint32_t>(nodes_.size()), group, end, depth + 1});
            nodes_.emplace_back();
            labels_.push_back(static_cast<unsigned char>(byte));
            group = end;
        }
        Node& made = nodes_[node];
        made.first_child = first;
        made.child_count = static_cast<std::uint16_t>(nodes_.size() - first);
        if (made.child_count > dense_from || node == 0) {
            made.table = static_cast<std::uint32_t>(tables_.size() / 256);
            tables_.resize(tables_.size() + 256, 0);
            for (std::uint32_t c = first; c < nodes_.size(); ++c) {
                tables_[std::size_t{made.table} * 256 + labels_[c]] = c;
            }
        }
    }
    // A match begins at a byte that leads into the trie, or at one that may
    // stand for such a byte: a reference, an escape, a typographic character.
    const auto leads = [&](unsigned char c) { return child(0, c) != 0; };
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        may_start_[c] = leads(byte) || ((byte == '&' || byte == '\\') && nodes_[0].child_count);
    }
    may_start_[0xC3] = may_start_[0xC3] || leads('e');
    may_start_[0xE2] = may_start_[0xE2] || leads('-') || leads('\'') || leads('"') || leads('.');
}

std::uint32_t Lexicon::child(std::uint32_t node, unsigned char byte) const {
    const Node& n = nodes_[node];
    if (n.table != Node::no_table) return tables_[std::size_t{n.table} * 256 + byte];
    for (std::uint32_t c = n.first_child; c < n.first_child + n.child_count; ++c) {
        if (labels_[c] == byte) return c;
    }
    return 0;
}

Lexicon::Match Lexicon::longest_at(std::string_view text, std::size_t at, TextForm form) const {
    const Form f = form_of(form);
    Match best;
    std::uint32_t node = 0;
    while (at < text.size()) {
        const Unit unit = lexicon_text::next_unit(text, at, f);
        // A match never spans a tag.
        if (unit.kind == UnitKind::tag || unit.kind == UnitKind::break_tag) break;
        for (std::uint8_t i = 0; i < unit.size; ++i) {
            node = child(node, static_cast<unsigned char>(unit.bytes[i]));
            if (node == 0) return best;
        }
        at = unit.end;
        if (nodes_[node].rule >= 0 && word_ends_at(text, at, f)) {
            best = {at, nodes_[node].rule, unit.word};
        }
    }
    return best;
}

std::int64_t Lexicon::apply(std::string& text, TextForm form) const {
    if (nodes_[0].child_count == 0) return 0;
    const Form f = form_of(form);
    const std::vector<std::string>& spoken = form == TextForm::html ? spoken_html_ : spoken_plain_;
    std::string out;
    std::size_t copied = 0;
    std::int64_t count = 0;
    bool after_word = false;  // the character before `at` is a word character
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (after_word && lexicon_text::ascii_word[c]) {
            ++at;
            continue;
        }
        if (!after_word && may_start_[c]) {
            const Match match = longest_at(text, at, form);
            if (match.rule >= 0) {
                out.append(text, copied, at - copied);
                out += spoken[static_cast<std::size_t>(match.rule)];
                copied = at = match.end;
                after_word = match.last_is_word;
                ++count;
                continue;
            }
        }
        if (lexicon_text::plain_ascii[c]) {
            after_word = lexicon_text::ascii_word[c];
            ++at;
            continue;
        }
        const Unit unit = lexicon_text::read_unit(text, at, f);
        if (unit.kind != UnitKind::tag) after_word = unit.word;
        at = unit.end;
    }
    if (count > 0) {
        out.append(text, copied);
        text = std::move(out);
    }
    return count;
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
    replaced_ += lexicon_.apply(paragraph_, TextForm::markdown);
    out.write(paragraph_);
    paragraph_.clear();
}

}  // namespace rewrite
