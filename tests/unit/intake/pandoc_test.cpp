// pandoc's arguments for a Word document: the exact Windows command line,
// and the argument vector that POSIX hands over untouched.
#include <gtest/gtest.h>

#include "host/win32_command_line.h"
#include "intake/pandoc.h"
#include "util/text.h"

namespace {

// One row of the Windows test: the inputs for pandoc_arguments and windows_command_line, and the
// single string the two must give together.
struct CommandCase {
    const char* what;
    std::u16string program;
    std::u16string work_file;
    std::u16string document;
    // When both flags are set, markdown decides: the third row has html4 true, yet its line
    // carries the markdown writer and no html4.
    bool markdown;
    bool html4;
    std::u16string line;  // what CreateProcessW gets
};

TEST(PandocArguments, WindowsCommandLine) {
    const CommandCase cases[] = {
        {"html", u"C:\\tools\\pandoc.exe", u"d:\\novel\\voxtrim.html", u"d:\\novel\\book.docx",
         false, false,
         u"\"C:\\tools\\pandoc.exe\" -s --metadata title=voxtrim -o \"d:\\novel\\voxtrim.html\" "
         u"-f docx \"d:\\novel\\book.docx\""},
        {"html4", u"C:\\tools\\pandoc.exe", u"d:\\novel\\voxtrim.html", u"d:\\novel\\book.docx",
         false, true,
         u"\"C:\\tools\\pandoc.exe\" -w html4 -s --metadata title=voxtrim -o "
         u"\"d:\\novel\\voxtrim.html\" -f docx \"d:\\novel\\book.docx\""},
        {"markdown ignores html4", u"C:\\tools\\pandoc.exe", u"d:\\novel\\voxtrim.txt",
         u"d:\\novel\\book.docx", true, true,
         u"\"C:\\tools\\pandoc.exe\" -w markdown-bracketed_spans-native_spans-link_attributes"
         u"-header_attributes-fenced_divs-native_divs-raw_html-raw_attribute-inline_notes "
         u"--wrap=none -s --metadata title=voxtrim -o \"d:\\novel\\voxtrim.txt\" "
         u"-f docx \"d:\\novel\\book.docx\""},
        {"spaces stay inside the quotes, a quoted program is not quoted again",
         u"\"C:\\Program Files\\pandoc\\pandoc.exe\"", u"C:\\My Docs\\voxtrim.html",
         u"C:\\My Docs\\chapter one.docx", false, false,
         u"\"C:\\Program Files\\pandoc\\pandoc.exe\" -s --metadata title=voxtrim -o "
         u"\"C:\\My Docs\\voxtrim.html\" -f docx \"C:\\My Docs\\chapter one.docx\""},
        {"a relative document whose name begins with a dash", u"pandoc.exe", u"voxtrim.html",
         u"--lua-filter=x.lua.docx", false, false,
         u"\"pandoc.exe\" -s --metadata title=voxtrim -o \"voxtrim.html\" -f docx "
         u"\".\\--lua-filter=x.lua.docx\""},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows show what gets quoted: options such as -s stay bare, while the program and both
        // paths stand in quotes even when they hold no space.
        const auto arguments =
            intake::pandoc_arguments(c.work_file, c.document, u"docx", c.markdown, c.html4, u'\\');
        EXPECT_EQ(util::to_utf8(host::windows_command_line(c.program, arguments)),
                  util::to_utf8(c.line));
    }
}

// On POSIX each argument is an element of its own, so the quotes and spaces inside this file name
// need no escaping. The name must come out unchanged as the last element, and its --lua-filter
// part must not turn into an option.
TEST(PandocArguments, PosixVectorKeepsEachNameWhole) {
    const std::u16string document = u"/home/ann/a\" --lua-filter=x.lua \".docx";
    const auto arguments =
        intake::pandoc_arguments(u"/home/ann/voxtrim.txt", document, u"docx", true, false, u'/');
    std::vector<std::u16string> texts;
    for (const host::ProgramArgument& a : arguments) texts.push_back(a.text);
    EXPECT_EQ(texts,
              (std::vector<std::u16string>{u"-w", intake::markdown_writer, u"--wrap=none", u"-s",
                                           u"--metadata", u"title=voxtrim", u"-o",
                                           u"/home/ann/voxtrim.txt", u"-f", u"docx", document}));
}

// A path that begins with a dash would be read as an option, so it gets a dot and the given
// separator in front. A dash further in, as in a-b.docx or /tmp/-x.docx, changes nothing.
TEST(PandocArguments, PathsThatLookLikeOptions) {
    struct Case {
        std::u16string path;
        char16_t separator;
        std::u16string given;
    };
    const Case cases[] = {
        {u"-x.docx", u'/', u"./-x.docx"},
        {u"--output=y.docx", u'\\', u".\\--output=y.docx"},
        {u"-dir/voxtrim.html", u'/', u"./-dir/voxtrim.html"},
        {u"a-b.docx", u'/', u"a-b.docx"},
        {u"/tmp/-x.docx", u'/', u"/tmp/-x.docx"},
    };
    for (const Case& c : cases) {
        // The same path serves as work file and document, so one row checks both places.
        const auto arguments =
            intake::pandoc_arguments(c.path, c.path, u"docx", false, false, c.separator);
        // With markdown and html4 off the vector begins -s, --metadata, title=voxtrim, -o, which
        // puts the work file at index 4. Either flag would add elements in front and shift it.
        EXPECT_EQ(arguments[4].text, c.given);  // after -o
        EXPECT_EQ(arguments.back().text, c.given);
    }
}

}  // namespace

// Only plain digits with a value from 1 to 999999 count, so 007 gives 7. Signs, spaces, units,
// fractions, zero and 1000000 fall back to 120 instead of being cut to fit.
TEST(PandocSeconds, FromTheEnvironment) {
    const struct {
        const char16_t* text;
        int seconds;
    } cases[] = {
        {u"", 120},        {u"2", 2},    {u"120", 120}, {u"007", 7},   {u"999999", 999999},
        {u"1000000", 120}, {u"0", 120},  {u"-5", 120},  {u"+5", 120},  {u" 5", 120},
        {u"5 ", 120},      {u"5s", 120}, {u"2.5", 120}, {u"$10", 120}, {u"abc", 120},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intake::pandoc_seconds_from(c.text), c.seconds) << util::to_utf8(c.text);
    }
}

// The last ending decides, in any letter case: a.b.odt is read as odt, but novel.docx.part gives
// the empty reader. So does a bare docx, which has no dot before it.
TEST(PandocReader, ByTheEndingOfTheName) {
    const struct {
        const char16_t* name;
        const char16_t* reader;
    } cases[] = {
        {u"novel.docx", u"docx"},  {u"Novel.DOCX", u"docx"},   {u"draft.odt", u"odt"},
        {u"scriv.RTF", u"rtf"},    {u"notes.md", u"markdown"}, {u"notes.Markdown", u"markdown"},
        {u"book.epub", u"epub"},   {u"a.b.odt", u"odt"},       {u"novel.doc", u""},
        {u"page.html", u""},       {u"notes.txt", u""},        {u"docx", u""},
        {u"novel.docx.part", u""}, {u"novel.", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intake::pandoc_reader_for(c.name), c.reader) << util::to_utf8(c.name);
    }
}
