// A writer's set-up: where pandoc and the browser are looked for, the PATH
// rules, and the -check decisions over what Windows reports.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/check.h"
#include "app/program_places.h"
#include "host/file_rules.h"
#include "test_support.h"
#include "util/text.h"

namespace {

using Places = std::vector<std::u16string>;

app::PlaceFacts windows_facts() {
    app::PlaceFacts f;
    f.windows = true;
    f.pandoc_default = u"C:\\tools\\voxtrim\\pandoc.exe";
    f.edge_default = u"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe";
    f.local_app_data = u"C:\\Users\\ann\\AppData\\Local";
    f.program_files = u"C:\\Program Files\\";
    f.registered_edge = u"D:\\Edge\\msedge.exe";
    f.path_folders = {u"C:\\Windows\\system32\\", u"C:\\ProgramData\\chocolatey\\bin\\"};
    return f;
}

app::PlaceFacts linux_facts() {
    app::PlaceFacts f;
    f.pandoc_default = u"/usr/bin/pandoc";
    f.edge_default = u"/usr/bin/microsoft-edge";
    f.path_folders = {u"/home/ann/.local/bin/", u"/opt/bin/"};
    return f;
}

}  // namespace

TEST(ProgramPlaces, InTheOrderTheyAreTried) {
    EXPECT_EQ(
        app::pandoc_places(windows_facts()),
        (Places{u"C:\\tools\\voxtrim\\pandoc.exe",
                u"C:\\Users\\ann\\AppData\\Local\\Pandoc\\pandoc.exe",
                u"C:\\Program Files\\Pandoc\\pandoc.exe", u"C:\\Windows\\system32\\pandoc.exe",
                u"C:\\ProgramData\\chocolatey\\bin\\pandoc.exe"}));
    EXPECT_EQ(app::edge_places(windows_facts()),
              (Places{u"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe",
                      u"D:\\Edge\\msedge.exe",
                      u"C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe"}));
    EXPECT_EQ(app::pandoc_places(linux_facts()),
              (Places{u"/usr/bin/pandoc", u"/home/ann/.local/bin/pandoc", u"/opt/bin/pandoc"}));
    EXPECT_EQ(app::edge_places(linux_facts()),
              (Places{u"/usr/bin/microsoft-edge", u"/home/ann/.local/bin/microsoft-edge-stable",
                      u"/opt/bin/microsoft-edge-stable", u"/home/ann/.local/bin/microsoft-edge",
                      u"/opt/bin/microsoft-edge"}));

    // Unset variables leave their places out rather than making relative ones.
    app::PlaceFacts bare = windows_facts();
    bare.local_app_data.clear();
    bare.program_files.clear();
    bare.registered_edge.clear();
    bare.path_folders.clear();
    EXPECT_EQ(app::pandoc_places(bare), Places{bare.pandoc_default});
    EXPECT_EQ(app::edge_places(bare), Places{bare.edge_default});
}

TEST(ProgramPlaces, FirstExistingFileWins) {
    test_support::TempFolder dir;
    test_support::write_file(dir / u"second", "x");
    test_support::write_file(dir / u"third", "x");
    std::filesystem::create_directory(std::filesystem::path(dir / u"folder"));
    EXPECT_EQ(
        app::first_existing({dir / u"missing", dir / u"folder", dir / u"second", dir / u"third"}),
        dir / u"second");
    EXPECT_EQ(app::first_existing({dir / u"missing", dir / u"folder", u""}), u"");
}

TEST(PathListFolders, PlatformForms) {
    struct {
        const char16_t* value;
        bool windows;
        Places expected;
    } cases[] = {
        {u"C:\\Windows;;\"C:\\Program Files\\Pandoc\";bin;.;D:/tools/;\\\\server\\share",
         true,
         {u"C:\\Windows\\", u"C:\\Program Files\\Pandoc\\", u"D:/tools/", u"\\\\server\\share\\"}},
        {u"/usr/local/bin::/usr/bin/:bin:.:", false, {u"/usr/local/bin/", u"/usr/bin/"}},
        {u"", false, {}},
        {u"C:", true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::path_list_folders(c.value, c.windows), c.expected)
            << util::to_utf8(c.value);
    }
}

TEST(CheckDecisions, MarkOfTheWeb) {
    struct {
        const char16_t* stream;
        bool marked;
    } cases[] = {
        {u"[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=https://example.org/v.zip\r\n", true},
        {u"[ZoneTransfer]\nZoneId=4\n", true},
        {u"[ZoneTransfer]\r\nZoneId=2\r\n", false},
        {u"[ZoneTransfer]\r\nZoneId=0\r\n", false},
        {u"[ZoneTransfer]\r\nLastZoneId=3\r\nZoneId=1\r\n", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::carries_mark_of_the_web(c.stream), c.marked) << util::to_utf8(c.stream);
    }
}

TEST(CheckDecisions, SmartAppControlAgesAndAnswers) {
    EXPECT_EQ(app::smart_app_control_of(-1), app::SmartAppControl::off);
    EXPECT_EQ(app::smart_app_control_of(0), app::SmartAppControl::off);
    EXPECT_EQ(app::smart_app_control_of(1), app::SmartAppControl::on);
    EXPECT_EQ(app::smart_app_control_of(2), app::SmartAppControl::evaluation);

    EXPECT_EQ(app::age_text(8), u"8 s");
    EXPECT_EQ(app::age_text(119), u"119 s");
    EXPECT_EQ(app::age_text(125), u"2 min");
    EXPECT_EQ(app::age_text(3 * 3600 + 5), u"3 h");
    EXPECT_EQ(app::age_text(5 * 86400), u"5 days");
    EXPECT_EQ(app::age_text(-3), u"in the future");

    EXPECT_EQ(app::first_line("pandoc.exe 3.6\r\nFeatures: +server\r\n"), u"pandoc.exe 3.6");
    EXPECT_EQ(app::first_line("pandoc 2.17.1.1"), u"pandoc 2.17.1.1");
    EXPECT_EQ(app::first_line(""), u"");
}
