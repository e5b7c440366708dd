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
#include <vector>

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

// What was heard of a document at its last reading: a hash of each
// paragraph of its section (rewrite/paragraph_hash.h), in order.
struct LastReading {
    std::int64_t when = 0;  // clock_seconds() of that reading
    std::vector<std::uint64_t> paragraphs;
};

struct RewriteOptions {
    bool use_markers = true;  // look for the start and end markers
    std::string trigger;      // UTF-8, as typed; empty when there is none
    bool emdash = false;      // "--" becomes "&mdash;" in the kept paragraphs
    bool keephash = false;    // "#" stays instead of becoming a spoken break
    bool keep_accent = false; // HTML: é stays as written (it is heard as e all the same)
    // Words said the writer's way in the kept text (rewrite/lexicon.h); null
    // when there is none.
    std::shared_ptr<const Lexicon> lexicon;
    // Told of each paragraph element the filter passes; none: nobody asks.
    std::function<void(const ParagraphSeen&)> on_paragraph;
    // -changed with a last reading: a paragraph of the section is kept only
    // when it is not one heard then (a paragraph diff), and a heading of the
    // section with the changed paragraphs under it.
    std::shared_ptr<const LastReading> changed_since;
};

struct RewriteOutcome {
    bool text_kept = false;  // some paragraph or line was written
    std::int64_t dashes_replaced = 0;
    std::int64_t markers_found = 0;  // paragraphs (or lines) reported as found
    std::int64_t lexicon_replacements = 0;
    // Every paragraph of the section, as it is remembered for -changed: its
    // hash, taken before -changed drops any.
    std::vector<std::uint64_t> section_paragraphs;
    std::int64_t paragraphs_changed = 0;  // with changed_since: how many were kept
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
