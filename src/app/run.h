// The run sequence: command line, validation, the source flow, the hand-off
// gate and the closing wait.
#pragma once

#include "app/command_line.h"
#include "app/settings.h"

namespace app {

// The five validation checks, all of them, in order. Completes the pandoc
// path of a word source that names a folder.
void validate(RunSettings& settings, RunState& state);

// Deletes the working files of an earlier run beside the source.
void clean_up_before(const RunSettings& settings, RunState& state);

void html_flow(const RunSettings& settings, RunState& state);

// The whole run; returns the process exit code.
int run(ParameterReader& reader, RunSettings& settings, RunState& state);

}  // namespace app
