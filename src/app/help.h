// The help screen and the version line.
#pragma once

#include <string>

#include "util/reporter.h"

namespace app {

// The help text, every line ending in CR LF.
std::u16string help_text();
std::u16string version_line();

// An empty line, then the help text (whose own last line break gives one
// more empty line).
void print_help(util::Reporter& report);
void print_version(util::Reporter& report);

}  // namespace app
