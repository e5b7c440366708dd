// The markdown rewrite of "voxtrim.txt": keep only the marked sections,
// then make headings, "#" lines, dashes and emphasis speakable.
//
// Lines are bytes: only ASCII patterns are looked for, so every other byte,
// valid UTF-8 or not, leaves the rewrite exactly as it came in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The paragraphs of a marked section, runs of lines up to a blank line, as
// -changed remembers them: a hash of each that has something to hear, and
// whether it is a heading.
class MarkdownParagraphs {
public:
    void add_line(std::string_view line);
    void end_paragraph();  // at the end of the text
    std::vector<std::uint64_t> hashes;
    std::vector<bool> headings;

private:
    std::string text_;
    bool heading_ = false;
};

// First pass from `in` to `out`: the lines inside marked sections, each
// ending in CR LF. A paragraph (lines up to a blank one) is cut at its
// markers as an HTML paragraph is. Says every marker found and counts it in
// `markers_found`. True when a section began. With `section`, the section's
// paragraphs are noted there as they go out.
bool markdown_keep_sections(ReaderSlot& in, WriterSlot& out, util::Reporter& report,
                            std::int64_t& markers_found, MarkdownParagraphs* section = nullptr);

// Second pass: every line made speakable, each ending in CR LF; with
// `lexicon`, the lines go out through it. With `paragraphs`, the section's
// paragraphs are noted there; with `keep` too, only the paragraphs it marks
// (by their place among those noted) go out.
void markdown_speakable(ReaderSlot& in, WriterSlot& out, bool keephash,
                        LexiconLines* lexicon = nullptr, MarkdownParagraphs* paragraphs = nullptr,
                        const std::vector<bool>* keep = nullptr);

}  // namespace rewrite
