// The two passes of the HTML rewrite and what they share.
//
// The passes work on bytes and never re-encode: every byte that no rule maps
// leaves a pass exactly as it came in, so UTF-8 text survives. A zero byte
// read by the second pass adds nothing anywhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rewrite/file_slots.h"
#include "rewrite/heard_text.h"
#include "rewrite/markers.h"
#include "rewrite/rewrite.h"
#include "util/reporter.h"

namespace rewrite {

// What one look at the references of a paragraph's text outside tags tells.
struct ReferenceLook {
    bool any = false;          // it holds an "&"
    bool may_bracket = false;  // one that may stand for "<" ("&lt;", "&#60;")
    bool may_map = false;      // one that map_kept_text changes
};
// What the second pass shares between its steps. One serves one pass.
struct RewriteState {
    // Text read before the last tag that matched, unmatched tags kept in it.
    std::string paragraph_text;
    // Between "<" and ">" of the tag that matched; empty when none did.
    std::string tag_content;
    // Everything read since it was last cleared, matched tags included.
    std::string pending_text;
    // Whether a tag read by the last read_to_tag held a "#" (a link to
    // "#cmnt1" does); the tag that matched may count or not.
    bool hash_in_tags = false;
    // The opening tag content of the current paragraph.
    std::string open_tag;
    // The tag-free, decoded text in which the last marker or trigger was found.
    std::string found_text;
    // How many "--" became "&mdash;" in this pass.
    std::int64_t dash_count = 0;
    // How many words the lexicon replaced in this pass.
    std::int64_t lexicon_replacements = 0;
    // A kept text with its "--" made "&mdash;", on its way to the lexicon;
    // kept here so that its memory serves every paragraph.
    std::string dashed_text;
    // Whether the paragraph being read lies inside a marked section; it
    // carries from one paragraph to the next.
    bool in_section = false;
    // Whether a paragraph was written.
    bool text_kept = false;
    // Whether the paragraph just scanned is written: it lies in a section,
    // or has words inside one before a marker that ends it.
    bool keep_paragraph = false;
    // Whether the section the pass is in began at a start marker (not at
    // the trigger): one that the page never ends is worth a word.
    bool opened_by_start = false;
    // How many paragraphs held a marker or the trigger.
    std::int64_t markers_found = 0;
    // The text outside tags of the paragraph being scanned, what of it is
    // heard, and the paragraph cut at its markers, kept here so that their
    // memory serves every paragraph.
    std::string tag_free_text;
    // What the references of tag_free_text are, when `references_known`:
    // read_to_tag notes them as it reads.
    ReferenceLook references;
    bool references_known = false;
    HeardText heard;
    std::string cut_text;
    // Whether read_to_tag keeps `pending_text`. The paragraph filter turns
    // it off: once the head is out nothing reads it, and keeping it would
    // hold the whole file in memory.
    bool keep_pending = true;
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

// First pass: maps the bytes of typographic punctuation (typographic_map.h)
// from `in` to `out` until `in` is at end, wherever they stand. Opens and
// closes nothing.
// With `keep_accent`, the accent rows stay as they are written.
void normalize_typography(ReaderSlot& in, WriterSlot& out, bool keep_accent = false);

// The text of a kept paragraph as the listener gets it, from `text` to
// `out`: outside tags, the references of typographic punctuation become
// what the first pass makes of the punctuation itself; Google's comment
// anchors (links to "#cmnt...") go. Returns false, writing nothing, when
// there is nothing to change.
// `may_map` false: the caller knows the text holds no reference outside
// tags that the map changes (see ReferenceLook).
// `anchors` false: the caller knows no tag of it holds a "#".
// `keep_accent`: the references of accent rows stay as they are written.
bool map_kept_text(std::string_view text, std::string& out, bool may_map = true,
                   bool anchors = true, bool keep_accent = false);

ReferenceLook look_at_references(std::string_view tag_free);
// The same for a reference in a run of text that goes on past its end:
// `cut` when the end of the run may cut it, so that it may be anything.
enum class ReferenceKind { unmapped, mapped, cut };
ReferenceKind reference_in_run(std::string_view run, std::size_t at);
// Whether some name whose reference map_kept_text changes begins with
// these two bytes: most references of a page ("&nbsp;", "&quot;") are
// told apart by them alone.
bool may_be_mapped_name(char first, char second);

// Whether a paragraph's text outside tags (`tag_free`) is a spoken break: a
// paragraph of its own made of "#" and spaces.
bool is_hash_break(std::string_view tag_free);
// The paragraph `text` with its text outside tags replaced by "... break
// ...", its tags kept.
void write_hash_break(std::string_view text, std::string& out);

// Whether `c` ends a tag's name: any white space (pandoc breaks long tags
// between the name and the first attribute) or "=".
inline bool ends_tag_name(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '=';
}

// A "|"-separated list of tag names ("h1|p", "/p"), split once. A tag's
// name is its content up to the first byte that ends_tag_name.
class TagNames {
public:
    explicit TagNames(std::string_view names);
    // Whether the name of the tag with this content is in the list.
    bool holds(std::string_view tag_content) const {
        // Most tags differ from every name in their first byte.
        if (!tag_content.empty() && !first_byte_[static_cast<unsigned char>(tag_content[0])]) {
            return false;
        }
        for (const std::string& name : names_) {
            // The second byte tells "/span" from "/p" before a full look.
            if (tag_content.size() < name.size() ||
                (name.size() >= 2 && tag_content[1] != name[1]) ||
                tag_content.compare(0, name.size(), name) != 0) {
                continue;
            }
            if (tag_content.size() == name.size()) return true;
            if (ends_tag_name(tag_content[name.size()])) return true;
        }
        return false;
    }

private:
    std::vector<std::string> names_;      // none holds a byte that ends a name
    std::array<bool, 256> first_byte_{};  // the first bytes of names_
};

// Reads up to and including the next tag whose name is one of `names`
// ("h1|p", "/p"). Leaves the text before it in `paragraph_text`, its content
// in `tag_content` (empty when the file ended first) and appends both to
// `pending_text` when `keep_pending` is on.
//
// With `stream_to`, the caller is going to write `paragraph_text` out as it
// stands: the text is then written to `stream_to` as it is read, so that
// `paragraph_text` only holds what has not gone out yet, and `pending_text`
// is left alone. That keeps the material between paragraphs out of memory.
//
// With `tag_free`, it also gets the bytes of paragraph_text that lie outside
// its tags: the text that scan_for_markers looks at, before decoding.
void read_to_tag(ReaderSlot& in, RewriteState& rs, const TagNames& names,
                 WriterSlot* stream_to = nullptr, std::string* tag_free = nullptr);
// read_to_tag streaming to `out`, but of the text outside tags only the line
// breaks are kept: what stands outside a marked section keeps the page's
// structure and gives the listener nothing to hear.
void read_tags_to_tag(ReaderSlot& in, RewriteState& rs, const TagNames& names, WriterSlot& out);
inline void read_to_tag(ReaderSlot& in, RewriteState& rs, std::string_view names,
                        WriterSlot* stream_to = nullptr) {
    read_to_tag(in, rs, TagNames(names), stream_to);
}

// What the marker scan looks for, made once per pass from the options.
struct MarkerSearch {
    bool markers = true;
    std::string folded_trigger;  // heard, folded; empty: no trigger
    // The longest stretch of folded_trigger that hearing the page can
    // neither make nor break; a paragraph without it, and without
    // references, cannot hold the trigger.
    CaselessNeedle trigger_anchor{""};
};
MarkerSearch marker_search(const RewriteOptions& options);
// A trigger as typed, read as the page's text is heard.
std::string heard_trigger(std::string_view trigger);

// Looks for the markers and the trigger in `paragraph_text` as it is heard:
// updates `in_section`, `keep_paragraph` and `found_text`, cuts the markers
// out of the paragraph and the paragraph at them, and returns true when
// anything was found. `tag_free`, when given, holds the bytes of
// paragraph_text outside its tags, as read_to_tag gives them.
bool scan_for_markers(const MarkerSearch& search, RewriteState& rs,
                      const std::string* tag_free = nullptr);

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

// With -changed and a section: says "...3 of 41 paragraphs changed since the
// last reading on <date time>", or fails with "...nothing changed since the
// last reading on <date time>!" and returns false.
bool report_changes(const RewriteOutcome& outcome, const RewriteOptions& options,
                    util::Reporter& report);

// Which paragraphs of the section -changed keeps: those without a partner
// among the ones heard at the last reading, and for each, the nearest
// heading above it. Returns how many changed (the headings kept for them
// not counted unless they changed too).
std::size_t paragraphs_to_keep(const std::vector<std::uint64_t>& heard,
                               const std::vector<std::uint64_t>& now,
                               const std::vector<bool>& headings, std::vector<bool>& keep);

}  // namespace rewrite
