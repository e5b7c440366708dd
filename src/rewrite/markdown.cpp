#include "rewrite/markdown.h"

#include <optional>
#include <string_view>

#include "rewrite/html_passes.h"
#include "rewrite/lexicon.h"
#include "rewrite/markers.h"
#include "rewrite/paragraph_hash.h"
#include "rewrite/work_files.h"
#include "util/text.h"

namespace rewrite {

namespace {

constexpr std::string_view crlf = "\r\n";

void replace(std::string& line, std::string_view from, std::string_view to) {
    if (line.find(from) == std::string::npos) return;
    line = util::replace_all_bytes(line, from, to);
}

// pandoc escapes "<" and ">" in the text: each escaped form becomes the
// marker's own "<< w >>", the two-bracket forms first (see markers.h).
void unescape_markers(std::string& line) {
    if (line.find('\\') != std::string::npos) {
        for (Marker marker : {Marker::start, Marker::end}) {
            const MarkerForms& forms = marker_forms(marker);
            for (const std::string& escaped : forms.markdown_escaped) {
                replace(line, escaped, forms.canonical);
            }
        }
    }
    replace(line, "# << ", "<< ");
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

void write_line(WriterSlot& out, std::string_view line) {
    out.write(line);
    out.write(crlf);
}

}  // namespace

MarkerLine markdown_first_pass_line(std::string& line) {
    unescape_markers(line);
    MarkerLine kind = MarkerLine::none;
    // Matched exactly, letter case included.
    if (line == marker_forms(Marker::start).canonical) {
        kind = MarkerLine::start;
        line.clear();
    } else if (line == marker_forms(Marker::end).canonical) {
        kind = MarkerLine::end;
        line.clear();
    }
    if (line.starts_with("> ")) replace(line, "> ", "     ");
    if (line == ">") line.clear();
    return kind;
}

void markdown_second_pass_line(std::string& line, bool keephash) {
    if (line == "#" || line == "\\x" || line == "\\#") line = keephash ? "#" : ".\r\nbreak\r\n.";
    if (line.starts_with("# ")) line = ".\r\n\r\n" + line.substr(2) + "\r\n\r\n.";
    dashes_and_stars(line);
}

bool markdown_keep_sections(ReaderSlot& in, WriterSlot& out, util::Reporter& report,
                            std::int64_t& markers_found, MarkdownParagraphs* section) {
    bool in_section = false;
    bool found = false;
    std::string line;
    while (in.read_line(line)) {
        switch (markdown_first_pass_line(line)) {
        case MarkerLine::start:
            report.say(u"...found " + util::u(marker_forms(Marker::start).canonical));
            ++markers_found;
            in_section = true;
            found = true;
            break;
        case MarkerLine::end:
            report.say(u"...found " + util::u(marker_forms(Marker::end).canonical));
            ++markers_found;
            in_section = false;
            break;
        case MarkerLine::none:
            break;
        }
        if (!in_section) continue;
        write_line(out, line);
        if (section) section->add_line(line);
    }
    if (section) section->end_paragraph();
    return found;
}

namespace {

bool is_blank(std::string_view line) {
    return line.find_first_not_of(" \t\f") == std::string_view::npos;
}

// A heading line: "#" to "######", then a space.
bool is_heading(std::string_view line) {
    const std::size_t hashes = line.find_first_not_of('#');
    return hashes >= 1 && hashes <= 6 && hashes < line.size() && line[hashes] == ' ';
}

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
    while (in.read_line(line)) {
        if (paragraphs) {
            const bool blank = is_blank(line);
            paragraphs->add_line(line);
            // -changed: a paragraph goes out only when it is kept; of the
            // blank lines, one after each kept paragraph.
            if (keep) {
                const std::size_t index = paragraphs->hashes.size();
                if (blank ? blank_before
                          : !(index < keep->size() && (*keep)[index]))
                    continue;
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
