// The pronunciation lexicon: rules "written = spoken" that make the speech
// engine say a book's names and invented words the writer's way.
//
// load_lexicon reads a lexicon file through the host and compiles it, or
// says what is wrong with it; parse_lexicon turns the bytes of a lexicon
// file into rules, or names the first line that is wrong. A Lexicon is the compiled, immutable form
// that the rewrites share: one trie over the written forms, walked from each place where a word may
// begin, so that the time per byte of text does not grow with the number of rules.
//
// How text matches (lexicon_text.h has the details):
//  - exactly, letter case included, and whole words only: the characters
//    just before and just after a match are no word characters;
//  - leftmost first, and at one place the longest written form wins; the
//    spoken text is not searched again;
//  - a space in a rule matches any run of white space (pandoc wraps lines,
//    and HTML shows a run of white space as one space), a no-break space too;
//  - the text is compared as the rewrite leaves it for the speech engine:
//    curly quotes count as straight ones, dashes U+2010 to U+2013 as "-", the
//    ellipsis as "...", "é" as "e", in the page and in the rules alike;
//  - in HTML, character references count as the characters they stand for,
//    tags are never changed, and a match never spans a tag;
//  - in markdown text, a backslash escape counts as the character it escapes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rewrite/file_slots.h"
#include "rewrite/lexicon_text.h"
#include "rewrite/rewrite.h"
#include "util/reporter.h"

namespace rewrite {

struct LexiconRule {
    std::string written;  // UTF-8, as the file has it, blanks trimmed
    std::string spoken;   // UTF-8, may be empty: the word is left out
    std::size_t line = 0;
};

struct LexiconParse {
    std::vector<LexiconRule> rules;  // in file order
    std::size_t bad_line = 0;        // 0: every line was fine
    std::string what;                // what is wrong with it (ASCII)
    bool ok() const { return bad_line == 0; }
};

// Reads a lexicon file: UTF-8 with an optional byte-order mark, lines ended
// by LF, CR LF or CR. Empty lines and lines whose first non-blank character
// is ";" are skipped; every other line is "written = spoken", split at its
// first "=", with spaces and tabs trimmed from both sides. Stops at the first
// line that is no rule.
LexiconParse parse_lexicon(std::string_view bytes);

class Lexicon;

class Lexicon {
public:
    // When two rules have the same written form, the later one wins.
    explicit Lexicon(const std::vector<LexiconRule>& rules);

    // Writes `text` to `out` with every match replaced; returns how many
    // there were. `form` is html or markdown; in HTML the spoken text is
    // written with "&", "<" and ">" escaped.
    std::int64_t write(std::string_view text, TextForm form, WriterSlot& out) const;

    // How many distinct written forms there are.
    std::size_t size() const { return distinct_; }

private:
    // The children of a node lie side by side from `first_child`. Up to
    // seven are found through the bytes that lead to them, kept in the node
    // itself so that a step costs one look at memory; a node with more has a
    // table of 256 entries.
    struct Node {
        static constexpr std::uint32_t no_table = 0xFFFFFFFF;
        static constexpr std::size_t inline_children = 7;
        std::uint32_t first_child = 0;
        std::int32_t rule = -1;
        std::uint32_t table = no_table;
        std::uint8_t child_count = 0;  // without a table
        std::array<unsigned char, inline_children> labels{};
    };
    struct Match {
        std::size_t end = 0;
        std::int32_t rule = -1;
        bool last_is_word = false;
    };

    void build(const std::vector<std::string>& keys, const std::vector<std::uint32_t>& sorted);
    // The child of `node` that `byte` leads to; 0 when there is none.
    std::uint32_t child(std::uint32_t node, unsigned char byte) const {
        const Node& n = nodes_[node];
        if (n.table != Node::no_table) return tables_[std::size_t{n.table} * 256 + byte];
        for (std::uint8_t c = 0; c < n.child_count; ++c) {
            if (n.labels[c] == byte) return n.first_child + c;
        }
        return 0;
    }
    // Where a walk through the text stands, and whether the character just
    // before is a word character.
    struct Cursor {
        std::size_t at = 0;
        bool after_word = false;
    };
    // The longest rule that matches at `at` and ends before a non-word
    // character; rule -1 when none does.
    Match longest_at(std::string_view text, std::size_t at, TextForm form) const;
    // Moves `cursor` on to the next place where a rule may begin
    // (text.size() when there is none), and returns where the walk goes on
    // when none matches there.
    Cursor next_start(std::string_view text, Cursor& cursor, TextForm form) const;
    bool worth_walking(std::string_view text, std::size_t at, std::size_t end) const;
    // Hands `put` the pieces of the result: the text between matches and the
    // spoken forms, in order.
    template <typename Put>
    std::int64_t replace(std::string_view text, TextForm form, Put put) const;

    std::vector<Node> nodes_;            // nodes_[0] is the root
    std::vector<std::uint32_t> tables_;  // 256 entries per table; 0: no child
    std::vector<std::string> spoken_html_;
    std::vector<std::string> spoken_plain_;
    std::size_t distinct_ = 0;
    bool may_start_[256] = {};  // the first bytes of the written forms
    // A bit for the hash of each written form's first word, where that is
    // ASCII: a word of the text whose bit is clear begins no match, which
    // spares the walk into the trie at most words. Small enough to stay in
    // the cache; a bit set by another word only costs a walk.
    std::vector<std::uint64_t> first_words_;
    int first_word_shift_ = 64;
    void add_first_word(std::string_view key);
    bool may_begin_with(std::string_view text, std::size_t at, std::size_t end) const;
};

// The markdown form: lines gathered into paragraphs (up to an empty line),
// so that a rule may match across the line breaks that pandoc put in. Every
// line goes out with CR LF, as the markdown rewrite writes it.
class LexiconLines {
public:
    explicit LexiconLines(const Lexicon& lexicon) : lexicon_(lexicon) {}
    void add(std::string_view line, WriterSlot& out);
    void finish(WriterSlot& out);
    std::int64_t replaced() const { return replaced_; }

private:
    const Lexicon& lexicon_;
    std::string paragraph_;
    std::int64_t replaced_ = 0;
};

// The line a rewrite says after its own when it ran with a lexicon:
// "...lexicon: <n> replacements" ("1 replacement").
std::u16string lexicon_count_line(std::int64_t replaced);

}  // namespace rewrite
