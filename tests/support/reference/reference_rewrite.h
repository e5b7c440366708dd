// A plain rendering of the HTML and markdown rewrites for the fuzz targets
// and the unit tests to compare against: one byte at a time, every text
// searched and decoded again from its start, no buffers, no streaming, no
// incremental search. Only the rules matter here. The fuzzers build it
// without coverage instrumentation, so that its branches do not count as
// progress for the fuzzer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reference {

class PlainLexicon;

struct Settings {
    bool use_markers = true;
    std::string trigger;  // UTF-8, empty when there is none
    bool emdash = false;
    const PlainLexicon* lexicon = nullptr;  // applied to the kept text
    bool keephash = false;                  // for the trigger, mapped as the page is
};

struct Result {
    std::string output;
    std::vector<std::string> found;  // found_text of every "...found" line
    bool in_section = false;
    bool triggers_found = false;
    std::int64_t dash_count = 0;
    std::int64_t lexicon_count = 0;
};

// The first pass: the byte table, a sequence cut off by the end keeping the
// bytes that are there; the "#" of a numeric reference kept; the references
// of the mapped characters mapped in the text of the body.
std::string normalize(std::string_view page, bool keephash);

// The second pass over the scratch bytes.
Result filter(std::string_view scratch, const Settings& settings);

// The trigger as the page's text reads after the first pass: mapped as the
// body's text is, its white space collapsed.
std::string trigger_as_read(std::string_view trigger, bool keephash);

// What the marker scan of one paragraph works on and changes.
struct Paragraph {
    std::string text;  // the escaped markers found are taken out of it
    bool in_section = false;
    std::string found_text;  // the decoded text of the last find
};
// Decodes the paragraph's text outside tags again at every tag and at its
// last character, and searches it for the markers and `trigger` (as
// trigger_as_read gives it); stops at the first search that finds one.
// True when one did.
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
