// What the steps of the second HTML pass share, split by who fills it: the
// tag reader, the marker scan, the writing of kept text, -changed. One
// serves one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rewrite/heard_text.h"

namespace rewrite {

// What one look at the references of a paragraph's text outside tags tells.
struct ReferenceLook {
    bool any = false;          // it holds an "&"
    bool may_bracket = false;  // one that may stand for "<" ("&lt;", "&#60;")
    bool may_map = false;      // one that map_kept_text changes
};

// What read_to_tag leaves.
struct TagReadState {
    // Text read before the last tag that matched, unmatched tags kept in it.
    std::string paragraph_text;
    // Between "<" and ">" of the tag that matched; empty when none did.
    std::string tag_content;
    // Everything read since it was last cleared, matched tags included.
    std::string pending_text;
    // Whether read_to_tag keeps `pending_text`. The paragraph filter turns
    // it off: once the head is out nothing reads it, and keeping it would
    // hold the whole file in memory.
    bool keep_pending = true;
    // Whether a tag read by the last read_to_tag held a "#" (a link to
    // "#cmnt1" does); the tag that matched may count or not.
    bool hash_in_tags = false;
    // The text outside tags of the paragraph being read, when asked for.
    std::string tag_free_text;
    // What the references of tag_free_text are, when `references_known`:
    // read_to_tag notes them as it reads.
    ReferenceLook references;
    bool references_known = false;
};

// What the marker scan keeps from one paragraph to the next.
struct SectionState {
    // The opening tag content of the current paragraph.
    std::string open_tag;
    // Whether the paragraph being read lies inside a marked section; it
    // carries from one paragraph to the next.
    bool in_section = false;
    // Whether the paragraph just scanned is written: it lies in a section,
    // or has words inside one before a marker that ends it.
    bool keep_paragraph = false;
    // Whether the section the pass is in began at a start marker (not at
    // the trigger): one that the page never ends is worth a word.
    bool opened_by_start = false;
    // How many paragraphs held a marker or the trigger.
    std::int64_t markers_found = 0;
    // The tag-free, decoded text in which the last marker or trigger was found.
    std::string found_text;
    // What is heard of the paragraph being scanned, and the paragraph cut at
    // its markers, kept here so that their memory serves every paragraph.
    HeardText heard;
    std::string cut_text;
};

// What writing the kept text counts.
struct KeptCounts {
    // Whether a paragraph was written.
    bool text_kept = false;
    // How many "--" became "&mdash;" in this pass.
    std::int64_t dash_count = 0;
    // How many words the lexicon replaced in this pass.
    std::int64_t lexicon_replacements = 0;
    // A kept text with its "--" made "&mdash;", on its way to the lexicon;
    // kept here so that its memory serves every paragraph.
    std::string dashed_text;
};

// What -changed needs of the pass.
struct ChangedState {
    // The hash of each paragraph of the section that has something to hear,
    // in order: what -changed remembers.
    std::vector<std::uint64_t> section_paragraphs;
    // With -changed, where each paragraph of the section that has something
    // to hear went in the output (one for each hash of section_paragraphs),
    // which of them are headings, what the few that counted something
    // counted, and after the pass the stretches of the output that -changed
    // leaves out.
    struct Written {
        std::uint64_t start, end;
    };
    std::vector<Written> written;
    std::vector<bool> headings;
    struct Counted {
        std::size_t paragraph;
        std::int64_t dashes, lexicon_replacements;
    };
    std::vector<Counted> counted;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> left_out;
    std::int64_t paragraphs_changed = 0;
};

struct RewriteState : TagReadState, SectionState, KeptCounts, ChangedState {};

}  // namespace rewrite
