// The lexicons of the fuzz targets: a small fixed one for the cases that
// matter, with the rules the input adds, compiled as the program compiles
// them and as the plain rendering of reference_lexicon.h takes them.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "reference/reference_lexicon.h"
#include "rewrite/lexicon.h"

namespace fuzz {

// Rules that every lexicon input has, for the cases that matter: spaces,
// a longer form over a shorter one, apostrophes, a letter above ASCII,
// punctuation first, an empty and an escaped spoken side, one-letter words.
constexpr std::string_view small_lexicon =
    "Siobhan = Shivawn\nCaer Dathyl = Kire Dathil\nCaer = Care\nDr. = Doctor\n[sic] =\n"
    "Zo\xC3\xAB = Zoey\nO'Brien = Oh Brian\nR&D = R and D\n<3 = <heart> & co\na b = c\n"
    "a = b\n... = pause\nimmersive = said";

struct Lexicons {
    std::shared_ptr<const rewrite::Lexicon> compiled;
    reference::PlainLexicon plain;
};

// The small lexicon and the input's rules, when they are a lexicon.
inline Lexicons lexicons(std::string_view more) {
    std::vector<rewrite::LexiconRule> rules = rewrite::parse_lexicon(small_lexicon).rules;
    const rewrite::LexiconParse parse = rewrite::parse_lexicon(more);
    rules.insert(rules.end(), parse.rules.begin(), parse.rules.end());
    return {std::make_shared<const rewrite::Lexicon>(rules), reference::PlainLexicon(rules)};
}

}  // namespace fuzz
