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

}  // namespace host
