// The rewrites of a working file: what they are asked to do, what they give
// back, and the two entry points the sources call.
//
// The rewrites know nothing of the command line. They take an options record
// of their own, report their lines through the reporter they are given, and
// give back an outcome record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "util/reporter.h"

namespace rewrite {

class Lexicon;

// A paragraph element as the filter passed it, for a caller that looks on
// (-check): what was found in it, and what of it is read.
struct ParagraphSeen {
    std::string_view open_tag;    // between "<" and ">"
    std::string_view html;        // its content; without the markers when one was found
    bool found = false;           // it holds a marker or the trigger
    std::string_view found_text;  // what was found, as "...found" says it
    bool in_section = false;      // a section is open after it
    bool read = false;            // some of it is read (with `html`, what is left of it)
};

struct RewriteOptions {
    bool use_markers = true;  // look for the start and end markers
    std::string trigger;      // UTF-8, as typed; empty when there is none
    bool emdash = false;      // "--" becomes "&mdash;" in the kept paragraphs
    bool keephash = false;    // "#" stays instead of becoming a spoken break
    // Words said the writer's way in the kept text (rewrite/lexicon.h); null
    // when there is none.
    std::shared_ptr<const Lexicon> lexicon;
    // Told of each paragraph element the filter passes; none: nobody asks.
    std::function<void(const ParagraphSeen&)> on_paragraph;
};

struct RewriteOutcome {
    bool text_kept = false;  // some paragraph or line was written
    std::int64_t dashes_replaced = 0;
    std::int64_t markers_found = 0;  // paragraphs (or lines) reported as found
    std::int64_t lexicon_replacements = 0;
};

// Rewrites the HTML working file in place: typography into the scratch
// file, then the paragraph filter back into the working file. Says every
// "...found" line, then the closing report: "...no triggers found!" (a
// failure) when nothing was kept, else the number of replaced dashes, and
// then, with a lexicon, the number of its replacements.
RewriteOutcome rewrite_html(const std::u16string& work_file, const RewriteOptions& options,
                            util::Reporter& report);

// Both HTML passes over bytes in memory, without the closing report.
RewriteOutcome rewrite_html_bytes(std::string_view page, std::string& result,
                                  const RewriteOptions& options, util::Reporter& report);

// The markdown rewrite of a "voxtrim.txt" working file. Only `keephash`
// counts: markdown sections are always marked, never triggered.
RewriteOutcome rewrite_markdown(const std::u16string& work_file, const RewriteOptions& options,
                                util::Reporter& report);

}  // namespace rewrite
