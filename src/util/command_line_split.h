// Splitting of a Windows command line into program parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace util {

// Splits a whole command line (program name first) and returns the
// parameters after the program name. Parameters are separated by runs of
// blanks (spaces and tabs). A parameter that begins with a double quote ends at
// the next one, and what follows that quote starts the next parameter; in
// any other parameter a double quote opens a stretch up to the next one in
// which blanks do not separate. Every double quote is removed; backslashes
// are kept as they stand. `""` gives an empty parameter.
std::vector<std::u16string> split_command_line(std::u16string_view line);

}  // namespace util
