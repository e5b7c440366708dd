// The run sequence: command line, preparation, the source flow, the
// hand-off gate and the closing wait. Data goes one way: the command line
// gives settings, which stay as they are; preparation checks them and gives
// a plan; the flows take their options from the plan.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/settings.h"

namespace app {

// Every validation check, in order, each failure reported; then the plan:
// pandoc and the browser found (program_places.h), the lexicon read.
// Nothing when a check failed, or when `report` had failed already.
std::optional<RunPlan> prepare(const RunSettings& settings, util::Reporter& report);

// Runs one step of the run; an exception that escapes it by mistake ends
// the step with a failure line and exit code 1, so that the run still
// closes as usual (the closing wait) rather than ending the program.
int guarded(util::Reporter& report, const std::function<int()>& step);

// The whole run on the program's parameters; returns the process exit
// code. Lines go to `keep` instead of the console when it is given.
int run(const std::vector<std::u16string>& parameters, std::vector<std::u16string>* keep = nullptr);

}  // namespace app
