// The marker scan of the second HTML pass: where a paragraph, as it is
// heard, holds a marker or the trigger, and what that does to the section.
#pragma once

#include <string>
#include <string_view>

#include "rewrite/markers.h"
#include "rewrite/rewrite.h"
#include "rewrite/rewrite_state.h"

namespace rewrite {

// What the marker scan looks for, made once per pass from the options.
struct MarkerSearch {
    bool markers = true;
    std::string folded_trigger;  // heard, folded; empty: no trigger
    // The longest stretch of folded_trigger that hearing the page can
    // neither make nor break; a paragraph without it, and without
    // references, cannot hold the trigger.
    CaselessNeedle trigger_anchor{""};
};
MarkerSearch marker_search(const RewriteOptions& options);
// A trigger as typed, read as the page's text is heard.
std::string heard_trigger(std::string_view trigger);

// Looks for the markers and the trigger in `paragraph_text` as it is heard:
// updates `in_section`, `keep_paragraph` and `found_text`, cuts the markers
// out of the paragraph and the paragraph at them, and returns true when
// anything was found. `tag_free`, when given, holds the bytes of
// paragraph_text outside its tags, as read_to_tag gives them.
bool scan_for_markers(const MarkerSearch& search, RewriteState& rs,
                      const std::string* tag_free = nullptr);

}  // namespace rewrite
