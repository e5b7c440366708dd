// The lexicon file named on the command line, read during validation so
// that nothing is touched when it is wrong.
#pragma once

#include <memory>
#include <string>

#include "rewrite/lexicon.h"
#include "util/reporter.h"

namespace app {

// Reads and compiles the lexicon at `path`. On failure says why
// ("...lexicon <file> not found!", "...cannot read lexicon <file>!",
// "...lexicon <file>, line <n>: <what is wrong>!") and returns null.
std::shared_ptr<const rewrite::Lexicon> load_lexicon(const std::u16string& path,
                                                     util::Reporter& report);

}  // namespace app
