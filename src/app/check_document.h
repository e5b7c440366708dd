// What -check finds inside the document a run would take: which paragraphs
// hold the markers or the trigger, how many paragraphs would be read, and
// text in angle brackets that comes close to a marker but is none. Pure:
// the page comes in as bytes; check.cpp fetches them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rewrite/rewrite.h"

namespace app {

// A paragraph that holds a marker or the trigger; paragraphs (and headings)
// are counted from 1 in the order of the page.
struct FoundIn {
    enum class What { start, end, trigger } what;
    std::int64_t paragraph = 0;
};

// Text that reads like a marker the grammar does not take ("<< imersive >>",
// "<< immersive", "« immersive »"), and the marker meant.
struct NearMiss {
    std::int64_t paragraph = 0;
    std::u16string typed;
    std::u16string meant;  // "<< immersive >>" or "<< endimmersive >>"
};

struct PageLook {
    std::int64_t paragraphs = 0;  // paragraph and heading elements
    std::vector<FoundIn> found;
    // Paragraphs inside a section that hold text to hear (a marker's own
    // paragraph, left empty, does not count).
    std::int64_t read = 0;
    bool open_at_end = false;  // a section still open when the page ends
    std::vector<NearMiss> near_misses;
    std::u16string why_unread;  // why_unread() of the page
};

// Walks the paragraphs of a page as the run's rewrite does, with the same
// marker finder, without writing anything; the paragraphs that would be
// read are those the rewrite counts as heard (what -changed remembers of
// the section), so that -check and the run give one number. With
// `pandoc_title`, the page is pandoc's conversion, whose title heading
// ("voxtrim", which voxtrim asks for) is no paragraph of the writer's and
// is not counted.
PageLook look_inside_page(std::string_view page, const rewrite::RewriteOptions& options,
                          bool pandoc_title = false);

// The marker that `text` (a paragraph's text, decoded, in which the marker
// finder found nothing) comes close to; none when it holds no angle
// brackets around a word like one of the marker words.
std::vector<NearMiss> near_misses_in(const std::u16string& text);

// The paragraph's text as it reads: tags left out (where the tag reader
// ends them), character references decoded.
std::u16string readable_text(std::string_view paragraph_html);

// Why the rules leave a page unread that holds a marker (or the trigger)
// and of which nothing would be read (`read`, look_inside_page's count):
// its tags are written in capital letters, which the rewrite does not take
// for the page's head or paragraphs ("<P>", "<BODY>"), or it lacks a tag
// the rewrite reads its way through first (<html>, <head>, </head>,
// <body>, in that order). Empty when some of the page is read, when it
// holds no marker, or when neither stands out.
std::u16string why_unread(std::string_view page, const rewrite::RewriteOptions& options,
                          std::int64_t read);

// What -check says of a near miss, and what a run that read nothing says.
std::u16string near_miss_line(const NearMiss& miss);

// The lines -check says about the page, each a fact; `problem` is set when
// a run would read nothing.
struct PageReport {
    std::vector<std::u16string> facts;  // "<< immersive >> found in paragraph 12, ..."
    std::vector<std::u16string> notes;  // worth knowing, the run still reads
    std::u16string problem;             // empty: none
    std::u16string what_to_do;
    std::u16string why_unread;  // after the problem: what kept the page unread
};
PageReport report_page(const PageLook& look, const rewrite::RewriteOptions& options);

}  // namespace app
