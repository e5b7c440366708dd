// White space as the marker scan and the trigger read it.
#pragma once

#include <cstddef>
#include <string>

namespace rewrite {

// Turns each run of white space in `text` from `from` on into one space, in
// place; a run that begins before `from` takes in the one after it. White
// space: space, tab, line feed, carriage return, form feed and the no-break
// space (U+00A0, raw). pandoc breaks its lines anywhere, so the same words
// can stand with a line break or a space.
void collapse_white_space(std::string& text, std::size_t from = 0);

}  // namespace rewrite
