// The markdown rewrite of "voxtrim.txt": keep only the marked sections,
// then make headings, "#" lines, dashes and emphasis speakable.
//
// Lines are bytes: only ASCII patterns are looked for, so every other byte,
// valid UTF-8 or not, leaves the rewrite exactly as it came in.
#pragma once

#include <cstdint>
#include <string>

#include "rewrite/file_slots.h"
#include "rewrite/rewrite.h"
#include "util/reporter.h"

namespace rewrite {

class LexiconLines;

// The first pass's rule for a kept line: block quotes become indented
// text.
void markdown_quote_line(std::string& line);

// The second pass's changes to one line; the result may hold several lines
// joined by CR LF.
void markdown_second_pass_line(std::string& line, bool keephash);

// First pass from `in` to `out`: the lines inside marked sections, each
// ending in CR LF. A paragraph (lines up to a blank one) is cut at its
// markers as an HTML paragraph is. Says every marker found and counts it in
// `markers_found`. True when a section began.
bool markdown_keep_sections(ReaderSlot& in, WriterSlot& out, util::Reporter& report,
                            std::int64_t& markers_found);
// Second pass: every line made speakable, each ending in CR LF; with
// `lexicon`, the lines go out through it.
void markdown_speakable(ReaderSlot& in, WriterSlot& out, bool keephash,
                        LexiconLines* lexicon = nullptr);

}  // namespace rewrite
