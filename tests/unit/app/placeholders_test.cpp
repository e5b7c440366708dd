/*
 * Checks how placeholders in a text become values, in two stages: names such as folders and users
 * first, then network addresses. The order matters, because a value put in by the first stage may
 * itself bring a token for a later step. The address stage also carries a first address from call
 * to call in a variable the caller owns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/placeholders.h"
#include "util/text.h"

namespace {

// Each address is one number with its first part in the top byte: 0x0A000005 reads as 10, 0, 0, 5.
const std::vector<std::uint32_t> three_addresses = {0x0A000005u, 0xC0A80102u, 0xAC100001u};
const std::vector<std::uint32_t> no_addresses;

app::PlaceholderValues sample() {
    app::PlaceholderValues v;
    v.temp_folder = u"C:\\Temp\\";
    // This value and the next hold tokens themselves, to show that a token brought in by a value
    // is expanded in its turn.
    v.current_folder = u"D:\\work\\~user~\\";
    v.program_folder = u"C:\\tools\\~tempfolder~";
    v.downloads_folder = u"C:\\Users\\ann\\Downloads\\";
    v.documents_folder = u"C:\\Users\\ann\\OneDrive\\Documents\\";
    v.user_name = u"ann";
    v.user_name_upper = u"ANN";
    v.host_name = u"desk";
    v.host_name_upper = u"DESK";
    v.timestamp = u"07/03/26 14:05:09";
    return v;
}

}  // namespace

// In the first row ~nearby~ gives the program folder, whose ~tempfolder~ is then replaced too.
// Values go in unchanged, so a folder's final backslash doubles before a typed one. Letter case
// counts: ~TEMPFOLDER~ stays, while ~USER~ is a token of its own.
TEST(ExpandPlaceholders, OrderAndCase) {
    const app::PlaceholderValues v = sample();
    struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"~nearby~pandoc.exe", u"C:\\tools\\C:\\Temp\\pandoc.exe"},
        {u"~downloads~\\file.zip", u"C:\\Users\\ann\\Downloads\\\\file.zip"},
        {u"~currentfolder~x", u"D:\\work\\ann\\x"},
        {u"~documents~novel\\", u"C:\\Users\\ann\\OneDrive\\Documents\\novel\\"},
        {u"~Nearby~ ~TEMPFOLDER~ ~User~ ~current~ ~default~",
         u"~Nearby~ ~TEMPFOLDER~ ~User~ ~current~ ~default~"},
        {u"~user~-~USER~@~host~.~HOST~", u"ann-ANN@desk.DESK"},
        {u"log ~timestamp~", u"log 07/03/26 14:05:09"},
        {u"~tempfolder~~tempfolder~", u"C:\\Temp\\C:\\Temp\\"},
        {u"plain text", u"plain text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::expand_names(c.text, v), c.expected) << util::to_utf8(c.text);
    }
}

TEST(ExpandPlaceholders, Addresses) {
    // Looked up only for "~ipall~", also when an earlier token brought it in.
    EXPECT_FALSE(app::asks_for_addresses(u"~ip~ ~ipal~ ~IPALL~"));
    EXPECT_TRUE(app::asks_for_addresses(u"x~ipall~"));
    app::PlaceholderValues v = sample();
    v.user_name = u"~ipall~";
    // The question is put to the text after its names are expanded; the typed ~user~ alone would
    // not ask for addresses.
    EXPECT_TRUE(app::asks_for_addresses(app::expand_names(u"~user~", v)));

    // Zero means no address is known yet, and ~ip~ then prints four zeros.
    std::uint32_t first = 0;
    EXPECT_EQ(app::expand_addresses(u"~ip~", no_addresses, first), u"0.0.0.0");
    // ~ipall~ is handled first and sets the remembered address, which ~ip~ then uses in the same
    // call.
    EXPECT_EQ(app::expand_addresses(u"~ipall~ ~ip~", three_addresses, first),
              u"10.0.0.5 192.168.1.2 172.16.0.1 10.0.0.5");
    // Remembered across calls, and kept when a later lookup finds nothing.
    EXPECT_EQ(app::expand_addresses(u"[~ipall~]~ip~", no_addresses, first), u"[]10.0.0.5");
    // Only "~ipall~" brings a new first address.
    EXPECT_EQ(app::expand_addresses(u"~ip~", {0x01020304u}, first), u"10.0.0.5");

    std::vector<std::uint32_t> many;
    // Five more than the list shows: it stops at 20 addresses, parted by 19 spaces.
    for (std::uint32_t i = 1; i <= 25; ++i) many.push_back(0x0A000000u + i);
    std::uint32_t fresh = 0;
    std::u16string twenty = app::expand_addresses(u"~ipall~", many, fresh);
    EXPECT_EQ(twenty.substr(0, 18), u"10.0.0.1 10.0.0.2 ");
    EXPECT_EQ(twenty.substr(twenty.size() - 10), u" 10.0.0.20");
    EXPECT_EQ(std::count(twenty.begin(), twenty.end(), u' '), 19);
}

// With the running system's values: skip_ip leaves the address tokens for
// another program to expand; the names are expanded all the same.
TEST(ExpandPlaceholders, SkipIpLeavesTheAddressTokens) {
    // The folder differs by machine, so it is fetched first; were it empty, the comparison below
    // would prove little.
    const std::u16string temp = app::expand_placeholders(u"~tempfolder~", true);
    EXPECT_FALSE(temp.empty());
    EXPECT_EQ(app::expand_placeholders(u"~ipall~ ~ip~ ~tempfolder~", true),
              u"~ipall~ ~ip~ " + temp);
}
