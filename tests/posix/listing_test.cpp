// Folder listings on POSIX: names are bytes there, and a name that is not
// UTF-8 has no text form that leads back to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/host.h"
#include "test_support.h"
#include "util/text.h"

TEST(PosixListing, NamesThatAreNotUtf8AreSkipped) {
    test_support::TempFolder folder;
    for (const char* name : {"good.zip", "\xFF.zip", "caf\xC3\xA9.zip", "half\xC3.zip",
                             "\xED\xA0\x80.zip", "other.txt"}) {
        test_support::write_file(folder / std::string_view(name), "x");
    }
    std::vector<host::FolderEntry> entries;
    ASSERT_TRUE(host::list_folder(folder.folder(), u"*.zip", entries));
    std::vector<std::u16string> names;
    for (const host::FolderEntry& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"caf\u00E9.zip", u"good.zip"}));
}
