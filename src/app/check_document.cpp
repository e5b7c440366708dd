#include "app/check_document.h"

#include <algorithm>
#include <array>

#include "rewrite/case_fold.h"
#include "rewrite/html_passes.h"
#include "rewrite/markers.h"
#include "util/edit_distance.h"
#include "util/html_references.h"
#include "util/text.h"

namespace app {

namespace {

bool is_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool is_space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0; }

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

// Whether a paragraph's readable text gives the listener anything to hear.
bool holds_text(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return !is_space(c); });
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

}  // namespace

std::u16string readable_text(std::string_view html) {
    const std::u16string text = util::from_utf8(html);
    std::u16string out;
    bool in_tag = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (in_tag) {
            if (c == u'>') in_tag = false;
            continue;
        }
        if (c == u'<') {
            in_tag = true;
            continue;
        }
        if (c != u'&') {
            out += c;
            continue;
        }
        // A reference is short: the ";" is looked for close by only, so
        // that a paragraph of many "&" stays linear.
        const std::size_t end = std::u16string_view(text).substr(0, i + 34).find(u';', i + 1);
        if (end == std::u16string::npos) {
            out += c;
            continue;
        }
        const std::string name = util::to_utf8(std::u16string_view(text).substr(i + 1, end - i - 1));
        std::uint32_t code = 0;
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            try {
                code = util::numeric_reference(std::stoull(name.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10));
            } catch (...) {
                code = 0;
            }
        } else {
            code = util::named_reference(name);
        }
        if (code == 0) {
            out += c;
            continue;
        }
        util::append_utf16(out, code);
        i = end;
    }
    return out;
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
            while (next < text.size() && (is_space(text[next]) || text[next] == u'-' || text[next] == u'_')) ++next;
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
            while (from > 0 && is_space(text[from - 1])) --from;
            std::size_t opening = from;
            while (opening > 0 && opens(text[opening - 1])) --opening;
            std::size_t to = end;
            while (to < text.size() && is_space(text[to])) ++to;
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
        if (seen.read && holds_text(readable_text(seen.html))) ++look.read;
    };
    std::string rewritten;
    util::Silent silent;
    rewrite::rewrite_html_bytes(page, rewritten, looking, silent);
    look.open_at_end = !look.found.empty() && look.found.back().what == FoundIn::What::start;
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
        fact += u": " + count_text(look.read, u"paragraph", u"paragraphs") + u" would be read" + of_all;
        report.facts.push_back(fact);
    }
    if (look.open_at_end) {
        report.notes.push_back(start + u" in " + paragraph_list({starts.back()}) + u" has no " + end +
                               u" after it: reading goes on to the end of the document");
    }
    for (const NearMiss& miss : look.near_misses) {
        report.notes.push_back(u"paragraph " + util::decimal(miss.paragraph) + u" holds " +
                               miss.typed + u", which is no marker: type " + miss.meant +
                               u" instead");
    }
    if (look.read == 0) {
        if (look.found.empty()) {
            report.problem = (options.use_markers ? u"no " + start + u" found" : u"no trigger found") +
                             of_all + u": a run would read nothing";
        } else {
            report.problem = u"a run would read nothing" + of_all;
        }
        report.what_to_do = u"type " + start + u" before the part to hear and " + end +
                            u" after it, each as a paragraph of its own (or name a phrase of its "
                            u"first paragraph with -trigger \"<text>\")";
    }
    return report;
}

}  // namespace app
