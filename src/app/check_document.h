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
};

// Walks the paragraphs of a page as the run's rewrite does, with the same
// marker finder, without writing anything. With `pandoc_title`, the page is
// pandoc's conversion, whose title heading ("voxtrim", which voxtrim asks
// for) is no paragraph of the writer's and is not counted.
PageLook look_inside_page(std::string_view page, const rewrite::RewriteOptions& options,
                          bool pandoc_title = false);

// The marker that `text` (a paragraph's text, decoded, in which the marker
// finder found nothing) comes close to; none when it holds no angle
// brackets around a word like one of the marker words.
std::vector<NearMiss> near_misses_in(const std::u16string& text);

// The paragraph's text as it reads: tags left out, character references
// decoded.
std::u16string readable_text(std::string_view paragraph_html);

// The lines -check says about the page, each a fact; `problem` is set when
// a run would read nothing.
struct PageReport {
    std::vector<std::u16string> facts;    // "<< immersive >> found in paragraph 12, ..."
    std::vector<std::u16string> notes;    // worth knowing, the run still reads
    std::u16string problem;               // empty: none
    std::u16string what_to_do;
};
PageReport report_page(const PageLook& look, const rewrite::RewriteOptions& options);

}  // namespace app
