// The dry run of -check: what a run with this command line would find,
// one line a fact, each problem followed by what to do about it. Nothing on
// disk changes and nothing is started but "pandoc --version".
#pragma once

#include <cstdint>
#include <string>

#include "app/settings.h"
#include "util/reporter.h"

namespace app {

// The check; returns the exit code: 0 when everything the command line
// needs was found, 1 otherwise. Without a source the defaults are checked:
// the Downloads folder, pandoc and the browser.
int check_run(const RunSettings& settings, util::Reporter& report);

// Decisions over what the host reports, kept pure for the tests.

// True when the text of a Zone.Identifier stream marks the file as coming
// from the internet ("ZoneId=3") or an untrusted site ("ZoneId=4").
bool carries_mark_of_the_web(const std::u16string& zone_identifier);

// What the recorded state of Smart App Control means for an unsigned
// program: -1 (nothing recorded) and 0 are off, 1 blocks it, 2 is the
// evaluation, after which Windows may turn it on.
enum class SmartAppControl { off, on, evaluation };
SmartAppControl smart_app_control_of(int state);

// An age as people say it: "8 s", "12 min", "3 h", "5 days".
std::u16string age_text(std::int64_t seconds);

// The first line of a program's answer, without its line break.
std::u16string first_line(const std::string& answer);

}  // namespace app
