// What a listener hears of a paragraph, and where each of its bytes came
// from, so that markers found in it can be cut out of the source and the
// paragraph cut at them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rewrite/markers.h"

namespace rewrite {

// The heard text of a source (an HTML paragraph's inner text, a markdown
// paragraph's lines). Byte i of `text` came from source[begin[i], end[i]).
struct HeardText {
    std::string text;
    std::vector<std::uint32_t> begin;
    std::vector<std::uint32_t> end;

    void clear() {
        text.clear();
        begin.clear();
        end.clear();
    }
};

// The text of an HTML paragraph outside its tags, every character reference
// decoded, the typographic characters read as typographic_map says, each
// run of white space (the no-break space too) one space. A tag runs from "<"
// to the first ">" outside double quotes, or to the end.
void hear_html(std::string_view source, HeardText& heard);

// The text of markdown lines: pandoc's backslash escapes and the emphasis
// stars count for nothing, white space (line ends too) collapsed.
void hear_markdown(std::string_view source, HeardText& heard);

// How a paragraph falls into pieces at its markers. Each piece is a stretch
// of the source: heard (inside a section), silent (outside one: only its
// tags and line breaks stay) or a marker (its text goes).
enum class Piece { heard, silent, marker };
struct SourcePiece {
    Piece kind;
    std::size_t begin, end;
};
struct Sections {
    std::vector<SourcePiece> pieces;
    bool in_section = false;       // after the paragraph
    bool opened_by_start = false;  // the section it ends in began at a start marker here
    bool heard = false;            // some piece inside a section has words
};
// `markers` as find_markers gives them on heard.text; `in_section` before
// the paragraph; `source_size` the size of the source. With `whole`, the
// paragraph is heard whole (it holds the trigger) and ends in a section.
Sections cut_at_markers(const HeardText& heard, const std::vector<MarkerMatch>& markers,
                        bool in_section, std::size_t source_size, bool whole);

}  // namespace rewrite
