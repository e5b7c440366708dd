// Expansion of the ~name~ tokens in paths given on the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The values that the tokens stand for, fetched from the system.
struct PlaceholderValues {
    std::u16string temp_folder;
    std::u16string current_folder;
    std::u16string program_folder;
    std::u16string downloads_folder;
    std::u16string documents_folder;
    std::u16string user_name;
    std::u16string user_name_upper;
    std::u16string host_name;
    std::u16string host_name_upper;
    std::u16string timestamp;
};

// Expands every token of `text` in the fixed order: a value inserted by an
// earlier token is expanded by a later one. `addresses` is asked for only
// when "~ipall~" occurs; `first_ip` keeps the first address found across
// calls and gives "~ip~" (0.0.0.0 while it is 0).
std::u16string expand_with(const std::u16string& text, bool skip_ip,
                           const PlaceholderValues& values,
                           std::vector<std::uint32_t> (*addresses)(), std::uint32_t& first_ip);

std::u16string dotted_ip(std::uint32_t address);

// Expansion with the values of the running system.
std::u16string expand_placeholders(const std::u16string& text, bool skip_ip);

}  // namespace app
