/*
 * Turns the result of a look inside a page into the sentences -check prints. The paragraph numbers
 * found are sorted by kind, joined into one fact with the count that would be read, and followed
 * by notes on what is worth knowing. A count of zero also fills in the problem, the advice and the
 * reason. The functions keep no state and print nothing: the caller gets the texts back.
 */
#include "app/check_document.h"

#include <string>
#include <vector>

#include "util/text.h"

namespace app {

namespace {

std::u16string canonical(rewrite::Marker marker) {
    return util::from_utf8(rewrite::canonical_marker(marker));
}

// {3, 7, 12} gives "paragraphs 3, 7 and 12" and {3} gives "paragraph 3". An empty list would leave
// the bare word, so callers test for that first.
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

PageReport report_page(const PageLook& look, const rewrite::RewriteOptions& options) {
    PageReport report;
    const std::u16string start = canonical(rewrite::Marker::start);
    const std::u16string end = canonical(rewrite::Marker::end);
    std::vector<std::int64_t> starts, ends, triggers;
    // Each list keeps the order of look.found, which is the order the numbers are printed in.
    for (const FoundIn& found : look.found) {
        (found.what == FoundIn::What::start ? starts
         : found.what == FoundIn::What::end ? ends
                                            : triggers)
            .push_back(found.paragraph);
    }
    std::vector<std::u16string> parts;
    if (!starts.empty()) parts.push_back(start + u" found in " + paragraph_list(starts));
    if (!ends.empty()) {
        // "found" is said once: after a start in paragraph 3, an end in paragraph 9 reads "in
        // paragraph 9".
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
        // back() names the last start in look.found, so open_at_end requires at least one start
        // there.
        report.notes.push_back(start + u" in " + paragraph_list({starts.back()}) + u" has no " +
                               end + u" after it: reading goes on to the end of the document");
    }
    for (const NearMiss& miss : look.near_misses) report.notes.push_back(near_miss_line(miss));
    if (options.keep_accent) {
        report.notes.push_back(
            u"\u00E9 stays as written on the page (-keepaccent): a French, Spanish, Portuguese or "
            u"Czech voice reads it as it should; triggers and the lexicon take \u00E9 and e alike");
    }
    // The reason in why_unread is passed on in this case alone; a page that is read in part leaves
    // it empty.
    if (look.read == 0) {
        if (look.found.empty()) {
            report.problem =
                (options.use_markers ? u"no " + start + u" found" : u"no trigger found") + of_all +
                u": a run would read nothing";
        } else {
            // Something was found, so the fact above has already named it and the problem need not
            // say what is absent.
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
