// What -check says of the document a run would take, from what its look
// inside the page found (rewrite.h). Pure: the page comes in as bytes;
// check.cpp fetches them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rewrite/rewrite.h"

namespace app {

using rewrite::FoundIn;
using rewrite::look_inside_page;
using rewrite::near_misses_in;
using rewrite::NearMiss;
using rewrite::PageLook;
using rewrite::readable_text;
using rewrite::why_unread;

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
