#include "app/check_document.h"

#include <algorithm>
#include <array>

#include "rewrite/case_fold.h"
#include "rewrite/heard_text.h"
#include "rewrite/marker_scan.h"
#include "rewrite/tag_reader.h"
#include "rewrite/typography.h"
#include "rewrite/markers.h"
#include "rewrite/markup_end.h"
#include "util/edit_distance.h"
#include "util/html_references.h"
#include "util/text.h"
#include "util/white_space.h"

namespace app {

namespace {

bool is_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Brackets as a writer may type them, or as a word processor's
// autocorrection leaves them ("<<" becomes a guillemet).
bool opens(char16_t c) { return c == u'<' || c == 0xAB || c == 0x2039; }
bool closes(char16_t c) { return c == u'>' || c == 0xBB || c == 0x203A; }

std::u16string lower(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

std::u16string canonical(rewrite::Marker marker) {
    return util::from_utf8(rewrite::canonical_marker(marker));
}

// A marker word with its letters only ("endimmersive").
std::u16string letters_of(std::string_view word) {
    std::u16string letters;
    for (const char c : word)
        if (c != ' ') letters += static_cast<char16_t>(c);
    return letters;
}

// The marker word that `word` (letters only, lower case) is a slip of: two
// letters off at most.
std::u16string marker_meant(const std::u16string& word) {
    static const std::vector<std::pair<std::u16string, rewrite::Marker>> words = [] {
        std::vector<std::pair<std::u16string, rewrite::Marker>> list;
        for (const rewrite::MarkerWord& w : rewrite::marker_words)
            list.emplace_back(letters_of(w.word), w.marker);
        return list;
    }();
    if (word.size() < 6) return {};
    // "endimmersive" is "immersive" with three letters more: the closer wins.
    std::size_t best = 3;
    std::u16string meant;
    for (const auto& [marker_word, marker] : words) {
        const std::size_t d = util::edit_distance(word, marker_word);
        if (d < best) {
            best = d;
            meant = canonical(marker);
        }
    }
    return meant;
}

FoundIn::What what_was_found(const rewrite::ParagraphSeen& seen,
                             const rewrite::MarkerSearch& search) {
    if (!seen.in_section) return FoundIn::What::end;
    if (!search.folded_trigger.empty()) {
        // The trigger wins over a marker in the same paragraph.
        if (rewrite::fold_case(seen.found_text).find(search.folded_trigger) != std::string::npos) {
            return FoundIn::What::trigger;
        }
    }
    return FoundIn::What::start;
}

std::u16string paragraph_list(const std::vector<std::int64_t>& numbers) {
    std::u16string out = numbers.size() == 1 ? u"paragraph " : u"paragraphs ";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) out += i + 1 == numbers.size() ? u" and " : u", ";
        out += util::decimal(numbers[i]);
    }
    return out;
}

std::u16string count_text(std::int64_t n, const char16_t* one, const char16_t* many) {
    return util::decimal(n) + u" " + (n == 1 ? one : many);
}

// The tags the rewrite reads a page by, written as it reads them: the head
// it reads its way through first, in this order, and then the paragraphs.
constexpr std::string_view head_tags[] = {"html", "head", "/head", "body"};

const rewrite::TagNames& paragraph_tags() {
    static const rewrite::TagNames names("h1|h2|h3|h4|h5|h6|p|li");
    return names;
}

const rewrite::TagNames& page_tags() {
    static const rewrite::TagNames names("html|head|body|h1|h2|h3|h4|h5|h6|p|li");
    return names;
}

// What stands out in the tags of a page the rewrite reads nothing of.
struct PageTags {
    std::string capital;       // the first of them in capital letters ("P")
    std::string_view missing;  // the first head tag not found in order
};

PageTags tags_of(std::string_view page) {
    static const std::array<rewrite::TagNames, 4> head = {
        rewrite::TagNames(head_tags[0]), rewrite::TagNames(head_tags[1]),
        rewrite::TagNames(head_tags[2]), rewrite::TagNames(head_tags[3])};
    PageTags tags;
    std::string capital_paragraph;
    std::size_t next = 0;
    rewrite::split_markup(
        page, [](std::string_view) {},
        [&](std::string_view markup) {
            const std::string_view content =
                markup.substr(1, markup.size() - (markup.ends_with('>') ? 2 : 1));
            if (next < head.size() && head[next].holds(content)) ++next;
            std::size_t name_end = 0;
            while (name_end < content.size() && !rewrite::ends_tag_name(content[name_end]))
                ++name_end;
            const std::string_view name = content.substr(0, name_end);
            std::string lowered(name);
            for (char& c : lowered)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (lowered == name || !page_tags().holds(lowered)) return;
            std::string& first = paragraph_tags().holds(lowered) ? capital_paragraph : tags.capital;
            if (first.empty()) first = name;
        });
    // A paragraph in capitals says it best: its text is what goes unheard.
    if (!capital_paragraph.empty()) tags.capital = capital_paragraph;
    if (next < head.size()) tags.missing = head_tags[next];
    return tags;
}

// Whether the page holds a marker, or the trigger, as the rewrite hears
// its text.
bool holds_marker(std::string_view page, const rewrite::RewriteOptions& options) {
    rewrite::HeardText heard;
    rewrite::hear_html(page, heard);
    if (options.use_markers && !rewrite::find_markers(heard.text).empty()) return true;
    const rewrite::MarkerSearch search = rewrite::marker_search(options);
    if (search.folded_trigger.empty()) return false;
    std::string folded = rewrite::fold_case(heard.text);
    rewrite::e_for_e_acute(folded);
    return folded.find(search.folded_trigger) != std::string::npos;
}

}  // namespace

std::u16string why_unread(std::string_view page, const rewrite::RewriteOptions& options,
                          std::int64_t read) {
    if (read > 0) return {};
    const PageTags tags = tags_of(page);
    if (tags.capital.empty() && tags.missing.empty()) return {};
    if (!holds_marker(page, options)) return {};
    const std::u16string what_to_do =
        u": export it again, or save it as a web page from your editor";
    if (!tags.capital.empty()) {
        return u"the page's tags are written in capital letters (<" +
               util::from_utf8(tags.capital) + u">), which voxtrim does not read" + what_to_do;
    }
    return u"the page has no <" + util::from_utf8(tags.missing) +
           u">, which voxtrim needs before the text it reads" + what_to_do;
}

std::u16string readable_text(std::string_view html) {
    std::string text;
    rewrite::split_markup(
        html, [&](std::string_view piece) { text += util::decode_references(piece); },
        [](std::string_view) {});
    return util::from_utf8(text);
}

std::vector<NearMiss> near_misses_in(const std::u16string& text) {
    std::vector<NearMiss> misses;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_letter(text[i])) {
            ++i;
            continue;
        }
        // A word, with "end" and the word after it taken as one
        // ("end immersive", "end-immersive").
        std::size_t end = i;
        while (end < text.size() && is_letter(text[end])) ++end;
        std::u16string word = lower(text.substr(i, end - i));
        if (word == u"end") {
            std::size_t next = end;
            while (next < text.size() &&
                   (util::is_heard_space(text[next]) || text[next] == u'-' || text[next] == u'_'))
                ++next;
            std::size_t next_end = next;
            while (next_end < text.size() && is_letter(text[next_end])) ++next_end;
            if (next_end > next) {
                word += lower(text.substr(next, next_end - next));
                end = next_end;
            }
        }
        const std::u16string meant = marker_meant(word);
        if (!meant.empty()) {
            // The brackets around it, spaces between them and the word.
            std::size_t from = i;
            while (from > 0 && util::is_heard_space(text[from - 1])) --from;
            std::size_t opening = from;
            while (opening > 0 && opens(text[opening - 1])) --opening;
            std::size_t to = end;
            while (to < text.size() && util::is_heard_space(text[to])) ++to;
            std::size_t closing = to;
            while (closing < text.size() && closes(text[closing])) ++closing;
            if (opening < from || closing > to) {
                const std::size_t first = opening < from ? opening : i;
                const std::size_t last = closing > to ? closing : end;
                misses.push_back({0, text.substr(first, last - first), meant});
            }
        }
        i = end;
    }
    return misses;
}

PageLook look_inside_page(std::string_view page, const rewrite::RewriteOptions& options,
                          bool pandoc_title) {
    // The run's own rewrite, in memory, told to show each paragraph.
    PageLook look;
    const rewrite::MarkerSearch search = rewrite::marker_search(options);
    rewrite::RewriteOptions looking = options;
    looking.lexicon = nullptr;
    looking.on_paragraph = [&](const rewrite::ParagraphSeen& seen) {
        if (pandoc_title && seen.open_tag.find("class=\"title\"") != std::string_view::npos) return;
        ++look.paragraphs;
        if (seen.found) {
            look.found.push_back({what_was_found(seen, search), look.paragraphs});
        } else if (options.use_markers) {
            for (NearMiss miss : near_misses_in(readable_text(seen.html))) {
                miss.paragraph = look.paragraphs;
                look.near_misses.push_back(miss);
            }
        }
    };
    looking.changed_since = nullptr;
    std::string rewritten;
    util::Silent silent;
    const rewrite::RewriteOutcome outcome =
        rewrite::rewrite_html_bytes(page, rewritten, looking, silent);
    look.read = static_cast<std::int64_t>(outcome.section_paragraphs.size());
    look.open_at_end = !look.found.empty() && look.found.back().what == FoundIn::What::start;
    look.why_unread = why_unread(page, options, look.read);
    return look;
}

PageReport report_page(const PageLook& look, const rewrite::RewriteOptions& options) {
    PageReport report;
    const std::u16string start = canonical(rewrite::Marker::start);
    const std::u16string end = canonical(rewrite::Marker::end);
    std::vector<std::int64_t> starts, ends, triggers;
    for (const FoundIn& found : look.found) {
        (found.what == FoundIn::What::start ? starts
         : found.what == FoundIn::What::end ? ends
                                            : triggers)
            .push_back(found.paragraph);
    }
    std::vector<std::u16string> parts;
    if (!starts.empty()) parts.push_back(start + u" found in " + paragraph_list(starts));
    if (!ends.empty()) {
        parts.push_back(end + (starts.empty() ? u" found in " : u" in ") + paragraph_list(ends));
    }
    if (!triggers.empty()) {
        parts.push_back(u"trigger \"" + util::from_utf8(options.trigger) + u"\" found in " +
                        paragraph_list(triggers));
    }
    const std::u16string of_all =
        u" (of " + count_text(look.paragraphs, u"paragraph", u"paragraphs") + u")";
    if (!parts.empty()) {
        std::u16string fact;
        for (std::size_t i = 0; i < parts.size(); ++i) fact += (i > 0 ? u", " : u"") + parts[i];
        fact +=
            u": " + count_text(look.read, u"paragraph", u"paragraphs") + u" would be read" + of_all;
        report.facts.push_back(fact);
    }
    if (look.open_at_end) {
        report.notes.push_back(start + u" in " + paragraph_list({starts.back()}) + u" has no " +
                               end + u" after it: reading goes on to the end of the document");
    }
    for (const NearMiss& miss : look.near_misses) report.notes.push_back(near_miss_line(miss));
    if (look.read == 0) {
        if (look.found.empty()) {
            report.problem =
                (options.use_markers ? u"no " + start + u" found" : u"no trigger found") + of_all +
                u": a run would read nothing";
        } else {
            report.problem = u"a run would read nothing" + of_all;
        }
        report.what_to_do = u"type " + start + u" before the part to hear and " + end +
                            u" after it, each as a paragraph of its own (or name a phrase of its "
                            u"first paragraph with -trigger \"<text>\")";
        report.why_unread = look.why_unread;
    }
    return report;
}

std::u16string near_miss_line(const NearMiss& miss) {
    return u"paragraph " + util::decimal(miss.paragraph) + u" holds " + miss.typed +
           u", which is no marker: type " + miss.meant + u" instead";
}

}  // namespace app
