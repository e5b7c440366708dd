// The title a browser shows for an HTML page, and so begins its window's
// title with, read from the page's bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace handoff {

// The text of the first <title> element in the page's head (tag names in any
// letter case), as a browser shows it: character references decoded, every
// run of white space one space, none at either end. Empty when the head ends
// without one. The bytes are read as UTF-8, which is what Google Docs and
// pandoc write; bytes that are no UTF-8 become U+FFFD, as a browser shows
// them on such a page (one for a sequence cut short, see util/utf8.h).
// `whole`: `page` is the whole file. Otherwise it is the file's beginning,
// and nullopt says that it ends before the answer does.
std::optional<std::u16string> page_title(std::string_view page, bool whole);

// The title of the page in `file`, from as much of its beginning as it takes.
// Empty when it has none or cannot be read.
std::u16string read_page_title(const std::u16string& file);

}  // namespace handoff
