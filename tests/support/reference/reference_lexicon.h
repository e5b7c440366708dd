// A plain rendering of the pronunciation lexicon for the fuzz targets to
// compare against: the text cut into characters, white space runs and tags
// first, then every rule tried at every place where a word may begin, the
// longest taken. Slow on purpose: no trie, no filter, no fast paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rewrite/lexicon.h"

namespace reference {

class PlainLexicon {
public:
    // The rules as parse_lexicon gives them; the later of two equal written
    // forms wins.
    explicit PlainLexicon(const std::vector<rewrite::LexiconRule>& rules);

    // Replaces in `text` (HTML with its tags and references, or markdown
    // text with its backslash escapes); returns how many.
    std::int64_t apply(std::string& text, bool html) const;

private:
    struct Rule {
        std::string written;  // as compared
        std::string spoken;
    };
    std::vector<Rule> rules_;
};

}  // namespace reference
