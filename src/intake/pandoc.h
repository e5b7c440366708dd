// What pandoc is asked to do for a Word document.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "intake/intake.h"

namespace intake {

// The markdown that the markdown route asks pandoc for: the writer's words
// and the markup of their structure (headings, lists, emphasis, links,
// notes), without the markup that only says how they look or where they
// came from (spans, attribute blocks, divs, raw HTML), which Edge would
// read out. Every name here is known to pandoc 2.0 and later.
inline constexpr const char16_t* markdown_writer =
    u"markdown-bracketed_spans-native_spans-link_attributes-header_attributes"
    u"-fenced_divs-native_divs-raw_html-raw_attribute-inline_notes";

// pandoc's arguments: [-w html4] -s --metadata title=voxtrim -o "<working
// file>" -f <reader> "<document>", and for the markdown route -w
// <markdown_writer> --wrap=none in front instead of -w html4 (a paragraph
// on one line, so that no link or image is broken over two). On Windows
// they make the one-line command line that pandoc has always received; on
// POSIX each goes to pandoc as it is, so no file name can add options of
// its own. `html4` only counts for an HTML working file (not with
// `markdown`). `separator` is the
// platform's: a path that would begin with "-" gets "." and it in front,
// so pandoc cannot read it as an option.
std::vector<host::ProgramArgument> pandoc_arguments(const std::u16string& work_file,
                                                    const std::u16string& document,
                                                    const std::u16string& reader, bool markdown,
                                                    bool html4, char16_t separator);

// pandoc's reader for a document, by the ending of its name, letter case
// ignored: docx, odt, rtf, markdown (".md", ".markdown") or epub; empty for
// any other name.
std::u16string pandoc_reader_for(const std::u16string& name);

// How long pandoc may take, from the text of VOXTRIM_PANDOC_SECONDS: a
// whole number of seconds from 1 to 999999. Any other text, an empty one
// included, gives default_pandoc_seconds: a hung conversion must never
// hang the batch file that started voxtrim.
int pandoc_seconds_from(const std::u16string& text);

}  // namespace intake
