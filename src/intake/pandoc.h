// What pandoc is asked to do for a Word document.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "intake/intake.h"

namespace intake {

// pandoc's arguments: [-w html4] -s --metadata title=voxtrim -o "<working
// file>" -f <reader> "<document>". On Windows they make the one-line command
// line that pandoc has always received; on POSIX each goes to pandoc as it
// is, so no file name can add options of its own. `html4` only counts for
// an HTML working file (not with `markdown`). `separator` is the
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
