#include "host/win32_command_line.h"

namespace host {

std::u16string windows_command_line(const std::u16string& program,
                                    const std::vector<ProgramArgument>& arguments) {
    std::u16string line;
    if (!program.empty() && program[0] == u'"') {
        line = program;
    } else {
        line = u"\"" + program + u"\"";
    }
    for (const ProgramArgument& a : arguments) {
        line += u' ';
        line += a.quoted ? u"\"" + a.text + u"\"" : a.text;
    }
    return line;
}

namespace {

// Tabs separate parameters as spaces do, as the C runtime splits them: a
// batch file edited with tabs must not run two options together.
bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<std::u16string> split_command_line(std::u16string_view line) {
    std::vector<std::u16string> items;
    std::size_t i = 0;
    const std::size_t n = line.size();
    for (;;) {
        while (i < n && is_blank(line[i])) ++i;
        if (i >= n) break;
        std::u16string item;
        if (line[i] == u'"') {
            ++i;
            while (i < n && line[i] != u'"') item += line[i++];
            if (i < n) ++i;  // the closing quote; the next item starts here
        } else {
            bool quoted = false;
            while (i < n && (quoted || !is_blank(line[i]))) {
                if (line[i] == u'"') {
                    quoted = !quoted;
                } else {
                    item += line[i];
                }
                ++i;
            }
        }
        items.push_back(std::move(item));
    }
    if (!items.empty()) items.erase(items.begin());
    return items;
}

}  // namespace host
