#include "app/hints.h"

#include <algorithm>

#include "app/option_table.h"
#include "host/host.h"
#include "util/edit_distance.h"

namespace app {

namespace {

const OptionRow* path_option(const std::u16string& option) {
    const OptionRow* row = find_option(option);
    return row != nullptr && row->value == OptionValue::path ? row : nullptr;
}

// The placeholders, as they are written; the ones that are not paths
// ("~default~") included, since they are typed in the same places.
constexpr std::u16string_view placeholder_tokens[] = {
    u"~tempfolder~", u"~currentfolder~", u"~programfolder~", u"~nearby~",
    u"~downloads~",  u"~documents~",     u"~user~",          u"~USER~",
    u"~host~",       u"~HOST~",          u"~timestamp~",     u"~ipall~",
    u"~ip~",         u"~default~",
};

// The failure lines that -check explains, by their start (and end).
// "...no triggers found!" also follows a working file that could not be
// written: it counts only as the run's first failure.
struct Explained {
    std::u16string_view starts;
    std::u16string_view ends;
    bool only_first = false;
};
constexpr Explained explained_failures[] = {
    {u"...no .zip file found!", u""},
    {u"...no .docx file found!", u""},
    {u"...no .docx, .odt, .rtf, .md or .epub file found!", u""},
    {u"...file ", u" is still being downloaded!"},
    {u"...file ", u" too old!"},
    {u"...file ", u" not found!"},
    {u"...folder ", u" not found!"},
    {u"...pandoc not found at ", u"!"},
    {u"...edge not found at ", u"!"},
    {u"...no triggers found!", u"", true},
    {u"...lexicon ", u" not found!"},
};

std::u16string lower(const std::u16string& text) {
    std::u16string out = text;
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return out;
}

// An option word where a value belongs: "-readaloud", "--nowait", or
// "/check" (a POSIX path starts with "/" too, so only a known word counts).
bool looks_like_option(const std::u16string& value) {
    if (value.size() < 2) return false;
    if (value[0] == u'-') return true;
    if (value[0] != u'/') return false;
    return find_option(lower(value.substr(1))) != nullptr;
}

// The option word behind the first character of `word` when that
// character is an en or em dash: Word and Outlook turn a typed hyphen into
// one, and a command line copied from a mail or a document keeps it.
const OptionRow* behind_a_typographic_dash(const std::u16string& word) {
    if (word.empty() || (word[0] != u'\u2013' && word[0] != u'\u2014')) return nullptr;
    return find_option(lower(word.substr(1)));
}

}  // namespace

std::u16string closest_option(const std::u16string& typed) {
    const std::u16string word = lower(typed);
    if (word.empty()) return {};
    std::u16string best;
    std::size_t best_score = 0;
    bool tie = false;
    for (const OptionRow& row : option_table()) {
        const std::u16string option(row.word);
        // Twice the edits; a word cut short ("gdoc", "clean", "lex") comes
        // before one an edit away ("gdoc" is also "doc" with a g).
        std::size_t score = 0;
        if (word.size() >= 3 && word.size() < option.size() && option.starts_with(word)) {
            score = 1;
        } else {
            const std::size_t d = util::edit_distance(word, option);
            const std::size_t allowed = std::min(word.size(), option.size()) <= 4 ? 1 : 2;
            if (d > allowed) continue;
            score = 2 * d;
        }
        if (best.empty() || score < best_score) {
            best = option;
            best_score = score;
            tie = false;
        } else if (score == best_score) {
            tie = true;
        }
    }
    return tie ? std::u16string() : best;
}

std::u16string did_you_mean(const std::u16string& word, bool dash, bool first) {
    if ((dash || first) && behind_a_typographic_dash(word) != nullptr) {
        return u" (type a plain hyphen: -" + lower(word.substr(1)) + u")";
    }
    // "---html" arrives here as "-html", which "did you mean" would offer
    // back word for word.
    const std::size_t dashes = word.find_first_not_of(u'-');
    if (dash && dashes != 0 && dashes != std::u16string::npos &&
        find_option(lower(word.substr(dashes))) != nullptr) {
        return u" (type one dash: -" + lower(word.substr(dashes)) + u")";
    }
    const std::u16string option = closest_option(word);
    if (option.empty()) return {};
    return u" (did you mean " + (dash ? u"-" + option : option) + u"?)";
}

std::u16string miscased_placeholder(const std::u16string& text) {
    for (std::size_t open = text.find(u'~'); open != std::u16string::npos;
         open = text.find(u'~', open + 1)) {
        const std::size_t close = text.find(u'~', open + 1);
        if (close == std::u16string::npos) break;
        const std::u16string token = text.substr(open, close - open + 1);
        bool exact = false;
        std::u16string_view meant;
        for (std::u16string_view known : placeholder_tokens) {
            if (token == known) exact = true;
            if (lower(token) == lower(std::u16string(known)) && meant.empty()) meant = known;
        }
        if (!exact && !meant.empty()) return std::u16string(meant);
    }
    return {};
}

std::vector<std::u16string> value_hints(const std::u16string& option, const std::u16string& value) {
    std::vector<std::u16string> hints;
    const OptionRow* row = path_option(option);
    if (row != nullptr && (value.empty() || looks_like_option(value))) {
        std::u16string needs(row->needs);
        // The folder's final separator, as this platform writes it.
        if (needs.ends_with(u"final ")) needs += host::separator();
        hints.push_back(u"...-" + std::u16string(row->word) + u" needs " + needs);
    }
    const std::u16string meant = miscased_placeholder(value);
    if (!meant.empty()) {
        hints.push_back(u"...placeholders are written in small letters: " + meant);
    }
    return hints;
}

bool takes_path(const std::u16string& option) { return path_option(option) != nullptr; }

std::u16string unquoted_path_hint() { return u"...put a path with spaces in double quotes"; }

bool check_explains(const std::u16string& line, bool first_failure) {
    return std::any_of(std::begin(explained_failures), std::end(explained_failures),
                       [&](const Explained& row) {
                           return line.size() >= row.starts.size() + row.ends.size() &&
                                  line.starts_with(row.starts) && line.ends_with(row.ends) &&
                                  (first_failure || !row.only_first);
                       });
}

std::u16string check_hint() {
    return u"...run check.bat (or the same command with -check) to see what to do";
}

}  // namespace app
