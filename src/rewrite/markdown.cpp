#include "rewrite/markdown.h"

#include <string_view>

#include "host/host.h"
#include "util/text.h"

namespace rewrite {

namespace {

constexpr std::string_view start_marker = "<< immersive >>";
constexpr std::string_view end_marker = "<< endimmersive >>";
constexpr std::string_view crlf = "\r\n";

// pandoc escapes "<" and ">" in the text; each two-bracket form holds the
// one-bracket form of the same spacing, so the order matters.
constexpr std::string_view escaped_markers[][2] = {
    {"\\<\\< immersive \\>\\>", start_marker}, {"\\< immersive \\>", start_marker},
    {"\\<\\<immersive\\>\\>", start_marker},   {"\\<immersive\\>", start_marker},
    {"\\<\\< endimmersive \\>\\>", end_marker}, {"\\< endimmersive \\>", end_marker},
    {"\\<\\<endimmersive\\>\\>", end_marker},   {"\\<endimmersive\\>", end_marker},
};

void replace(std::string& line, std::string_view from, std::string_view to) {
    if (line.find(from) == std::string::npos) return;
    line = util::replace_all_bytes(line, from, to);
}

void unescape_markers(std::string& line) {
    if (line.find('\\') != std::string::npos) {
        for (const auto& row : escaped_markers) replace(line, row[0], row[1]);
    }
    replace(line, "# << ", "<< ");
}

void dashes_and_stars(std::string& line) {
    replace(line, "\\...", "...");
    replace(line, "---", "...");
    replace(line, "--", "...");
    if (line != "***" && line.find('*') != std::string::npos) std::erase(line, '*');
}

void write_line(WriterSlot& out, std::string_view line) {
    out.write(line);
    out.write(crlf);
}

}  // namespace

MarkerLine markdown_first_pass_line(std::string& line) {
    unescape_markers(line);
    MarkerLine kind = MarkerLine::none;
    if (line == start_marker) {
        kind = MarkerLine::start;
        line.clear();
    } else if (line == end_marker) {
        kind = MarkerLine::end;
        line.clear();
    }
    if (line.starts_with("> ")) replace(line, "> ", "     ");
    if (line == ">") line.clear();
    return kind;
}

void markdown_second_pass_line(std::string& line, bool keephash) {
    if (line == "#" || line == "\\x") line = keephash ? "#" : ".\r\nbreak\r\n.";
    if (line.starts_with("# ")) line = ".\r\n\r\n" + line.substr(2) + "\r\n\r\n.";
    dashes_and_stars(line);
}

bool markdown_keep_sections(ReaderSlot& in, WriterSlot& out) {
    bool in_section = false;
    bool found = false;
    std::string line;
    while (in.read_line(line)) {
        switch (markdown_first_pass_line(line)) {
        case MarkerLine::start:
            app::say(u"...found << immersive >>");
            in_section = true;
            found = true;
            break;
        case MarkerLine::end:
            app::say(u"...found << endimmersive >>");
            in_section = false;
            break;
        case MarkerLine::none:
            break;
        }
        if (in_section) write_line(out, line);
    }
    return found;
}

void markdown_speakable(ReaderSlot& in, WriterSlot& out, bool keephash) {
    std::string line;
    while (in.read_line(line)) {
        markdown_second_pass_line(line, keephash);
        write_line(out, line);
    }
}

namespace {

// Opens one pass: `from` on the reader, `to` created on the writer. Says
// which file failed, so that the report that follows has its reason.
bool open_pass(ReaderSlot& in, const std::u16string& from, WriterSlot& out,
               const std::u16string& to, app::RunState& state) {
    if (!in.open(from)) {
        app::say(u"...cannot read " + from + u"!");
    } else if (!out.create(to)) {
        app::say(u"...cannot create " + to + u"!");
    } else {
        return true;
    }
    state.error = true;
    return false;
}

}  // namespace

// The working file is emptied only once the kept sections are safely in the
// scratch file: a scratch file that cannot be created or written leaves
// pandoc's output as it was.
void rewrite_markdown(const app::RunSettings& settings, app::RunState& state) {
    const std::u16string scratch = state.work_file + u".tmp";
    ReaderSlot in;
    WriterSlot out;
    state.triggers_found = false;

    bool found = false;
    if (open_pass(in, state.work_file, out, scratch, state)) {
        found = markdown_keep_sections(in, out);
        in.close();
        if (!out.close()) {
            app::say(u"...cannot write " + scratch + u"!");
            state.error = true;
            found = false;
        }
    }

    if (found) {
        state.triggers_found = true;
        if (open_pass(in, scratch, out, state.work_file, state)) {
            markdown_speakable(in, out, settings.keephash);
            in.close();
            if (!out.close()) {
                app::say(u"...cannot write " + state.work_file + u"!");
                state.error = true;
            }
        }
    } else {
        app::say(u"...no triggers found! xxxx");
        state.error = true;
    }
    host::delete_file(scratch);
}

}  // namespace rewrite
