// How a program's command line is written on Windows. A plain function over
// texts, so that it is compiled and tested on every platform.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace host {

// The command line that starts `program` with `arguments` on Windows: the
// program between double quotes (unless it already begins with one), then
// each argument after one blank, between double quotes when `quoted` is set.
std::u16string windows_command_line(const std::u16string& program,
                                    const std::vector<ProgramArgument>& arguments);

}  // namespace host
