// The dry run of -check: what a run with this command line would find,
// one line a fact, each problem followed by what to do about it. Nothing on
// disk changes and nothing is started but "pandoc --version".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// What -check says of the mark of the web: the fact and what to do, for
// the files found marked (names as shown, the program's first) among the
// program `program_name` and the batch files a writer starts, beside it
// and in examples\. The warning a writer meets comes from the batch file
// the keypad opens, so the advice is to unblock the whole folder.
struct MarkOfTheWebFact {
    std::u16string fact;
    std::u16string what_to_do;  // empty: nothing is marked
};
MarkOfTheWebFact mark_of_the_web_fact(const std::vector<std::u16string>& marked,
                                      const std::u16string& program_name,
                                      const std::u16string& folder);

// What the recorded state of Smart App Control means for an unsigned
// program: -1 (nothing recorded) and 0 are off, 1 blocks it, 2 is the
// evaluation, after which Windows may turn it on.
enum class SmartAppControl { off, on, evaluation };
SmartAppControl smart_app_control_of(int state);

// An age as people say it: "8 s", "12 min", "3 h", "5 days".
std::u16string age_text(std::int64_t seconds);

// A line cut at word boundaries into lines of fewer than `columns`
// characters, the console's width (a line that fills the width would leave
// an empty line behind it); the lines after the first are indented. A word
// longer than a line (a path) stays whole. `columns` 0, or too few to be
// read: the line as it is.
std::vector<std::u16string> wrap_line(const std::u16string& line, int columns);

// The first line of a program's answer, without its line break.
std::u16string first_line(const std::string& answer);

}  // namespace app
