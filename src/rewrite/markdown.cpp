#include "rewrite/markdown.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "rewrite/heard_text.h"
#include "rewrite/lexicon.h"
#include "rewrite/markers.h"
#include "rewrite/paragraph_filter.h"
#include "rewrite/paragraph_hash.h"
#include "rewrite/rewrite_html.h"
#include "rewrite/work_files.h"
#include "util/text.h"

namespace rewrite {

namespace {

constexpr std::string_view crlf = "\r\n";

void replace(std::string& line, std::string_view from, std::string_view to) {
    if (line.find(from) == std::string::npos) return;
    line = util::replace_all_bytes(line, from, to);
}

bool is_ascii_punctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

// Emphasis stars go (unless the line is a "***" rule), and so do pandoc's
// escapes: a backslash before an ASCII punctuation character stands for that
// character alone, so "I\'d" is read "I'd" and "\*" stays a star.
void stars_and_escapes(std::string& line) {
    const bool stars = line != "***";
    if (line.find_first_of(stars ? "*\\" : "\\") == std::string::npos) return;
    std::size_t write = 0;
    for (std::size_t read = 0; read < line.size(); ++read) {
        const char c = line[read];
        if (c == '\\' && read + 1 < line.size() && is_ascii_punctuation(line[read + 1])) {
            line[write++] = line[++read];
        } else if (c != '*' || !stars) {
            line[write++] = c;
        }
    }
    line.resize(write);
}

void dashes_and_stars(std::string& line) {
    replace(line, "\\...", "...");
    replace(line, "---", "...");
    replace(line, "--", "...");
    stars_and_escapes(line);
}

// pandoc's inline markup, and what of it is heard: the first row whose
// opening stands at a place and that closes on the line is taken. What a
// row keeps of its inside is read for markup in its turn (a link's text may
// hold an image); the target in parentheses after a link or an image goes.
struct InlineMarkup {
    std::string_view open, close;
    bool target;  // "(...)" follows the close
    bool heard;   // the inside is heard
};
constexpr InlineMarkup inline_markup[] = {
    {"![", "]", true, true},        // an image: its description, if it has one
    {"[^", "]", false, false},      // a footnote reference
    {"[", "]", true, true},         // a link: its text
    {"<!--", "-->", false, false},  // a comment
    // With raw HTML turned off, pandoc escapes every "<" of the text: one
    // left standing opens an address it made a link of (no blank and no
    // backslash in it).
    {"<", ">", false, true},
};

// Where each bracket of a line closes, for rows that nest: for every "["
// and "(" that is not escaped, the place of its "]" or ")" on the line, or
// npos. Found in one sweep, so that no line costs more than its length.
class Brackets {
public:
    explicit Brackets(std::string_view line) : closes_(line.size(), std::string_view::npos) {
        std::vector<std::size_t> squares, rounds;
        for (std::size_t at = 0; at < line.size(); ++at) {
            const char c = line[at];
            if (c == '\\') {
                ++at;
            } else if (c == '[') {
                squares.push_back(at);
            } else if (c == '(') {
                rounds.push_back(at);
            } else if (c == ']' && !squares.empty()) {
                closes_[squares.back()] = at;
                squares.pop_back();
            } else if (c == ')' && !rounds.empty()) {
                closes_[rounds.back()] = at;
                rounds.pop_back();
            }
        }
    }
    std::size_t close_of(std::size_t open) const { return closes_[open]; }

private:
    std::vector<std::size_t> closes_;
};

// The words of a line without pandoc's inline markup. Escapes are left for
// stars_and_escapes.
void markup_to_words(std::string& line) {
    if (line.find_first_of("[<") == std::string::npos) return;
    const std::string_view text = line;
    const Brackets brackets(text);
    // Ends of the insides being read, innermost last, each with where the
    // row that opened it ends.
    std::vector<std::pair<std::size_t, std::size_t>> insides;
    std::size_t next_space_or_close = 0, next_comment_end = 0;  // found lazily, for "<"
    std::string words;
    words.reserve(line.size());
    for (std::size_t at = 0; at < text.size();) {
        if (!insides.empty() && at == insides.back().first) {
            at = insides.back().second;
            insides.pop_back();
            continue;
        }
        const std::size_t limit = insides.empty() ? text.size() : insides.back().first;
        const char c = text[at];
        if (c == '\\') {
            words.append(text.substr(at, std::min<std::size_t>(2, limit - at)));
            at += std::min<std::size_t>(2, limit - at);
            continue;
        }
        const InlineMarkup* row = nullptr;
        std::size_t inside = 0, close = 0, end = 0;
        for (const InlineMarkup& m : inline_markup) {
            if (text.substr(at, limit - at).substr(0, m.open.size()) != m.open) continue;
            inside = at + m.open.size();
            if (m.close == "]") {
                close = brackets.close_of(at + m.open.find('['));
            } else if (m.close == ">") {
                if (next_space_or_close <= at) {
                    next_space_or_close = text.find_first_of(" \t\\>", inside);
                }
                close = next_space_or_close;
                if (close == inside || (close != std::string_view::npos && text[close] != '>')) {
                    close = std::string_view::npos;
                }
            } else {
                if (next_comment_end < inside) next_comment_end = text.find(m.close, inside);
                close = next_comment_end;
            }
            if (close == std::string_view::npos || close + m.close.size() > limit) continue;
            end = close + m.close.size();
            if (m.target) {
                if (end >= limit || text[end] != '(') continue;
                const std::size_t target_close = brackets.close_of(end);
                if (target_close == std::string_view::npos || target_close >= limit) continue;
                end = target_close + 1;
            }
            row = &m;
            break;
        }
        if (!row) {
            words += c;
            ++at;
        } else if (row->heard) {
            insides.emplace_back(close, end);
            at = inside;
        } else {
            at = end;
        }
    }
    line.swap(words);
}

// A heading line: "#" to "######", then a space. Its count of "#", or 0.
std::size_t heading_level(std::string_view line) {
    const std::size_t hashes = line.find_first_not_of('#');
    return hashes >= 1 && hashes <= 6 && hashes < line.size() && line[hashes] == ' ' ? hashes : 0;
}

// The first line of a footnote's text, "[^name]: ...", which pandoc writes
// at the end of the document; the note is not read where it stands.
bool begins_footnote(std::string_view line) {
    if (!line.starts_with("[^")) return false;
    const std::size_t close = line.find("]:", 2);
    return close != std::string_view::npos && close > 2 &&
           line.substr(2, close - 2).find_first_of(" \t[]") == std::string_view::npos;
}

void write_line(WriterSlot& out, std::string_view line) {
    out.write(line);
    out.write(crlf);
}

}  // namespace

void markdown_quote_line(std::string& line) {
    if (line.starts_with("> ")) replace(line, "> ", "     ");
    if (line == ">") line.clear();
}

void markdown_second_pass_line(std::string& line, bool keephash) {
    if (line == "#" || line == "\\x" || line == "\\#") line = keephash ? "#" : ".\r\nbreak\r\n.";
    if (const std::size_t hashes = heading_level(line)) {
        line = ".\r\n\r\n" + line.substr(hashes + 1) + "\r\n\r\n.";
    }
    markup_to_words(line);
    dashes_and_stars(line);
}

namespace {

bool is_blank(std::string_view line) {
    return line.find_first_not_of(" \t\f") == std::string_view::npos;
}

// Whether what is left of a line that held a marker is only the markup of
// its block, which says nothing once the marker is out: white space, the
// "#" of a heading, the ">" of a quote, the "-", "*", "+" or "1." ("1)") of
// a list item.
bool only_block_markup(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '#' || c == '>' || c == '-' || c == '*' || c == '+') {
            ++i;
            continue;
        }
        std::size_t digits = i;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
        if (digits == i || digits == text.size() || (text[digits] != '.' && text[digits] != ')')) {
            return false;
        }
        i = digits + 1;
    }
    return true;
}

// The first pass, paragraph by paragraph: a paragraph is its run of lines up
// to a blank line, and its markers are found in it whatever their form and
// wherever its lines break them.
class SectionKeeper {
public:
    SectionKeeper(WriterSlot& out, util::Reporter& report, std::int64_t& markers_found,
                  MarkdownParagraphs* section)
        : out_(out), report_(report), markers_found_(markers_found), section_(section) {}

    void line(std::string& line) {
        if (!is_blank(line)) {
            if (!paragraph_.empty()) paragraph_ += '\n';
            paragraph_ += line;
            return;
        }
        finish();
        if (in_section_) write_kept_line(line);
    }

    // Ends the last paragraph; true when a section began.
    bool finish() {
        if (!paragraph_.empty()) write_paragraph();
        paragraph_.clear();
        return found_;
    }
    bool reads_to_end() const { return in_section_; }

private:
    void write_kept_line(std::string& line) {
        markdown_quote_line(line);
        write_line(out_, line);
        if (section_) section_->add_line(line);
    }

    void write_paragraph() {
        hear_markdown(paragraph_, heard_);
        const std::vector<MarkerMatch> markers = find_markers(heard_.text);
        if (markers.empty()) {
            if (!in_section_) return;
            for (std::size_t at = 0; at <= paragraph_.size();) {
                std::size_t end = paragraph_.find('\n', at);
                if (end == std::string::npos) end = paragraph_.size();
                std::string line = paragraph_.substr(at, end - at);
                write_kept_line(line);
                at = end + 1;
            }
            return;
        }
        for (const MarkerMatch& m : markers) {
            const Marker marker = m.kind == MarkerClass::start ? Marker::start : Marker::end;
            report_.say(u"...found " + util::u(canonical_marker(marker)));
            ++markers_found_;
            if (marker == Marker::start) found_ = true;
        }
        const Sections sections =
            cut_at_markers(heard_, markers, in_section_, paragraph_.size(), false);
        in_section_ = sections.in_section;
        write_cut_lines(sections);
    }

    // Each line of the paragraph with what of it is heard; a line goes out
    // when its end lies in a section or it has words in one.
    void write_cut_lines(const Sections& sections) {
        std::size_t piece = 0;
        for (std::size_t at = 0; at <= paragraph_.size();) {
            std::size_t end = paragraph_.find('\n', at);
            if (end == std::string::npos) end = paragraph_.size();
            std::string kept;
            bool had_marker = false;
            while (piece < sections.pieces.size() && sections.pieces[piece].end <= at) ++piece;
            for (std::size_t p = piece; p < sections.pieces.size(); ++p) {
                const SourcePiece& s = sections.pieces[p];
                if (s.begin >= end) break;
                if (s.kind == Piece::marker) had_marker = true;
                if (s.kind != Piece::heard) continue;
                const std::size_t from = std::max(s.begin, at), to = std::min(s.end, end);
                kept.append(paragraph_, from, to - from);
            }
            const bool end_heard =
                end == paragraph_.size() ? sections.in_section : heard_at(sections, end);
            if (had_marker && only_block_markup(kept)) kept.clear();
            if (end_heard || !is_blank(kept)) write_kept_line(kept);
            at = end + 1;
        }
    }

    static bool heard_at(const Sections& sections, std::size_t at) {
        for (const SourcePiece& s : sections.pieces) {
            if (s.begin <= at && at < s.end) return s.kind == Piece::heard;
        }
        return false;
    }

    WriterSlot& out_;
    util::Reporter& report_;
    std::int64_t& markers_found_;
    MarkdownParagraphs* section_;  // -changed: the section's paragraphs, noted
    std::string paragraph_;
    HeardText heard_;
    bool in_section_ = false;
    bool found_ = false;
};

}  // namespace

bool markdown_keep_sections(ReaderSlot& in, WriterSlot& out, util::Reporter& report,
                            std::int64_t& markers_found, MarkdownParagraphs* section) {
    SectionKeeper keeper(out, report, markers_found, section);
    std::string line;
    while (in.read_line(line)) keeper.line(line);
    const bool found = keeper.finish();
    if (section) section->end_paragraph();
    if (found && keeper.reads_to_end()) report.say(unended_section_line());
    return found;
}

namespace {

bool is_heading(std::string_view line) { return heading_level(line) > 0; }

}  // namespace

void MarkdownParagraphs::add_line(std::string_view line) {
    if (is_blank(line)) return end_paragraph();
    if (text_.empty()) heading_ = is_heading(line);
    text_ += line;
    text_ += ' ';
}

void MarkdownParagraphs::end_paragraph() {
    if (text_.empty()) return;
    const std::uint64_t hash = paragraph_hash(text_);
    text_.clear();
    if (hash == empty_paragraph_hash()) return;
    hashes.push_back(hash);
    headings.push_back(heading_);
}

void markdown_speakable(ReaderSlot& in, WriterSlot& out, bool keephash, LexiconLines* lexicon,
                        MarkdownParagraphs* paragraphs, const std::vector<bool>* keep) {
    std::string line;
    bool blank_before = true;
    bool in_note = false;
    while (in.read_line(line)) {
        // A footnote's text, with the blank and indented lines of its
        // further paragraphs, is not read.
        if (in_note && (is_blank(line) || line.starts_with("    ") || line.starts_with('\t'))) {
            continue;
        }
        in_note = begins_footnote(line);
        if (in_note) continue;
        if (paragraphs) {
            const bool blank = is_blank(line);
            paragraphs->add_line(line);
            // -changed: a paragraph goes out only when it is kept; of the
            // blank lines, one after each kept paragraph.
            if (keep) {
                const std::size_t index = paragraphs->hashes.size();
                if (blank ? blank_before : !(index < keep->size() && (*keep)[index])) continue;
                blank_before = blank;
            }
        }
        markdown_second_pass_line(line, keephash);
        if (lexicon) {
            lexicon->add(line, out);
        } else {
            write_line(out, line);
        }
    }
    if (lexicon) lexicon->finish(out);
    if (paragraphs) paragraphs->end_paragraph();
}

RewriteOutcome rewrite_markdown(const std::u16string& work_file, const RewriteOptions& options,
                                util::Reporter& report) {
    RewriteOutcome outcome;
    std::optional<LexiconLines> lexicon;
    if (options.lexicon) lexicon.emplace(*options.lexicon);
    MarkdownParagraphs looked;
    const bool found = rewrite_through_scratch(
        work_file,
        [&](ReaderSlot& in, WriterSlot& out) {
            // -changed: the section's paragraphs, noted as they go out.
            return markdown_keep_sections(in, out, report, outcome.markers_found,
                                          options.changed_since ? &looked : nullptr);
        },
        [&](ReaderSlot& in, WriterSlot& out) {
            std::vector<bool> keep;
            if (options.changed_since) {
                outcome.paragraphs_changed = static_cast<std::int64_t>(paragraphs_to_keep(
                    options.changed_since->paragraphs, looked.hashes, looked.headings, keep));
            }
            MarkdownParagraphs section;
            markdown_speakable(in, out, options.keephash, lexicon ? &*lexicon : nullptr, &section,
                               options.changed_since ? &keep : nullptr);
            outcome.section_paragraphs = std::move(section.hashes);
            return true;
        },
        report);
    // Without a start marker the working file keeps what pandoc wrote.
    if (found && !report_changes(outcome, options, report)) {
        outcome.text_kept = false;
    } else if (found) {
        outcome.text_kept = true;
    } else {
        report.fail(u"...no triggers found! xxxx");
    }
    if (lexicon && outcome.text_kept) {
        outcome.lexicon_replacements = lexicon->replaced();
        report.say(lexicon_count_line(outcome.lexicon_replacements));
    }
    return outcome;
}

}  // namespace rewrite
