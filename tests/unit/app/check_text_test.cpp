#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/check.h"

namespace {

using Lines = std::vector<std::u16string>;

TEST(CheckText, WrapsAtWordsToTheConsole) {
    const std::u16string line =
        u"...check: no << immersive >> found (of 2 paragraphs): a run would read nothing";
    // Each line stays below the width, the words whole, the rest indented.
    EXPECT_EQ(app::wrap_line(line, 40),
              (Lines{u"...check: no << immersive >> found (of",
                     u"    2 paragraphs): a run would read",
                     u"    nothing"}));
    for (const std::u16string& part : app::wrap_line(line, 40)) EXPECT_LT(part.size(), 40u);
    // Fits, not a console, or a width too small to read: as it is.
    EXPECT_EQ(app::wrap_line(line, 200), Lines{line});
    EXPECT_EQ(app::wrap_line(line, 0), Lines{line});
    EXPECT_EQ(app::wrap_line(line, 10), Lines{line});
    // A line exactly as wide as the console is cut too: the console would
    // add an empty line after it.
    EXPECT_EQ(app::wrap_line(u"aaaa bbbb cccc dddd eeee ffff gggg", 34).size(), 2u);
    // A path longer than a line stays whole.
    const std::u16string path = u"C:\\Users\\ann\\Documents\\a-very-long-folder-name\\novel\\";
    EXPECT_EQ(app::wrap_line(u"...check: folder " + path + u" found", 40),
              (Lines{u"...check: folder", u"    " + path, u"    found"}));
}

TEST(CheckText, MarkOfTheWeb) {
    const app::MarkOfTheWebFact none = app::mark_of_the_web_fact({}, u"vt.exe", u"C:\\vt\\");
    EXPECT_EQ(none.fact, u"vt.exe and the batch files beside it carry no mark of the web");
    EXPECT_TRUE(none.what_to_do.empty());
    const app::MarkOfTheWebFact one =
        app::mark_of_the_web_fact({u"examples\\gdocs.bat"}, u"vt.exe", u"C:\\vt\\");
    EXPECT_EQ(one.fact, u"examples\\gdocs.bat carries the mark of the web (downloaded): Windows "
                        u"warns each time the keypad starts a batch file");
    EXPECT_EQ(one.what_to_do,
              u"unblock the whole folder: in PowerShell, in C:\\vt\\, type Get-ChildItem -Recurse | "
              u"Unblock-File (or right-click each file, Properties, tick Unblock, OK)");
    EXPECT_EQ(app::mark_of_the_web_fact({u"vt.exe", u"check.bat", u"examples\\word.bat"}, u"vt.exe",
                                        u"C:\\vt\\")
                  .fact.substr(0, 50),
              u"vt.exe, check.bat and examples\\word.bat carry the ");
}

}  // namespace
