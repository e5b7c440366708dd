// Placeholder expansion with fixed system values, against a plain rendering
// of the fourteen replacement steps.
//
// The first input byte picks skip_ip, one of three sets of values (plain
// folders; values that hold tokens themselves, so later steps expand them;
// empty values, which join the text around a removed token) and one of
// three address lists (none, two, more than the twenty that are listed).
#include "app/placeholders.h"
#include "fuzz_support.h"

namespace {

using app::PlaceholderValues;

const PlaceholderValues value_sets[] = {
    {.temp_folder = u"C:\\Users\\ann\\AppData\\Local\\Temp\\",
     .current_folder = u"D:\\novel\\",
     .program_folder = u"C:\\Tools\\",
     .downloads_folder = u"C:\\Users\\ann\\Downloads\\",
     .documents_folder = u"C:\\Users\\ann\\Documents\\",
     .user_name = u"ann",
     .user_name_upper = u"ANN",
     .host_name = u"desk",
     .host_name_upper = u"DESK",
     .timestamp = u"07/03/26 14:05:09"},
    {.temp_folder = u"T~user~\\",
     .current_folder = u"~tempfolder~~host~\\",
     .program_folder = u"~USER~\\~ipall~\\",
     .downloads_folder = u"~timestamp~~ip~\\",
     .documents_folder = u"~downloads~~documents~",
     .user_name = u"~HOST~",
     .user_name_upper = u"~USER~",
     .host_name = u"~ip~all~",
     .host_name_upper = u"~",
     .timestamp = u"~~"},
    {},
};

std::vector<std::uint32_t> g_list;

// Left to right, no overlaps, the inserted text not searched again.
std::u16string replace_plainly(const std::u16string& text, std::u16string_view token,
                               std::u16string_view value) {
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::u16string_view(text).substr(i, token.size()) == token) {
            out += value;
            i += token.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::u16string expected_expansion(std::u16string s, bool skip_ip, const PlaceholderValues& v,
                                  const std::vector<std::uint32_t>& list, std::uint32_t& first_ip,
                                  bool& looked_up) {
    const std::pair<std::u16string_view, const std::u16string*> steps[] = {
        {u"~tempfolder~", &v.temp_folder},       {u"~currentfolder~", &v.current_folder},
        {u"~programfolder~", &v.program_folder}, {u"~nearby~", &v.program_folder},
        {u"~tempfolder~", &v.temp_folder},       {u"~downloads~", &v.downloads_folder},
        {u"~documents~", &v.documents_folder},   {u"~user~", &v.user_name},
        {u"~USER~", &v.user_name_upper},         {u"~host~", &v.host_name},
        {u"~HOST~", &v.host_name_upper},         {u"~timestamp~", &v.timestamp},
    };
    for (const auto& [token, value] : steps) s = replace_plainly(s, token, *value);
    looked_up = false;
    if (skip_ip) return s;
    if (s.find(u"~ipall~") != std::u16string::npos) {
        looked_up = true;
        std::u16string all;
        for (std::size_t i = 0; i < list.size() && i < 20; ++i) {
            all += app::dotted_ip(list[i]) + u" ";
        }
        if (!all.empty()) all.pop_back();
        if (!list.empty()) first_ip = list.front();
        s = replace_plainly(s, u"~ipall~", all);
    }
    return replace_plainly(s, u"~ip~", app::dotted_ip(first_ip));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t choice = in.byte();
    const bool skip_ip = choice & 1;
    const PlaceholderValues& values = value_sets[(choice >> 1) % 3];
    switch ((choice >> 3) % 3) {
    case 0:
        g_list = {};
        break;
    case 1:
        g_list = {0x0A000001u, 0xC0A80114u};
        break;
    default:
        g_list.clear();
        for (std::uint32_t i = 1; i <= 25; ++i) g_list.push_back(0xAC100000u + i);
    }
    // "~ip~" remembers the first address across calls: start from a known one.
    const std::uint32_t start_ip = (choice & 0x80) ? 0x7F000002u : 0;
    const std::u16string text = fuzz::text16(in.rest());

    // As the program does it: the names, then the addresses, looked up only
    // when asked for.
    std::uint32_t first_ip = start_ip;
    std::u16string got = app::expand_names(text, values);
    const bool lookup = !skip_ip && app::asks_for_addresses(got);
    if (!skip_ip) {
        got = app::expand_addresses(got, lookup ? g_list : std::vector<std::uint32_t>{}, first_ip);
    }

    std::uint32_t expected_ip = start_ip;
    bool looked_up = false;
    const std::u16string expected =
        expected_expansion(text, skip_ip, values, g_list, expected_ip, looked_up);

    const std::string shown = fuzz::printable(text);
    fuzz::check(
        got == expected, "the expansion differs from the fourteen steps",
        shown + "\n got: " + fuzz::printable(got) + "\n expected: " + fuzz::printable(expected));
    fuzz::check(first_ip == expected_ip, "the remembered first address differs", shown);
    fuzz::check(lookup == looked_up, "addresses looked up when not needed, or not when needed",
                shown);
    if (!skip_ip) {
        fuzz::check(got.find(u"~ip~") == std::u16string::npos, "an address token survived", shown);
    }
    if (text.find(u'~') == std::u16string::npos) {
        fuzz::check(got == text, "a text without tokens changed", shown);
    }
    return 0;
}
