#include "handoff/page_title.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

TEST(PageTitle, TheFirstTitleOfTheHeadAsABrowserShowsIt) {
    struct Case {
        const char* what;
        std::string page;
        std::u16string expected;
    };
    const Case cases[] = {
        {"a Google Docs export",
         "<html><head><meta content=\"text/html; charset=UTF-8\" http-equiv=\"content-type\">"
         "<title>The Lighthouse Keeper</title><style>.c1{color:#000}</style></head><body>",
         u"The Lighthouse Keeper"},
        {"pandoc's page",
         "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"\">\n<head>\n"
         "  <meta charset=\"utf-8\" />\n  <title>voxtrim</title>\n",
         u"voxtrim"},
        {"tag names in any letter case, attributes, a '>' in a quoted value",
         "<HTML><HEAD><Title lang=\"en\" data-x='a>b'>Night &amp; Day</TITLE></HEAD>",
         u"Night & Day"},
        {"white space collapsed and trimmed, a no-break space kept",
         "<head><title>\n  The   Lighthouse\t\r\nKeeper&#32;&#10;A&nbsp; B </title>",
         u"The Lighthouse Keeper A\u00A0 B"},
        {"named and numeric references",
         "<title>O&rsquo;Brien&#8217;s &#x201C;Sea&#X201d; &hellip; caf&eacute; &lang;</title>",
         u"O\u2019Brien\u2019s \u201CSea\u201D \u2026 caf\u00E9 \u27E8"},
        {"old names without ';', unknown names and a lone '&' stay as written",
         "<title>&copy 2024 &notit; &bogus; R&D &AMP &amp AT&T &</title>",
         u"\u00A9 2024 \u00ACit; &bogus; R&D & & AT&T &"},
        {"numbers as Windows-1252 and out of range",
         "<title>a&#150;b&#0;c&#x110000;d&#xD800;e&#;f&#x;g&#65</title>",
         u"a\u2013b\uFFFDc\uFFFDd\uFFFDe&#;f&#x;gA"},
        {"UTF-8 after a byte-order mark, a zero byte and a stray byte",
         "\xEF\xBB\xBF<!DOCTYPE html><title>Zo\xC3\xAB " + std::string(1, '\0') + " \xE9</title>",
         u"Zo\u00EB \uFFFD \uFFFD"},
        {"a sequence cut short is one U+FFFD, an overlong form one for each byte",
         "<title>a\xF0\x9F\x98 b\xE2\x80 c\xC0\xAF</title>", u"a\uFFFD b\uFFFD c\uFFFD\uFFFD"},
        {"comments, scripts and styles hold no title",
         "<head><!-- <title>old</title> --><!--><script>w('<title>x</title>')</script>"
         "<style>/* <title>y</title> */</style><title>real</title>",
         u"real"},
        {"an end tag only when its name ends", "<head><title>a</titlex>b</title >", u"a</titlex>b"},
        {"no end tag: the rest of the page", "<head><title>The end\n", u"The end"},
        {"a title of white space only", "<head><title> \n </title>", u""},
        {"no title in the head", "<head><meta charset=utf-8></head><title>x</title>", u""},
        {"a title after the body began", "<html><head><link rel=x></head><body><title>x</title>",
         u""},
        {"text starts the body", "<html>Hello<title>late</title>", u""},
        {"another element starts the body", "<head><p>x</p><title>late</title>", u""},
        {"a longer tag name is another element", "<head><titlex><title>late</title>", u""},
        {"an empty page", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(handoff::page_title(c.page, true), c.expected);
    }
}

// The beginning of a file answers once it holds the answer; until then, more
// of the file is needed.
TEST(PageTitle, TheBeginningOfAFileAnswersOnlyWhenItCan) {
    struct Case {
        const char* page;
        std::optional<std::u16string> expected;
    };
    const Case cases[] = {
        {"<html><head><title>The Ligh", std::nullopt},
        {"<html><head><ti", std::nullopt},
        {"<head><title>x</title", std::nullopt},
        {"<head><!-- a long comment", std::nullopt},
        {"<head><script>var a = '", std::nullopt},
        {"<head></head", std::nullopt},
        {"<head>\n  ", std::nullopt},
        {"<head><title>T</title><sty", u"T"},
        {"<head></head><bo", u""},
        {"<head><body", std::nullopt},
        {"<head><body>", u""},
        {"\xEF\xBB", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(handoff::page_title(c.page, false), c.expected);
    }
}

TEST(ReadPageTitle, ReadsAsMuchOfTheFileAsItTakesAndLeavesItAsItWas) {
    test_support::TempFolder temp;
    // A head longer than a first look, as a page with large inline styles.
    const std::string style(200 * 1024, ' ');
    const std::string page = "<html><head><style>" + style +
                             "</style><title>Caer &amp; Dathyl</title></head><body>" +
                             std::string(1024 * 1024, 'x') + "</body></html>";
    test_support::write_file(temp / "voxtrim.html", page);
    EXPECT_EQ(handoff::read_page_title(temp / u"voxtrim.html"), u"Caer & Dathyl");
    EXPECT_EQ(test_support::read_file(temp / "voxtrim.html"), page);

    test_support::write_file(temp / "untitled.html", "<p>no head</p>");
    EXPECT_EQ(handoff::read_page_title(temp / u"untitled.html"), u"");
    EXPECT_EQ(handoff::read_page_title(temp / u"missing.html"), u"");
}

}  // namespace
