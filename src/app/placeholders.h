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

// The named tokens of `text`, in their fixed order: a value inserted by an
// earlier token is expanded by a later one.
std::u16string expand_names(const std::u16string& text, const PlaceholderValues& values);

// Whether `text` asks for the machine's addresses ("~ipall~"); they are
// looked up only then.
bool asks_for_addresses(const std::u16string& text);

// "~ipall~" becomes `addresses` (at most twenty), and the first of them is
// kept in `first_ip`, across calls; then "~ip~" becomes the address kept
// (0.0.0.0 while none was found).
std::u16string expand_addresses(const std::u16string& text,
                                const std::vector<std::uint32_t>& addresses,
                                std::uint32_t& first_ip);

std::u16string dotted_ip(std::uint32_t address);

// Expansion with the values of the running system: the names, then, unless
// `skip_ip`, the addresses.
std::u16string expand_placeholders(const std::u16string& text, bool skip_ip);

}  // namespace app
