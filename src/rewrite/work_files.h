// The files a run writes beside its source, and how a rewrite goes through
// its scratch file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "rewrite/file_slots.h"
#include "util/reporter.h"

namespace rewrite {

inline constexpr std::u16string_view html_work_name = u"voxtrim.html";
inline constexpr std::u16string_view markdown_work_name = u"voxtrim.txt";

// The working file of a source in `folder` (which ends with its separator,
// or is empty for the current folder).
std::u16string work_file_in(const std::u16string& folder, bool markdown);
// The scratch file that a rewrite of `work_file` goes through.
std::u16string scratch_file_for(const std::u16string& work_file);

// One pass from the reader to the writer. The first pass's result says
// whether the second one runs.
using Pass = std::function<bool(ReaderSlot& in, WriterSlot& out)>;

// Runs `first` from the working file into its scratch file and, when it
// returns true, `second` from the scratch file back into the working file.
// The working file is emptied only once its first-pass copy is complete in
// the scratch file. The scratch file is deleted at the end. A file that
// could not be written in full (the disk full) leaves neither of them: the
// source the working file came from is still there. Every failure is said
// ("...cannot read <file>!", "...cannot create <file>: <the system's
// reason>!" and its advice when there is one, "...could not write <file>:
// the disk is full!"). Returns what `first` returned, or false when the
// first pass did not go through.
bool rewrite_through_scratch(const std::u16string& work_file, const Pass& first, const Pass& second,
                             util::Reporter& report);

}  // namespace rewrite
