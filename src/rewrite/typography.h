// The first HTML pass (typographic punctuation, by its bytes) and what the
// paragraph filter does to the text it keeps: references of the same
// characters, comment anchors, "#" paragraphs.
//
// The passes work on bytes and never re-encode: every byte that no rule maps
// leaves a pass exactly as it came in, so UTF-8 text survives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rewrite/file_slots.h"
#include "rewrite/rewrite_state.h"

namespace rewrite {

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

// Whether nothing of `html` (a paragraph's content, or its text outside
// tags) is heard but white space (util/white_space.h), references read as
// what they stand for ("&nbsp;", "&#160;").
bool is_heard_blank(std::string_view html);
// Whether a paragraph's text outside tags (`tag_free`) is a spoken break: a
// paragraph of its own made of "#" and spaces.
bool is_hash_break(std::string_view tag_free);
// The paragraph `text` with its text outside tags replaced by "... break
// ...", its tags kept.
void write_hash_break(std::string_view text, std::string& out);

}  // namespace rewrite
