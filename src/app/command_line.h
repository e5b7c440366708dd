// Turns the program parameters into RunSettings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/settings.h"

namespace app {

// Hands out the parameters one by one, then empty text for ever.
class ParameterReader {
public:
    explicit ParameterReader(std::vector<std::u16string> parameters)
        : parameters_(std::move(parameters)) {}
    std::u16string next_argument();
    // True once every parameter has been read: an empty parameter ("" on
    // the command line) is a parameter, not the end.
    bool at_end() const { return next_ >= parameters_.size(); }

private:
    std::vector<std::u16string> parameters_;
    std::size_t next_ = 0;
};

// Reads options until the parameters run out, the help is asked for, or an
// unknown option is met. An empty parameter is an empty value where an
// option takes one, and is passed over where an option word belongs. Prints the version line
// and the unknown-option messages as it goes.
// Failures go through `report`.
void parse_command_line(ParameterReader& reader, RunSettings& settings, util::Reporter& report);

}  // namespace app
