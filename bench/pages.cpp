#include "pages.h"

#include <array>
#include <fstream>
#include <string_view>

namespace bench {

namespace {

constexpr std::string_view head_start =
    "<html><head><meta content=\"text/html; charset=UTF-8\" http-equiv=\"content-type\">"
    "<style type=\"text/css\">";
constexpr std::string_view head_end = "</style></head><body class=\"c9 doc-content\">";
constexpr std::string_view page_end = "</body></html>";
constexpr std::string_view start_marker =
    "<p class=\"c2\"><span class=\"c1\">&lt;&lt; immersive &gt;&gt;</span></p>";
constexpr std::string_view end_marker =
    "<p class=\"c2\"><span class=\"c1\">&lt;&lt; endimmersive &gt;&gt;</span></p>";

// Text runs with the punctuation a word processor puts in: curly quotes,
// en and em dashes, ellipses, an accented letter, entities.
constexpr std::array<std::string_view, 6> runs{
    "\xE2\x80\x9CWell,\xE2\x80\x9D she said, \xE2\x80\x9Cit\xE2\x80\x99s "
    "late\xE2\x80\xA6\xE2\x80\x9D ",
    "The years 1990\xE2\x80\x93"
    "2000 were quiet \xE2\x80\x94 mostly. ",
    "He wrote -- again -- to the caf\xC3\xA9 owner&nbsp;in town. ",
    "Nobody knew what &ldquo;later&rdquo; meant &amp; nobody asked. ",
    "Gr\xC3\xB6\xC3\x9F"
    "e, \xE4\xB8\xAD\xE6\x96\x87 and \xF0\x9F\x98\x80 stay as they are. ",
    "A plain sentence with nothing special in it at all, to fill the line. ",
};

std::string style_sheet() {
    std::string css;
    for (int i = 0; i < 40; ++i) {
        css += ".c" + std::to_string(i) + "{color:#" + std::to_string(100000 + i * 7919) +
               ";background-color:#ffffff;font-size:11pt;font-family:\"Arial\"}";
    }
    return css;
}

void add_paragraph(std::string& page, std::size_t n) {
    page += "<p class=\"c2\">";
    for (std::size_t k = 0; k < 3; ++k) {
        page += "<span class=\"c" + std::to_string(1 + (n + k) % 5) + "\">";
        page += runs[(n * 3 + k) % runs.size()];
        page += "</span>";
    }
    page += "</p>";
}

std::string replace(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

void add_heading(std::string& page, std::size_t n) {
    page += "<h2 class=\"c7\" id=\"h." + std::to_string(n) + "\"><span class=\"c8\">Chapter " +
            std::to_string(n) + "</span></h2>";
}

}  // namespace

std::string google_docs_page(std::size_t bytes) {
    std::string page(head_start);
    page += style_sheet();
    page += head_end;
    page.reserve(bytes + 1024);
    bool started = false, ended = false;
    for (std::size_t n = 0; page.size() < bytes; ++n) {
        if (!started && page.size() > bytes / 10) {
            page += start_marker;
            started = true;
        }
        if (!ended && page.size() > bytes / 10 * 9) {
            page += end_marker;
            ended = true;
        }
        if (n % 25 == 0) add_heading(page, n / 25);
        add_paragraph(page, n);
    }
    page += page_end;
    return page;
}

std::string inline_tag_page(std::size_t bytes, std::size_t tags) {
    std::string page(head_start);
    page += head_end;
    page += start_marker;
    page += "<p class=\"c2\">";
    constexpr std::string_view open = "<span class=\"c1\">", close = "</span>";
    const std::size_t tag_bytes = tags / 2 * (open.size() + close.size());
    const std::size_t text_per_tag = tag_bytes < bytes ? (bytes - tag_bytes) / tags : 1;
    std::string text;
    for (std::size_t i = 0; i < tags; ++i) {
        page += i % 2 == 0 ? open : close;
        for (text.clear(); text.size() < text_per_tag;)
            text += runs[(i + text.size()) % runs.size()];
        page.append(text, 0, text_per_tag);
    }
    page += "</p>";
    page += page_end;
    return page;
}

std::string ordinary_paragraph_page(std::size_t bytes) {
    std::string page(head_start);
    page += head_end;
    page += start_marker;
    for (std::size_t n = 0; page.size() < bytes; ++n) add_paragraph(page, n);
    page += page_end;
    return page;
}

std::string manuscript_page(std::size_t bytes) {
    // What a long manuscript exported by an editor looks like: each
    // paragraph one span, raw curly quotes and apostrophes, ellipses, en and
    // em dashes, "--" typed by hand, "#3" now and then, few references.
    static constexpr std::array<std::string_view, 8> sentences{
        "\xE2\x80\x9CYou\xE2\x80\x99re late,\xE2\x80\x9D she said. ",
        "He didn\xE2\x80\x99t answer\xE2\x80\xA6 not at first. ",
        "The road ran north -- past the mill, past the river -- and on. ",
        "Room #3 was empty \xE2\x80\x94 it had been for years. ",
        "Pages 12\xE2\x80\x93"
        "19 were missing, and nobody said why. ",
        "\xE2\x80\x98Later,\xE2\x80\x99 he thought, \xE2\x80\x98later.\xE2\x80\x99 ",
        "The rain kept on through the night and into the grey morning. ",
        "She set the cup down&nbsp;and looked at the door for a long time. ",
    };
    std::string page(head_start);
    page += style_sheet();
    page += head_end;
    page.reserve(bytes + 1024);
    page += "<p class=\"c2\"><span class=\"c1\">Title page</span></p>";
    page += start_marker;
    for (std::size_t n = 0; page.size() + end_marker.size() < bytes; ++n) {
        if (n % 60 == 0) add_heading(page, n / 60);
        page += "<p class=\"c2\"><span class=\"c1\">";
        for (std::size_t k = 0; k < 4 + n % 5; ++k)
            page += sentences[(n * 7 + k) % sentences.size()];
        page += "</span></p>";
    }
    page += end_marker;
    page += page_end;
    return page;
}

namespace {

// The sentences of the writer-shaped pages: plain words, raw curly quotes
// and apostrophes, a dash, now and then an ellipsis.
constexpr std::array<std::string_view, 8> writer_sentences{
    "The lighthouse keeper counted the waves as they came in from the grey sea.",
    "\xE2\x80\x9CYou\xE2\x80\x99re late,\xE2\x80\x9D she said, and did not look up.",
    "He didn\xE2\x80\x99t answer\xE2\x80\xA6 not at first, and not for a long while after.",
    "By morning the fog had lifted, and the bay lay flat and grey as slate.",
    "Pages 12\xE2\x80\x93"
    "19 were missing \xE2\x80\x94 nobody said why, and nobody asked.",
    "She had counted them as a child, on the stairs, one step for each wave.",
    "The tide tables for the spring were pinned to the wall beside the lamp.",
    "Nothing moved on the water but the light, turning and turning all night.",
};

// The words of one paragraph: `count` sentences joined by `join`.
std::string writer_paragraph(std::size_t n, std::size_t count, std::string_view join) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) text += join;
        text += writer_sentences[(n * 5 + k * 3) % writer_sentences.size()];
    }
    return text;
}

std::string wrapped_at_72(const std::string& text) {
    std::string out;
    std::size_t line = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::size_t word = end - at;
        if (line > 0 && line + 1 + word > 72) {
            out += '\n';
            line = 0;
        } else if (line > 0) {
            out += ' ';
            ++line;
        }
        out.append(text, at, word);
        line += word;
        at = end + 1;
    }
    return out;
}

}  // namespace

std::string two_space_manuscript_page(std::size_t bytes) {
    std::string page = "<html><head><title>Novel</title></head><body>\n";
    page.reserve(bytes + 1024);
    page += "<p>&lt;&lt; immersive &gt;&gt;</p>\n";
    for (std::size_t n = 0; page.size() < bytes; ++n) {
        if (n % 60 == 0) page += "<h2>Chapter " + std::to_string(n / 60 + 1) + "</h2>\n";
        page += "<p>" + writer_paragraph(n, 3 + n % 6, "  ") + "</p>\n";
    }
    page += "<p>&lt;&lt; endimmersive &gt;&gt;</p>\n</body></html>\n";
    return page;
}

std::string pandoc_shaped_page(std::size_t bytes) {
    std::string page =
        "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"\" xml:lang=\"\">\n"
        "<head>\n  <meta charset=\"utf-8\" />\n  <meta name=\"generator\" content=\"pandoc\" />\n"
        "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, "
        "user-scalable=yes\" />\n  <title>Novel</title>\n  <style>\n"
        "    code{white-space: pre-wrap;}\n    span.smallcaps{font-variant: small-caps;}\n"
        "    div.columns{display: flex; gap: min(4vw, 1.5em);}\n  </style>\n</head>\n<body>\n";
    page.reserve(bytes + 1024);
    page += "<p>&lt;&lt; immersive &gt;&gt;</p>\n";
    for (std::size_t n = 0; page.size() < bytes; ++n) {
        if (n % 60 == 0) {
            page += "<h1 id=\"chapter-" + std::to_string(n / 60 + 1) + "\">Chapter " +
                    std::to_string(n / 60 + 1) + "</h1>\n";
        }
        page += "<p>" + wrapped_at_72(writer_paragraph(n, 3 + n % 6, " ")) + "</p>\n";
    }
    page += "<p>&lt;&lt; endimmersive &gt;&gt;</p>\n</body>\n</html>\n";
    return page;
}

std::string google_export_page(std::size_t bytes) {
    std::string page(head_start);
    page += style_sheet();
    page += head_end;
    page.reserve(bytes + 1024);
    page += start_marker;
    std::string text;
    for (std::size_t n = 0; page.size() < bytes; ++n) {
        if (n % 60 == 0) add_heading(page, n / 60);
        // Google writes curly quotes and apostrophes as references, a typed
        // straight apostrophe as "&#39;", and a space after another as
        // "&nbsp;".
        text = writer_paragraph(n, 3 + n % 6, n % 3 == 0 ? " &nbsp;" : " ");
        text = replace(text, "\xE2\x80\x99", n % 2 ? "&rsquo;" : "&#39;");
        text = replace(text, "\xE2\x80\x9C", "&ldquo;");
        text = replace(text, "\xE2\x80\x9D", "&rdquo;");
        page += "<p class=\"c2\"><span class=\"c1\">" + text + "</span></p>";
    }
    page += end_marker;
    page += page_end;
    return page;
}

std::string typography_sed_script() {
    return "s/\xE2\x80[\x90\x91\x92\x93]/-/g\n"
           "s/\xE2\x80\x94/\\&mdash;/g\n"
           "s/\xE2\x80[\x98\x99\x9A]/'/g\n"
           "s/\xE2\x80[\x9C\x9D\x9E]/\"/g\n"
           "s/\xE2\x80\xA6/.../g\n"
           "s/\xC3\xA9/e/g\n";
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace bench
