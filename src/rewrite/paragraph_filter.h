// The second HTML pass: the paragraph filter, and what -changed leaves out
// of its output.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rewrite/file_slots.h"
#include "rewrite/rewrite.h"
#include "rewrite/rewrite_state.h"
#include "util/reporter.h"

namespace rewrite {

// Second pass: copies the head and the material between paragraphs, and the
// paragraph and heading elements that lie inside a marked section. Says
// "...found <text>" for every paragraph that holds a marker or the trigger.
// With `changed_since` in the options, the material between paragraphs keeps
// only its tags, and `left_out` names the stretches of the output that hold
// the paragraphs heard at the last reading: leave_out() then takes them out,
// and the counts and text_kept are those of what stays.
void filter_paragraphs(ReaderSlot& in, WriterSlot& out, const RewriteOptions& options,
                       RewriteState& rs, util::Reporter& report);

// "...no << endimmersive >> after << immersive >>: reading to the end": said
// by either route when a section that a start marker opened runs to the end.
std::u16string unended_section_line();

// Copies `in` to `out` without the stretches (ascending, apart) given.
void leave_out(ReaderSlot& in, WriterSlot& out,
               const std::vector<std::pair<std::uint64_t, std::uint64_t>>& stretches);

// Which paragraphs of the section -changed keeps: those without a partner
// among the ones heard at the last reading, and for each, the nearest
// heading above it. Returns how many changed (the headings kept for them
// not counted unless they changed too).
std::size_t paragraphs_to_keep(const std::vector<std::uint64_t>& heard,
                               const std::vector<std::uint64_t>& now,
                               const std::vector<bool>& headings, std::vector<bool>& keep);

}  // namespace rewrite
