// The run sequence: command line, validation, the source flow, the hand-off
// gate and the closing wait.
#pragma once

#include "app/command_line.h"
#include "app/settings.h"

namespace app {

// The validation checks, all of them, in order. Completes the pandoc path
// of a word source that names a folder, and reads the lexicon.
void validate(RunSettings& settings, util::Reporter& report);

// The whole run; returns the process exit code. Lines go to `keep` instead
// of the console when it is given.
int run(ParameterReader& reader, RunSettings& settings, RunState& state,
        std::vector<std::u16string>* keep = nullptr);

}  // namespace app
