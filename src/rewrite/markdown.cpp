#include "rewrite/markdown.h"

#include <optional>
#include <string_view>

#include "rewrite/lexicon.h"
#include "rewrite/markers.h"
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
                            std::int64_t& markers_found) {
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
        if (in_section) write_line(out, line);
    }
    return found;
}

void markdown_speakable(ReaderSlot& in, WriterSlot& out, bool keephash, LexiconLines* lexicon) {
    std::string line;
    while (in.read_line(line)) {
        markdown_second_pass_line(line, keephash);
        if (lexicon) {
            lexicon->add(line, out);
        } else {
            write_line(out, line);
        }
    }
    if (lexicon) lexicon->finish(out);
}

RewriteOutcome rewrite_markdown(const std::u16string& work_file, const RewriteOptions& options,
                                util::Reporter& report) {
    RewriteOutcome outcome;
    std::optional<LexiconLines> lexicon;
    if (options.lexicon) lexicon.emplace(*options.lexicon);
    const bool found = rewrite_through_scratch(
        work_file,
        [&](ReaderSlot& in, WriterSlot& out) {
            return markdown_keep_sections(in, out, report, outcome.markers_found);
        },
        [&](ReaderSlot& in, WriterSlot& out) {
            markdown_speakable(in, out, options.keephash, lexicon ? &*lexicon : nullptr);
            return true;
        },
        report);
    // Without a start marker the working file keeps what pandoc wrote.
    if (found) {
        outcome.text_kept = true;
    } else {
        report.fail(u"...no triggers found! xxxx");
    }
    if (lexicon && found) {
        outcome.lexicon_replacements = lexicon->replaced();
        report.say(lexicon_count_line(outcome.lexicon_replacements));
    }
    return outcome;
}

}  // namespace rewrite
