// A plain rendering of the HTML and markdown rewrites for the fuzz targets to compare
// against: one byte at a time, every text searched and decoded again from
// its start, no buffers, no streaming, no incremental search. Only the rules
// matter here. It is built without coverage instrumentation, so that its
// branches do not count as progress for the fuzzer.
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
