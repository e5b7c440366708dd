// -check's look inside a page: the run's own rewrite, in memory, told of
// each paragraph, and what a writer typed that comes close to a marker.
#include <algorithm>
#include <array>

#include "rewrite/case_fold.h"
#include "rewrite/heard_text.h"
#include "rewrite/marker_scan.h"
#include "rewrite/markers.h"
#include "rewrite/markup_end.h"
#include "rewrite/rewrite.h"
#include "rewrite/tag_reader.h"
#include "rewrite/typography.h"
#include "util/edit_distance.h"
#include "util/html_references.h"
#include "util/text.h"
#include "util/white_space.h"

namespace rewrite {

namespace {

bool is_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

std::u16string letters_of(std::string_view word);

// Brackets as the marker table has them.
bool opens(char16_t c) {
    for (const MarkerBracket& b : marker_brackets)
        if (c == b.opens) return true;
    return false;
}
bool closes(char16_t c) {
    for (const MarkerBracket& b : marker_brackets)
        if (c == b.closes) return true;
    return false;
}

// Whether `word` (lower case) is the first part of a marker word of more
// than one ("end" of "end immersive"): a writer may type the parts apart.
bool begins_marker_word(const std::u16string& word) {
    for (const MarkerWord& w : marker_words) {
        const std::size_t space = w.word.find(' ');
        if (space != std::string_view::npos && letters_of(w.word.substr(0, space)) == word) {
            return true;
        }
    }
    return false;
}

std::u16string lower(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

std::u16string canonical(Marker marker) { return util::from_utf8(canonical_marker(marker)); }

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
    static const std::vector<std::pair<std::u16string, Marker>> words = [] {
        std::vector<std::pair<std::u16string, Marker>> list;
        for (const MarkerWord& w : marker_words) list.emplace_back(letters_of(w.word), w.marker);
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

FoundIn::What what_was_found(const ParagraphSeen& seen, const MarkerSearch& search) {
    if (!seen.in_section) return FoundIn::What::end;
    if (!search.folded_trigger.empty()) {
        // The trigger wins over a marker in the same paragraph.
        if (fold_case(seen.found_text).find(search.folded_trigger) != std::string::npos) {
            return FoundIn::What::trigger;
        }
    }
    return FoundIn::What::start;
}

// The tags the rewrite reads a page by, written as it reads them: the head
// it reads its way through first, in this order, and then the paragraphs.
constexpr std::string_view head_tags[] = {"html", "head", "/head", "body"};

const TagNames& paragraph_tags() {
    static const TagNames names("h1|h2|h3|h4|h5|h6|p|li");
    return names;
}

const TagNames& page_tags() {
    static const TagNames names("html|head|body|h1|h2|h3|h4|h5|h6|p|li");
    return names;
}

// What stands out in the tags of a page the rewrite reads nothing of.
struct PageTags {
    std::string capital;       // the first of them in capital letters ("P")
    std::string_view missing;  // the first head tag not found in order
};

PageTags tags_of(std::string_view page) {
    static const std::array<TagNames, 4> head = {TagNames(head_tags[0]), TagNames(head_tags[1]),
                                                 TagNames(head_tags[2]), TagNames(head_tags[3])};
    PageTags tags;
    std::string capital_paragraph;
    std::size_t next = 0;
    split_markup(
        page, [](std::string_view) {},
        [&](std::string_view markup) {
            const std::string_view content =
                markup.substr(1, markup.size() - (markup.ends_with('>') ? 2 : 1));
            if (next < head.size() && head[next].holds(content)) ++next;
            std::size_t name_end = 0;
            while (name_end < content.size() && !ends_tag_name(content[name_end])) ++name_end;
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
bool holds_marker(std::string_view page, const RewriteOptions& options) {
    HeardText heard;
    hear_html(page, heard);
    if (options.use_markers && !find_markers(heard.text).empty()) return true;
    const MarkerSearch search = marker_search(options);
    if (search.folded_trigger.empty()) return false;
    std::string folded = fold_case(heard.text);
    e_for_e_acute(folded);
    return folded.find(search.folded_trigger) != std::string::npos;
}

}  // namespace

std::u16string why_unread(std::string_view page, const RewriteOptions& options, std::int64_t read) {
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
    split_markup(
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
        // A word, with the first part of a marker word and the word after
        // it taken as one ("end immersive", "end-immersive").
        std::size_t end = i;
        while (end < text.size() && is_letter(text[end])) ++end;
        std::u16string word = lower(text.substr(i, end - i));
        if (begins_marker_word(word)) {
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

PageLook look_inside_page(std::string_view page, const RewriteOptions& options, bool pandoc_title) {
    // The run's own rewrite, in memory, told to show each paragraph.
    PageLook look;
    const MarkerSearch search = marker_search(options);
    RewriteOptions looking = options;
    looking.lexicon = nullptr;
    looking.on_paragraph = [&](const ParagraphSeen& seen) {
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
    const RewriteOutcome outcome = rewrite_html_bytes(page, rewritten, looking, silent);
    look.read = static_cast<std::int64_t>(outcome.section_paragraphs.size());
    look.open_at_end = !look.found.empty() && look.found.back().what == FoundIn::What::start;
    look.why_unread = why_unread(page, options, look.read);
    return look;
}

}  // namespace rewrite
