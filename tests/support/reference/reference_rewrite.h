// A plain rendering of the HTML and markdown rewrites for the fuzz targets
// and the unit tests to compare against: one byte at a time, every paragraph
// labelled byte by byte, no buffers, no streaming, no fast paths. Only the
// rules matter here. It shares with the program only the marker grammar
// (rewrite/markers.h) and the reference decoder (util/html_references.h),
// which have tables of their own. The fuzzers build it without coverage
// instrumentation, so that its branches do not count as progress for the
// fuzzer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reference {

class PlainLexicon;

// Where the markup that begins with the "<" at text[open] ends: past its
// ">", or npos when the text ends first (a tag, a comment, a script or
// style element with its raw text).
std::size_t markup_end(std::string_view text, std::size_t open);

struct Settings {
    bool use_markers = true;
    std::string trigger;  // UTF-8, empty when there is none
    bool emdash = false;
    const PlainLexicon* lexicon = nullptr;  // applied to the kept text
    bool keephash = false;                  // "#" paragraphs stay "#"
};

struct Result {
    std::string output;
    std::vector<std::string> found;  // found_text of every "...found" line
    bool in_section = false;
    bool triggers_found = false;
    bool reads_to_end = false;  // a start marker's section the page never ends
    std::int64_t dash_count = 0;
    std::int64_t lexicon_count = 0;
};

// The first pass: the byte table of the typographic characters, a sequence
// cut off by the end keeping the bytes that are there.
std::string normalize(std::string_view page);

// The second pass over the scratch bytes.
Result filter(std::string_view scratch, const Settings& settings);

// The trigger as the page's text is heard: typographic characters as the
// scan reads them, white space collapsed.
std::string trigger_as_read(std::string_view trigger);

// What the marker scan of one paragraph works on and changes.
struct Paragraph {
    std::string text;  // cut at the markers found
    bool in_section = false;
    std::string found_text;  // the heard text of the paragraph of the last find
    bool keep = false;       // the paragraph is written
    bool opened_by_start = false;
};
// Hears the paragraph's text outside tags and searches it for the markers
// and `trigger` (as trigger_as_read gives it). True when one was found.
bool scan_paragraph(Paragraph& paragraph, bool use_markers, const std::string& trigger);

struct MarkdownResult {
    std::string output;  // the working file afterwards
    std::vector<std::string> said;
    bool triggers_found = false;
    std::int64_t lexicon_count = 0;
};

// Both markdown passes over the text of the working file; with `lexicon`,
// applied to each paragraph (lines up to a blank one) of the second.
MarkdownResult markdown(std::string_view text, bool keephash,
                        const PlainLexicon* lexicon = nullptr);

}  // namespace reference
