#include "app/placeholders.h"

#include "host/host.h"
#include "util/text.h"

namespace app {

namespace {

// Remembered across calls: "~ip~" gives the first address of the latest
// "~ipall~" expansion that found one.
std::uint32_t g_first_ip = 0;

constexpr std::size_t max_listed_addresses = 20;

std::u16string all_addresses(const std::vector<std::uint32_t>& list) {
    std::u16string out;
    for (std::size_t i = 0; i < list.size() && i < max_listed_addresses; ++i) {
        if (!out.empty()) out += u' ';
        out += dotted_ip(list[i]);
    }
    return out;
}

}  // namespace

std::u16string dotted_ip(std::uint32_t a) {
    return util::u(std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
                   std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF));
}

std::u16string expand_names(const std::u16string& text, const PlaceholderValues& v) {
    std::u16string s = text;
    s = util::replace_all(s, u"~tempfolder~", v.temp_folder);
    s = util::replace_all(s, u"~currentfolder~", v.current_folder);
    s = util::replace_all(s, u"~programfolder~", v.program_folder);
    s = util::replace_all(s, u"~nearby~", v.program_folder);
    s = util::replace_all(s, u"~tempfolder~", v.temp_folder);
    s = util::replace_all(s, u"~downloads~", v.downloads_folder);
    s = util::replace_all(s, u"~documents~", v.documents_folder);
    s = util::replace_all(s, u"~user~", v.user_name);
    s = util::replace_all(s, u"~USER~", v.user_name_upper);
    s = util::replace_all(s, u"~host~", v.host_name);
    s = util::replace_all(s, u"~HOST~", v.host_name_upper);
    return util::replace_all(s, u"~timestamp~", v.timestamp);
}

bool asks_for_addresses(const std::u16string& text) {
    return text.find(u"~ipall~") != std::u16string::npos;
}

std::u16string expand_addresses(const std::u16string& text,
                                const std::vector<std::uint32_t>& addresses,
                                std::uint32_t& first_ip) {
    std::u16string s = text;
    if (asks_for_addresses(s)) {
        if (!addresses.empty()) first_ip = addresses.front();
        s = util::replace_all(s, u"~ipall~", all_addresses(addresses));
    }
    return util::replace_all(s, u"~ip~", dotted_ip(first_ip));
}

std::u16string expand_placeholders(const std::u16string& text, bool skip_ip) {
    PlaceholderValues v;
    v.temp_folder = host::temp_folder();
    v.current_folder = host::current_folder();
    v.program_folder = host::program_folder();
    v.downloads_folder = host::downloads_folder();
    v.documents_folder = host::documents_folder();
    v.user_name = host::user_name();
    v.user_name_upper = host::to_upper(v.user_name);
    v.host_name = host::host_name();
    v.host_name_upper = host::to_upper(v.host_name);
    v.timestamp = util::format_date(u"%dd/%mm/%yy %hh:%ii:%ss", host::clock_seconds());
    const std::u16string named = expand_names(text, v);
    if (skip_ip) return named;
    const std::vector<std::uint32_t> addresses =
        asks_for_addresses(named) ? host::ipv4_addresses() : std::vector<std::uint32_t>{};
    return expand_addresses(named, addresses, g_first_ip);
}

}  // namespace app
