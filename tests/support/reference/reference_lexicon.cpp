/*
 * Cuts rules and text into items and matches them by plain string comparison. Both sides go
 * through items_of, so the constructor stores written forms in the same compared form that apply
 * builds from the text. apply walks the items left to right, remembers whether a word is still
 * running, and puts the spoken form over the source bytes the matched items came from. Tags
 * survive in the output, since a match cannot contain one.
 */
#include "reference/reference_lexicon.h"

#include "reference/reference_rewrite.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "rewrite/lexicon_text.h"
#include "rewrite/typographic_map.h"
#include "util/html_references.h"

namespace reference {

namespace {

// A tag is invisible to word boundaries, a break_tag is not: in "a<b>b" the second letter still
// stands inside a word, in "a<br>b" it may begin one. Neither can lie inside a match.
enum class Kind { character, space, tag, break_tag };

struct Item {
    Kind kind;
    std::string compared;  // what matching compares
    bool word = false;
    std::size_t from = 0, to = 0;  // its bytes in the text
};

bool space_code_point(std::uint32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0xA0;
}

// Beyond ASCII everything counts as part of a word except the no-break space and U+2000 to U+206F,
// so "é" continues a word and an em dash (U+2014) ends it.
bool word_code_point(std::uint32_t c) {
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return c != 0xA0 && (c < 0x2000 || c > 0x206F);
}

std::string utf8(std::uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string folded(std::uint32_t c) {
    if (const rewrite::TypographicRow* row = rewrite::typographic_row(c))
        return std::string(row->heard);
    return utf8(c);
}

// A UTF-8 character at `i`: its length, 0 when the bytes there are none.
std::size_t decode(std::string_view t, std::size_t i, std::uint32_t& c) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(t[i + k]); };
    std::size_t n;
    if (b(0) < 0x80) {
        c = b(0);
        return 1;
    } else if (b(0) >= 0xC2 && b(0) <= 0xDF) {
        n = 2, c = b(0) & 0x1F;
    } else if (b(0) >= 0xE0 && b(0) <= 0xEF) {
        n = 3, c = b(0) & 0x0F;
    } else if (b(0) >= 0xF0 && b(0) <= 0xF4) {
        n = 4, c = b(0) & 0x07;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // yields 0.
    if (i + n > t.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        c = c << 6 | (b(k) & 0x3F);
    }
    // Indexed by length, this refuses overlong forms: E0 9F BF decodes to 0x7FF, below the 0x800
    // that three bytes must reach.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

bool ascii_punctuation(char c) {
    return c > ' ' && c < 0x7F && !word_code_point(static_cast<unsigned char>(c));
}

void add(std::vector<Item>& items, Kind kind, std::uint32_t c, std::size_t from, std::size_t to) {
    // A run of white space stays one item whose range grows, so it compares as a single space and
    // a replacement takes the whole run.
    if (kind == Kind::space && !items.empty() && items.back().kind == Kind::space) {
        items.back().to = to;
        return;
    }
    Item item{kind, kind == Kind::space ? " " : folded(c), false, from, to};
    item.word = kind == Kind::character && word_code_point(c);
    items.push_back(item);
}

// rule: the written side of a rule, without tags, references or escapes.
std::vector<Item> items_of(std::string_view t, bool html, bool markdown) {
    std::vector<Item> items;
    for (std::size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (html && c == '<') {
            // markup_end gives npos for an unclosed "<"; clamped, the rest of the text becomes one
            // tag item and the loop ends.
            const std::size_t j = std::min(markup_end(t, i), t.size());
            std::size_t k = i + 1;
            if (k < j && t[k] == '/') ++k;
            std::string name;
            for (; k < j && std::string_view(" \t\n\r\f/>").find(t[k]) == std::string_view::npos;
                 ++k) {
                name += static_cast<char>(t[k] >= 'A' && t[k] <= 'Z' ? t[k] - 'A' + 'a' : t[k]);
            }
            const bool breaks = name == "br" || name == "hr" || name == "img";
            items.push_back({breaks ? Kind::break_tag : Kind::tag, "", false, i, j});
            i = j;
            continue;
        }
        std::uint32_t code = 0;
        std::size_t n = 0;
        if (html && c == '&') {
            const util::Reference r = util::reference_at(t, i);
            if (r.length > 0 && r.second != 0) {
                // A reference to two code points stays one item, so a match takes the whole
                // reference or none of it. The first code point decides whether it is a word
                // character.
                items.push_back({Kind::character, folded(r.first) + folded(r.second),
                                 word_code_point(r.first), i, i + r.length});
                i += r.length;
                continue;
            }
            if (r.length > 0) code = r.first, n = r.length;
        }
        // The item covers both bytes, so a replacement removes the backslash too. A backslash
        // before a space gives a no-break space, which then counts as white space.
        if (n == 0 && markdown && c == '\\' && i + 1 < t.size()) {
            if (t[i + 1] == ' ') code = 0xA0, n = 2;
            if (ascii_punctuation(t[i + 1])) code = static_cast<unsigned char>(t[i + 1]), n = 2;
        }
        if (n == 0) n = decode(t, i, code);
        if (n == 0) {  // no UTF-8: the byte alone, a word character
            items.push_back({Kind::character, std::string(1, c), true, i, i + 1});
            i += 1;
            continue;
        }
        add(items, space_code_point(code) ? Kind::space : Kind::character, code, i, i + n);
        i += n;
    }
    return items;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

// Whether the text after item `j` (tags seen through) begins with no word
// character.
bool ends_word(const std::vector<Item>& items, std::size_t j) {
    while (j < items.size() && items[j].kind == Kind::tag) ++j;
    return j == items.size() || !items[j].word;
}

}  // namespace

// Written sides are read literally, tags and escapes included. Outer spaces are trimmed because a
// match starts at a character item, so a leading space could not match.
PlainLexicon::PlainLexicon(const std::vector<rewrite::LexiconRule>& rules) {
    std::map<std::string, std::string> by_written;
    for (const auto& rule : rules) {
        std::string written;
        for (const Item& item : items_of(rule.written, false, false)) written += item.compared;
        while (!written.empty() && written.front() == ' ') written.erase(0, 1);
        while (!written.empty() && written.back() == ' ') written.pop_back();
        if (!written.empty()) by_written[written] = rule.spoken;
    }
    for (auto& [written, spoken] : by_written) rules_.push_back({written, spoken});
}

std::int64_t PlainLexicon::apply(std::string& text, bool html) const {
    const std::vector<Item> items = items_of(text, html, !html);
    std::string out;
    std::size_t copied = 0;
    std::int64_t count = 0;
    bool after_word = false;
    for (std::size_t i = 0; i < items.size();) {
        const Item& item = items[i];
        if (item.kind == Kind::tag) {
            ++i;
            continue;
        }
        const Rule* best = nullptr;
        std::size_t best_end = 0;
        // With a rule for "cat", the "c" inside "concat" is passed over because the "n" before it
        // left after_word set.
        if (!after_word && item.kind == Kind::character) {
            for (const Rule& rule : rules_) {
                std::string so_far;
                for (std::size_t j = i; j < items.size(); ++j) {
                    if (items[j].kind != Kind::character && items[j].kind != Kind::space) break;
                    so_far += items[j].compared;
                    if (!rule.written.starts_with(so_far)) break;
                    // Two different rules of equal length cannot both match here, since each
                    // equals the same bytes of the text; the longer one therefore decides without
                    // ties.
                    if (so_far == rule.written && ends_word(items, j + 1) &&
                        (!best || rule.written.size() > best->written.size())) {
                        best = &rule;
                        best_end = j + 1;
                    }
                }
            }
        }
        if (!best) {
            after_word = item.word;
            ++i;
            continue;
        }
        // Copies everything since the last replacement, skipped tags included, straight from the
        // source.
        out.append(text, copied, item.from - copied);
        out += html ? escaped(best->spoken) : best->spoken;
        copied = items[best_end - 1].to;
        // A replaced word still counts as a word, so a rule that begins with punctuation cannot
        // start right against it.
        after_word = items[best_end - 1].word;
        ++count;
        i = best_end;
    }
    if (count > 0) text = out + text.substr(copied);
    return count;
}

}  // namespace reference
