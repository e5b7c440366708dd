#include "app/help.h"

#include <cstdint>
#include <string_view>

#include "app/program_places.h"
#include "util/text.h"

namespace app {

namespace {

// When this release was built, as a count of seconds read without any
// time-zone shift.
constexpr std::int64_t build_time = 1794787416;

// Lines of the help screen, in UTF-8; help_text() joins them with CR LF.
const char* const help_lines[] = {
    "Voxtrim v" VOXTRIM_VERSION,
    "  process files to simplify the use of immersive reader in Edge for TTS purposes",
    "",
    "Latest update:",
    "  v1.09 - added the -markdown option (docx converted through markdown text)",
    "",
    "Processing .html files:",
    "  voxtrim -html <file> [-noimmersive] [-mdash] [-cleanup] [-edge <path>] [-trigger "
    "\"<text>\"] [-changed]",
    "",
    "  1. copy the source .html file to voxtrim.html",
    "  2. process voxtrim.html",
    "  3. launch Edge (optional)",
    "  note: -html takes a file, not a folder like -gdocs and -word do",
    "",
    "Processing Google Docs .zip files:",
    "  voxtrim -gdocs <path> [-noimmersive] [-mdash] [-anytime] [-scanwait <sec>] [-cleanup] "
    "[-unread] [-edge <path>] [-trigger \"<text>\"] [-changed]",
    "",
    "  1. look for the latest .zip file in the folder",
    "  2. unpack the first .html file of the archive to voxtrim.html",
    "  3. process voxtrim.html",
    "  4. clean up: remove the .zip file (optional, careful with -anytime)",
    "  5. launch Edge (optional)",
    "",
    "Processing Word .docx files:",
    "  voxtrim -word <path> [-pandoc <path>] [-noimmersive] [-mdash] [-anytime] [-scanwait <sec>] "
    "[-cleanup] [-edge <path>] [-trigger \"<text>\"] [-markdown] [-changed]",
    "",
    "  1. pandoc.exe must exist and be found, otherwise the run fails",
    "  2. look for the newest .docx file in the folder (see -anytime)",
    "  3. convert the file with pandoc.exe",
    "  4. process the result",
    "  5. launch Edge (optional)",
    "",
    "Options & Parameters (either use all with, or all without a preceeding dash):",
    "  -help             - shows this text, aborts any other command line processing",
    "  -version          - shows more detailed version information",
    "  -html <file>      - html source, process specified html file",
    "  -word <path>      - word source, process newest .docx file in specific path, requires "
    "pandoc.exe",
    "  -gdocs <path>     - gdocs source, process first .html in newest .zip file in specific path",
    "  -doc <path>       - document source: a .docx, .odt, .rtf, .md or .epub file, or the newest "
    "of "
    "them in a folder (give it with its final \\), requires pandoc.exe",
    "  -noimmersive      - don't look for <immersive> markers (see below)",
    "  -mdash            - any -- will be converted to &mdash; (not with markdown)",
    "@pandoc <path>",
    "@pandoc ~default~",
    "@pandoc looks",
    "  -edge <path+file> - triggers the use of edge and specifies path to edge",
    "@edge ~default~",
    "@edge looks",
    "  -readaloud        - with -edge: once the Edge window is up, press Ctrl+Shift+U (read aloud) "
    "in it",
    "  -anytime          - don't care how old the zip / word file is (otherwise it needs to be "
    "younger than 20 seconds)",
    "  -scanwait <sec>   - how long to look for a fresh file in the folder, 1 to 120 seconds "
    "(default 4.5)",
    "  -cleanup          - remove old .zip file and other remains",
    "  -unread           - accepted, without effect (with -cleanup the .zip is removed after every "
    "successful run)",
    "  -mode <n>         - defines how the source file is processed and result is created (not yet "
    "implemented)",
    "  -trigger \"<text>\" - voxtrim will strip everyting up to the specified text, then start "
    "reading at that point",
    "  -nowait           - ignore errors, just exit",
    "  -wait             - always wait before exiting (wait > nowait)",
    "  -html4            - tells pandoc to generate html4 instead of default html5",
    "  -keephash         - will leave a hash in the text, instead of replacing it with ... break "
    "... (not with markdown)",
    "  -keepaccent       - will leave \u00e9 as written, for French, Spanish, Portuguese or Czech "
    "voices (not with markdown)",
    "                      triggers and the lexicon still take \u00e9 and e alike",
    "  -markdown         - uses markdown and text as intermediate formats, instead of HTML",
    "  -lexicon <file>   - say names and words your way, rules from a UTF-8 file (see below)",
    "  -changed          - read only the paragraphs changed since the last reading of the "
    "document (see below)",
    "  -forget           - forget what was heard of the document (of every one in a folder), so "
    "that -changed reads the whole section again; alone it does nothing else",
    "  -check            - changes nothing, starts only pandoc --version: says what a run would "
    "find, "
    "and what to do about each problem",
    "",
    "Note on -markdown:",
    "  - creates a .txt file in markdown format first, then adapts it for a better result in Edge",
    "  - the result on screen in Edge looks better without it, but it may work better when "
    "Microsoft's servers misbehave",
    "  - it does not support -trigger: use the markers << immersive >> and << endimmersive >>",
    "  - it works for Word sources only, that is only -word together with -markdown",
    "  - example: voxtrim -word d:\\documents\\novel\\ -markdown",
    "",
    "Note on -readaloud:",
    "  - voxtrim waits for a new Edge window, or for an open one whose title changes, up to 5 "
    "seconds",
    "  - only a visible window of the -edge program counts, whose title begins with voxtrim or "
    "with the page's own title",
    "  - an Edge window left from an earlier run counts only at the end of the wait, when its "
    "title never changes",
    "  - it brings that window to the front and presses Ctrl+Shift+U, Edge's read-aloud key",
    "  - keys still held down (by the keypad app) are released first, so that only Ctrl+Shift+U "
    "arrives",
    "  - return value 1 when the window does not come to the front: the batch file can then press "
    "the key its own way",
    "  - return value 1 when Edge runs as administrator and voxtrim does not: Windows would drop "
    "the key",
    "  - example: voxtrim -gdocs ~downloads~ -cleanup -mdash -edge ~default~ -readaloud",
    "",
    "Note on -lexicon:",
    "  - one rule a line: written = spoken, for example  Siobhan = Shivawn",
    "  - empty lines and lines starting with ; are skipped; an empty spoken side drops the word",
    "  - whole words only, letter case counts, the longest written form wins",
    "  - only the text that is read aloud changes; the source document stays as it is",
    "  - example: voxtrim -gdocs ~downloads~ -lexicon ~nearby~names.txt",
    "",
    "Note on -changed:",
    "  - every good run remembers the paragraphs of its section (as hashes, never the words)",
    "  - with -changed only the paragraphs changed since then are read, with the heading above "
    "them",
    "  - nothing changed: return value 1 and no browser, so the batch file sends no key",
    "  - the first reading of a document reads the whole section",
    "  - with -forget too it reads the whole section, and remembers it afresh",
    "  - example: voxtrim -gdocs ~downloads~ -cleanup -edge ~default~ -readaloud -changed",
    "",
    "Note on options ('option flag enforced' error message):",
    "  - if any option is preceeded by a dash, then ALL options need to be preceeded by a dash!",
    "  - voxtrim version gdocs ~downloads~ mdash     - works",
    "  - voxtrim version gdocs ~downloads~ -mdash    - will cause an error",
    "  - voxtrim -version -gdocs ~downloads~ -mdash  - works",
    "  - voxtrim -version -gdocs ~downloads~ mdash   - will cause an error",
    "",
    "Replacements for <file> and <path>:",
    "  ~currentfolder~ - replaced with current directory",
    "  ~downloads~     - replaced with c:\\users\\username\\downloads",
    "  ~documents~     - replaced with the Documents folder, c:\\users\\username\\documents",
    "  ~nearby~        - replaced with folder containing voxtrim.exe",
    "  ~programfolder~ - same as ~nearby~",
    "  ~tempfolder~    - replaced with temp folder",
    "  ~default~       - default paths hardcoded in voxtrim, may differ from yours, handle with "
    "care",
    "",
    "Immersive:",
    "  - when processing a file voxtrim looks for the specific trigger or the following keywords:",
    "  - <immersive> <<immersive>> < immersive > << immersive >> mark the start of a section to be "
    "read",
    "  - <endimmersive> and its variants mark the end of a section to be read.",
    "  - you can use multiple <immersive> and <endimmersive> tags",
    "  - detection of these tags suppressed by specifying the noimmersive parameter",
    "",
    "Mode:",
    "  0 - default",
    "  x - not yet implemented",
    "",
    "Return values:",
    "  0 - Edge was opened (with -readaloud: and the read-aloud key was sent)",
    "  1 - Edge was not opened",
    "",
    "Call made to pandoc.exe using docx to html (default):",
    "  \"pandoc.exe\" -s --metadata title=voxtrim -o \"<path>voxtrim.html\" -f docx "
    "\"<path><newest>.docx\"",
    "",
    "Call made to pandoc.exe using docx to html (generates markdown):",
    "  \"pandoc.exe\" -w markdown-bracketed_spans-native_spans-link_attributes-header_attributes"
    "-fenced_divs-native_divs-raw_html-raw_attribute-inline_notes",
    "    --wrap=none -s --metadata title=voxtrim -o \"<path>voxtrim.txt\" -f docx "
    "\"<path><newest>.docx\"",
    "",
    "Errors:",
    "  pandoc fails or voxtrim halts with a Word source:",
    "    1. quit Word",
    "    2. quit Edge",
    "    3. quit voxtrim",
    "    4. check the folder of the source document",
    "    5. delete leftover .htm, .tmp and .html files there",
    "    6. restart Word",
    "    7. change one letter in the document and save it",
    "    8. retry",
    "  voxtrim opens the wrong document with a Word source:",
    "    1. change one letter in the document and save it",
    "    2. retry",
    "  Edge stops while it reads:",
    "    1. do not use the -html4 option",
    "    2. when the speech servers misbehave, use the -markdown option",
    "",
    "Examples:",
    "  voxtrim html test.html noimmersive mdash",
    "  voxtrim html \"test.html\" trigger \"chapter 1 - \"",
    "  voxtrim gdocs ~downloads~ cleanup mdash edge ~default~",
    "  voxtrim word d:\\documents\\novel\\ anytime edge \"C:\\Program Files "
    "(x86)\\Microsoft\\Edge\\Application\\msedge.exe\" ",
    "",
    "Usage - batch file for Google Docs (gdocs.bat), started from a macro keypad:",
    "  @echo off",
    "  voxtrim -gdocs ~downloads~ -cleanup -mdash -edge ~default~ -readaloud",
    "",
    "Usage - macro keypad script for Google Docs (document has the focus):",
    "  press Alt+Shift+F, wait 500 ms, press Alt+Shift+D, wait 500 ms, press Alt+Shift+H,",
    "  wait 500 ms, start gdocs.bat",
    "  a long manuscript may take longer than 4.5 seconds to begin downloading: add -scanwait 20",
    "",
    "Usage - batch file for Word (word.bat), started from a macro keypad:",
    "  @echo off",
    "  voxtrim -word d:\\documents\\novel\\ -mdash -edge ~default~ -anytime -readaloud",
    "",
    "Usage - macro keypad script for Word (document has the focus):",
    "  press Alt+F, wait 500 ms, press S, wait 500 ms, start word.bat",
    "",
    "Usage - older batch file without the gdocs option:",
    "  @echo off",
    "  waitforfile \"%USERPROFILE%\\Downloads\\story.zip\"",
    "  tar -xf \"%USERPROFILE%\\Downloads\\story.zip\" -C \"%TEMP%\"",
    "  voxtrim -html \"%TEMP%\\story.html\" -mdash",
    "  del \"%USERPROFILE%\\Downloads\\story.zip\"",
    "  start msedge \"%TEMP%\\voxtrim.html\"",
    "  waitforwindow \"voxtrim*\"",
    "  sendkeys 500 \"^+u\"",
    "",
    "Suggested tools:",
    "  Microsoft Edge    - required, it does the speaking",
    "  a key-sending tool - sends Ctrl+Shift+U to a browser, where -readaloud does not serve",
    "  pandoc            - required for Word sources",
    "  a macro keypad app - turns an old phone or tablet into a keypad",
    "  tar               - the unpacker built into Windows",
    "  a file waiter     - waits until a file exists",
    "  a window waiter   - waits until a window exists",
    "  a window tool     - moves, sizes and focuses windows",
    "",
    "See also:",
    "  the section \"Proofreading with a macro keypad\" in MANUAL.md, which shows how to",
    "  automate proofreading with voxtrim and a macro keypad; README.txt beside",
    "  voxtrim.exe for the first steps, and check.bat for when the key does nothing",
    "",
    "Summary:",
    "  voxtrim -html|-gdocs|-word|-doc <path|path+file> [-pandoc <path>] [-noimmersive] [-mdash] "
    "[-anytime] [-scanwait <sec>] [-cleanup] [-unread] [-mode <n>] [-edge <path+file>|~default~] "
    "[-readaloud] [-trigger \"<text>\"] [-wait|-nowait] [-markdown] [-lexicon <file>] [-changed] "
    "[-forget] [-check]",
    "  with <path> = "
    "c:\\|c:\\path\\abc.def|~nearby~|~currentfolder~|~downloads~|~documents~|~default~|"
    "~tempfolder~",
};

// The lines marked "@" name the platform's own defaults: on Windows pandoc
// lives beside voxtrim.exe ("~nearby~"), elsewhere at a fixed path.
std::u16string default_line(std::string_view option) {
    const std::u16string pandoc = pandoc_program_name();
    const std::u16string pandoc_default = default_pandoc_path();
    const bool beside_us = pandoc_default.starts_with(u"~nearby~");
    if (option == "@pandoc <path>") {
        return beside_us
                   ? u"  -pandoc <path>    - specify path to " + pandoc +
                         u", default is in the same folder as voxtrim.exe"
                   : u"  -pandoc <path>    - specify path to " + pandoc + u" (a folder gets " +
                         pandoc + u" appended), default is " + pandoc_default;
    }
    if (option == "@pandoc ~default~") {
        return beside_us ? u"  -pandoc ~default~ - assume " + pandoc +
                               u" in in the same folder as voxtrim.exe"
                         : u"  -pandoc ~default~ - assume " + pandoc + u" at " + pandoc_default;
    }
    if (option == "@pandoc looks") {
        return beside_us ? u"                      when it is not there: %LOCALAPPDATA%\\Pandoc, "
                           u"%ProgramFiles%\\Pandoc, then PATH"
                         : u"                      when it is not there: " + pandoc + u" on PATH";
    }
    if (option == "@edge looks") {
        return beside_us ? u"                      when it is not there: the path registered for "
                           u"msedge.exe, then %ProgramFiles%\\Microsoft\\Edge\\Application"
                         : u"                      when it is not there: microsoft-edge-stable, "
                           u"then microsoft-edge, on PATH";
    }
    return u"  -edge ~default~   - default is \"" + default_edge_path() + u"\"";
}

}  // namespace

std::u16string help_text() {
    std::u16string text;
    for (const char* line : help_lines) {
        text += line[0] == '@' ? default_line(line) : util::from_utf8(line);
        text += u"\r\n";
    }
    return text;
}

std::u16string version_line() {
    return u"Voxtrim v1.08x - save 987 build 94 " + util::format_date(u"%DD/%MM/%YY", build_time) +
           u" - tessel 09043x";
}

void print_help(util::Reporter& report) {
    report.say(u"");
    report.say(help_text());
}

void print_version(util::Reporter& report) { report.say(version_line()); }

}  // namespace app
