// Real Google Docs exports through the whole HTML rewrite: what comes out
// must be the normalised page with exactly the paragraphs outside the
// section taken away.
#include <algorithm>
#include <cctype>

#include "rewrite_support.h"
#include "util/text.h"

using namespace rewrite_test;

namespace {

struct Element {
    std::size_t begin, end;  // from "<" of the opening tag to after the closing ">"
};

bool is_paragraph_name(std::string_view name) {
    return name == "p" || name == "li" ||
           (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6');
}

std::size_t closing_tag(const std::string& html, std::string_view name, std::size_t from) {
    if (name == "p") return html.find("</p>", from);
    if (name == "li") {
        // A list item that holds another paragraph element is none itself.
        const std::size_t close = html.find("</li>", from);
        for (std::string_view inner : {"<p", "<li", "<h"}) {
            if (html.find(inner, from) < close) return std::string::npos;
        }
        return close;
    }
    for (std::size_t at = html.find("</h", from); at != std::string::npos;
         at = html.find("</h", at + 1)) {
        if (html.compare(at + 4, 1, ">") == 0 && is_paragraph_name(html.substr(at + 2, 2)))
            return at;
    }
    return std::string::npos;
}

// The paragraph and heading elements after the opening body tag, found with
// plain string searches (enough for these well-formed pages).
std::vector<Element> paragraph_elements(const std::string& html) {
    std::vector<Element> elements;
    std::size_t at = html.find('>', html.find("<body")) + 1;
    while ((at = html.find('<', at)) != std::string::npos) {
        std::size_t name_end = html.find_first_of(" >", at + 1);
        std::string_view name(html.data() + at + 1, name_end - at - 1);
        if (!is_paragraph_name(name)) {
            ++at;
            continue;
        }
        std::size_t close = closing_tag(html, name, name_end);
        if (close == std::string::npos) {
            ++at;
            continue;
        }
        elements.push_back({at, html.find('>', close) + 1});
        at = elements.back().end;
    }
    return elements;
}

std::string without_tags(std::string_view html) {
    std::string text;
    bool in_tag = false;
    for (char c : html) {
        if (c == '<' || c == '>')
            in_tag = c == '<';
        else if (!in_tag)
            text += c;
    }
    return text;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string replace_nbsp(const std::string& text) {
    return util::replace_all_bytes(text, "&nbsp;", " ");
}

std::string trimmed(const std::string& text) {
    std::size_t from = text.find_first_not_of(' ');
    return from == std::string::npos ? "" : text.substr(from, 24);
}

// A line of an element's text that no earlier element holds, without
// entities so that it reads the same decoded: from the first element in the
// second half of the page that has one, else from the last that has one.
std::pair<std::size_t, std::string> pick_trigger(const std::string& html,
                                                 const std::vector<Element>& elements) {
    std::pair<std::size_t, std::string> picked{elements.size(), ""};
    std::string earlier;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        std::string element = html.substr(elements[i].begin, elements[i].end - elements[i].begin);
        std::string text = without_tags(element);
        for (std::size_t from = 0, to; from < text.size(); from = to + 1) {
            to = std::min(text.find_first_of("\t\r\n", from), text.size());
            std::string line = trimmed(text.substr(from, to - from));
            if (line.size() >= 4 && line.find('&') == std::string::npos &&
                earlier.find(lower(line)) == std::string::npos) {
                picked = {i, line};
                break;
            }
        }
        if (picked.first == i && i >= elements.size() / 2) break;
        earlier += lower(replace_nbsp(element));
    }
    return picked;
}

// The tags of `html` and its line breaks, all else left out.
std::string tags_and_line_breaks(std::string_view html) {
    std::string out;
    bool in_tag = false, quoted = false;
    for (char c : html) {
        if (!in_tag && c == '<') in_tag = true;
        if (in_tag || c == '\n' || c == '\r') out += c;
        if (in_tag && c == '"') quoted = !quoted;
        if (in_tag && !quoted && c == '>') in_tag = false;
    }
    return out;
}

// Kept text as the listener gets it.
std::string kept(std::string_view text) {
    std::string out;
    return rewrite::map_kept_text(text, out) ? out : std::string(text);
}

// What the rewrite should make of the normalised page when the elements
// [kept_from, kept_to) lie in the section: the head as it is; those elements
// and the material after each of them kept; elsewhere only the tags and
// line breaks of the material between elements.
std::string expected_page(const std::string& html, const std::vector<Element>& elements,
                          std::size_t kept_from, std::size_t kept_to) {
    std::size_t at = html.find('>', html.find("<body")) + 1;
    std::string out = html.substr(0, at);
    for (std::size_t i = 0; i <= elements.size(); ++i) {
        const std::size_t gap_end = i < elements.size() ? elements[i].begin : html.size();
        const std::string_view gap(html.data() + at, gap_end - at);
        const bool after_kept = i > kept_from && i <= kept_to;
        out += after_kept ? kept(gap) : tags_and_line_breaks(gap);
        if (i == elements.size()) break;
        if (i >= kept_from && i < kept_to) {
            out += kept(std::string_view(html).substr(elements[i].begin,
                                                      elements[i].end - elements[i].begin));
        }
        at = elements[i].end;
    }
    return out;
}

std::vector<fs::path> pages(const fs::path& realdocs) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(realdocs)) {
        if (entry.path().extension() == ".html") found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

TEST(RealPages, TriggerKeepsItsParagraphAndWhatFollows) {
    VOXTRIM_REALDOCS_OR_SKIP(realdocs, "gdocs-html");
    const auto files = pages(realdocs);
    ASSERT_FALSE(files.empty()) << "no pages in " << realdocs;
    for (const fs::path& file : files) {
        const std::string page = read_file(file);
        const std::string normal = normalized(page);
        const auto elements = paragraph_elements(normal);
        auto [index, trigger] = pick_trigger(normal, elements);
        ASSERT_LT(index, elements.size()) << file;

        const Rewritten run = rewritten(page, html_options(false, util::from_utf8(trigger)));
        EXPECT_EQ(run.bytes, expected_page(normal, elements, index, elements.size())) << file;
        ASSERT_FALSE(run.lines.empty()) << file;
        EXPECT_TRUE(run.lines.front().starts_with(u"...found ")) << file;
        EXPECT_TRUE(run.outcome.text_kept && !run.failed) << file;
    }
}

TEST(RealPages, MarkersKeepExactlyTheSection) {
    VOXTRIM_REALDOCS_OR_SKIP(realdocs, "gdocs-html");
    const auto files = pages(realdocs);
    ASSERT_FALSE(files.empty()) << "no pages in " << realdocs;
    const std::string start_marker = "<p class=\"m\"><span>&lt;&lt; immersive &gt;&gt;</span></p>";
    const std::string end_marker = "<p><span>&lt;&lt; endimmersive &gt;&gt;</span></p>";
    for (const fs::path& file : files) {
        std::string page = read_file(file);
        const auto raw_elements = paragraph_elements(page);
        ASSERT_GE(raw_elements.size(), 2u) << file;
        std::size_t first = raw_elements.size() / 3, last = raw_elements.size() * 2 / 3;
        page.insert(raw_elements[last].end, end_marker);
        page.insert(raw_elements[first].begin, start_marker);

        const std::string normal = normalized(page);
        const auto elements = paragraph_elements(normal);
        // Start marker at `first`, the section up to `last + 1`, end marker after it.
        std::string expected = expected_page(normal, elements, first, last + 2);
        std::size_t marker_at = expected.find(start_marker);
        ASSERT_NE(marker_at, std::string::npos) << file;
        expected.replace(marker_at, start_marker.size(), "<p class=\"m\"><span></span></p>");

        const Rewritten run = rewritten(page, html_options());
        EXPECT_EQ(run.bytes, expected) << file;
        EXPECT_EQ(run.lines, (std::vector<std::u16string>{u"...found << immersive >>",
                                                          u"...found << endimmersive >>"}))
            << file;
    }
}
