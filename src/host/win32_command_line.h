// How a program's command line is written and read on Windows. Plain
// functions over texts, so that they are compiled and tested on every
// platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace host {

// The command line that starts `program` with `arguments` on Windows: the
// program between double quotes (unless it already begins with one), then
// each argument after one blank, between double quotes when `quoted` is set.
std::u16string windows_command_line(const std::u16string& program,
                                    const std::vector<ProgramArgument>& arguments);

// Splits a whole command line (program name first) and returns the
// parameters after the program name. Parameters are separated by runs of
// blanks (spaces and tabs). A parameter that begins with a double quote ends at
// the next one, and what follows that quote starts the next parameter; in
// any other parameter a double quote opens a stretch up to the next one in
// which blanks do not separate. Every double quote is removed; backslashes
// are kept as they stand. `""` gives an empty parameter.
std::vector<std::u16string> split_command_line(std::u16string_view line);

}  // namespace host
