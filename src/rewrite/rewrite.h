// The rewrites of a working file: what they are asked to do, what they give
// back, and the two entry points the sources call.
//
// The rewrites know nothing of the command line. They take an options record
// of their own, report their lines through the reporter they are given, and
// give back an outcome record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The marker table is part of what this layer tells: the console's names
// of the markers.
#include "rewrite/markers.h"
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
    bool use_markers = true;   // look for the start and end markers
    std::string trigger;       // UTF-8, as typed; empty when there is none
    bool emdash = false;       // "--" becomes "&mdash;" in the kept paragraphs
    bool keephash = false;     // "#" stays instead of becoming a spoken break
    bool keep_accent = false;  // HTML: é stays as written (it is heard as e all the same)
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

// Reads and compiles the lexicon file at `path` (lexicon.h). On failure says
// why ("...lexicon <file> not found!", "...cannot read lexicon <file>!",
// "...lexicon <file>, line <n>: <what is wrong>!") and returns null.
std::shared_ptr<const Lexicon> load_lexicon(const std::u16string& path, util::Reporter& report);
// How many rules it has, each written form counted once.
std::size_t rule_count(const Lexicon& lexicon);

// -check's look inside the page a run would rewrite (page_look.cpp): which
// paragraphs hold the markers or the trigger, how many paragraphs would be
// read, and text in angle brackets that comes close to a marker but is none.

// A paragraph that holds a marker or the trigger; paragraphs (and headings)
// are counted from 1 in the order of the page.
struct FoundIn {
    enum class What { start, end, trigger } what;
    std::int64_t paragraph = 0;
};

// Text that reads like a marker the grammar does not take ("<< imersive >>",
// "<< immersive", "« immersive »"), and the marker meant.
struct NearMiss {
    std::int64_t paragraph = 0;
    std::u16string typed;
    std::u16string meant;  // "<< immersive >>" or "<< endimmersive >>"
};

struct PageLook {
    std::int64_t paragraphs = 0;  // paragraph and heading elements
    std::vector<FoundIn> found;
    // Paragraphs inside a section that hold text to hear (a marker's own
    // paragraph, left empty, does not count).
    std::int64_t read = 0;
    bool open_at_end = false;  // a section still open when the page ends
    std::vector<NearMiss> near_misses;
    std::u16string why_unread;  // why_unread() of the page
};

// Walks the paragraphs of a page as the run's rewrite does, with the same
// marker finder, without writing anything; the paragraphs that would be
// read are those the rewrite counts as heard (what -changed remembers of
// the section), so that -check and the run give one number. With
// `pandoc_title`, the page is pandoc's conversion, whose title heading
// ("voxtrim", which voxtrim asks for) is no paragraph of the writer's and
// is not counted.
PageLook look_inside_page(std::string_view page, const rewrite::RewriteOptions& options,
                          bool pandoc_title = false);

// The marker that `text` (a paragraph's text, decoded, in which the marker
// finder found nothing) comes close to; none when it holds no angle
// brackets around a word like one of the marker words.
std::vector<NearMiss> near_misses_in(const std::u16string& text);

// The paragraph's text as it reads: tags left out (where the tag reader
// ends them), character references decoded.
std::u16string readable_text(std::string_view paragraph_html);

// Why the rules leave a page unread that holds a marker (or the trigger)
// and of which nothing would be read (`read`, look_inside_page's count):
// its tags are written in capital letters, which the rewrite does not take
// for the page's head or paragraphs ("<P>", "<BODY>"), or it lacks a tag
// the rewrite reads its way through first (<html>, <head>, </head>,
// <body>, in that order). Empty when some of the page is read, when it
// holds no marker, or when neither stands out.
std::u16string why_unread(std::string_view page, const rewrite::RewriteOptions& options,
                          std::int64_t read);

}  // namespace rewrite
