// The option words voxtrim knows, one row each: the parser, did-you-mean,
// the path hints and the help's check all read this table, so that a new
// option is one row and no list of words can fall behind another.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "util/reporter.h"

namespace app {

// What follows an option word on the command line.
enum class OptionValue {
    none,  // a flag
    text,  // one parameter, taken as typed
    path,  // one parameter naming a file or a folder
};

struct OptionRow {
    std::u16string_view word;  // without its "-", in small letters
    // Another word for the same option ("?" for "help"): accepted, but never
    // offered by did-you-mean, where one letter would be close to anything.
    std::u16string_view alias;
    OptionValue value;
    // For a path: what it names, for the hint after a missing one ("the
    // page's path"); one ending in "final " gets the platform's separator.
    std::u16string_view needs;
    // Applies the option; `value` is the next parameter (empty for a flag).
    void (*apply)(RunSettings& settings, const std::u16string& value, util::Reporter& report);
};

std::span<const OptionRow> option_table();

// The row whose word or alias is `word` exactly; none for another word.
const OptionRow* find_option(std::u16string_view word);

}  // namespace app
