// The host's file decisions as tables: the file pattern, which listed
// names a pattern really matches (Windows also matches 8.3 short names,
// which Wine does not have), when two names are the same file, and which
// Win32 failures are worth another try.
#include <gtest/gtest.h>

#include "host/file_rules.h"
#include "util/text.h"

using host::FileIdentity;

// A star may stand for no characters at all and a question mark takes exactly one, so .zip fits
// *.zip while the empty name fails against a lone question mark. In the last row the name has no
// c, and a matcher that tried each way of sharing the a's among the stars would take very long to
// say no.
TEST(FilePattern, WildcardsMatchTheWholeName) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    };
    const Case cases[] = {
        {u"a.zip", u"*.zip", true},
        {u".zip", u"*.zip", true},
        {u"a.zip.part", u"*.zip", false},
        {u"a.zipx", u"*.zip", false},
        {u"a.zip.zip", u"*.zip", true},
        {u"azip", u"*.zip", false},
        {u"novel.docx", u"*.docx", true},
        {u"novel.doc", u"*.docx", false},
        {u"a.b", u"?.b", true},
        {u"ab.b", u"?.b", false},
        {u"", u"*", true},
        {u"", u"?", false},
        {u"x*y", u"x*y", true},
        {u"aaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*c", false},
    };
    for (const Case& c : cases) {
        // Name and pattern have the same type, so swapping them would still compile. A char16_t
        // string cannot be streamed as text, hence to_utf8.
        EXPECT_EQ(host::file_pattern_matches(c.name, c.pattern), c.matches)
            << util::to_utf8(c.name) << " against " << util::to_utf8(c.pattern);
    }
}

// Windows may list x.zipx for *.zip because its short name ends in .ZIP, so each listed name is
// judged again by its long form. Letter case is ignored on both sides, accented letters included:
// the last row sets a lower-case name against an upper-case pattern.
TEST(ListedNameMatches, OnlyTheLongNameCounts) {
    // Each row: a name as FindFirstFileExW may return it for the pattern
    // because its short name matched, or as any listing returns it.
    const struct {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    } cases[] = {
        {u"export.zip", u"*.zip", true},
        {u"EXPORT.ZIP", u"*.zip", true},
        {u"Story.Zip", u"*.ZIP", true},
        // Listed by Windows for their short names (X~1.ZIP and the like).
        {u"x.zipx", u"*.zip", false},
        {u"x.docxold", u"*.docx", false},
        {u"report.docx.bak", u"*.docx", false},
        {u"archive.zip.part", u"*.zip", false},
        {u"a long name.docx", u"*.docx", true},
        {u"~$novel.docx", u"*.docx", true},  // Word's lock file: the scan skips it, not the listing
        {u".zip", u"*.zip", true},
        {u"zip", u"*.zip", false},
        {u"\u00C9T\u00C9.ZIP", u"*.zip", true},
        {u"\u00E9t\u00E9.docx", u"\u00C9T\u00C9.DOCX", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::listed_name_matches(c.name, c.pattern), c.matches)
            << util::to_utf8(c.name) << " / " << util::to_utf8(c.pattern);
    }
}

namespace {

// Two identities made here can differ in their id by byte 15 alone; the other bytes keep their
// defaults.
FileIdentity known(const char16_t* path, std::uint64_t volume, std::uint8_t id) {
    FileIdentity f;
    f.exists = true;
    f.full_path = path;
    f.volume = volume;
    f.id[15] = id;
    return f;
}

// An id of 0 means that the volume gave none. Volume 7 is shared by these values, so only the path
// can tell them apart.
FileIdentity unknown_id(const char16_t* path) { return known(path, 7, 0); }

// Leaves exists at its default, which the rows with a missing file need to be false.
FileIdentity missing(const char16_t* path) {
    FileIdentity f;
    f.full_path = path;
    return f;
}

}  // namespace

// Equal paths are enough even when the ids are 0, after letter case and the long-path prefix are
// set aside. For different paths both volume and id must agree, and the id must be known: PROGRA~1
// and Program Files match through volume 7 and id 1, while two ids of 0 on volume 7 prove nothing.
// A missing file is never the same as another, even under an equal path.
TEST(SameFileJudged, PathsFirstThenKnownIds) {
    const struct {
        const char* what;
        FileIdentity a, b;
        bool same;
    } cases[] = {
        {"equal paths", known(u"C:\\d\\a.html", 7, 1), known(u"C:\\d\\a.html", 7, 1), true},
        {"paths that differ in letter case only", unknown_id(u"C:\\Docs\\Page.HTML"),
         unknown_id(u"c:\\docs\\page.html"), true},
        {"the long-path form of the same path", unknown_id(u"\\\\?\\C:\\d\\a.html"),
         unknown_id(u"C:\\d\\a.html"), true},
        {"the long-path form of a share", unknown_id(u"\\\\?\\UNC\\srv\\s\\a.html"),
         unknown_id(u"\\\\SRV\\s\\a.html"), true},
        {"a hard link or short name: other path, same known id",
         known(u"C:\\PROGRA~1\\a.html", 7, 1), known(u"C:\\Program Files\\a.html", 7, 1), true},
        {"other path, other id", known(u"C:\\d\\a.html", 7, 1), known(u"C:\\d\\b.html", 7, 2),
         false},
        {"same id on another volume", known(u"C:\\d\\a.html", 7, 1), known(u"D:\\d\\a.html", 8, 1),
         false},
        // Cloud and network volumes that report 0 for every file.
        {"both ids unknown", unknown_id(u"C:\\d\\a.html"), unknown_id(u"C:\\d\\voxtrim.html"),
         false},
        {"one id unknown", unknown_id(u"C:\\d\\a.html"), known(u"C:\\d\\voxtrim.html", 7, 0),
         false},
        {"a missing file", missing(u"C:\\d\\a.html"), missing(u"C:\\d\\a.html"), false},
        {"one missing", known(u"C:\\d\\a.html", 7, 1), missing(u"C:\\d\\a.html"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::same_file_judged(c.a, c.b), c.same) << c.what;
        // The verdict must not depend on which file is named first, which matters most where only
        // one is missing.
        EXPECT_EQ(host::same_file_judged(c.b, c.a), c.same) << c.what << " (swapped)";
    }
}

// Access denied alone is ambiguous, so the flag decides: with it set the file is on its way out
// and another try may succeed, without it the refusal is lasting, as for a read-only file. The
// plain numbers are errors that waiting is not expected to cure.
TEST(WorthRetrying, OnlyWhatAnotherProgramHoldsForNow) {
    namespace e = host::win32_error;
    const struct {
        const char* what;
        std::uint32_t error;
        bool attributes_denied;
        bool retry;
    } cases[] = {
        {"sharing violation", e::sharing_violation, false, true},
        {"lock violation", e::lock_violation, false, true},
        {"delete pending", e::delete_pending, true, true},
        {"access denied while a delete is pending", e::access_denied, true, true},
        {"access denied to a read-only file", e::access_denied, false, false},
        {"file not found", 2, false, false},
        {"path not found", 3, false, false},
        {"disk full", 112, false, false},
        {"invalid name", 123, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::worth_retrying(c.error, c.attributes_denied), c.retry) << c.what;
    }
}
