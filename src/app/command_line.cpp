#include "app/command_line.h"

#include <algorithm>

#include "app/hints.h"
#include "app/option_table.h"
#include "host/host.h"

namespace app {

std::u16string ParameterReader::next_argument() {
    if (next_ >= parameters_.size()) return {};
    return parameters_[next_++];
}

namespace {

// Strips the option prefix that dash mode requires. Returns false (after the
// enforcement message) when the word has none.
bool strip_prefix(std::u16string& word, RunSettings& settings, util::Reporter& report) {
    if (word.rfind(u"--", 0) == 0) {
        word.erase(0, 2);
    } else if (!word.empty() && (word[0] == u'-' || word[0] == u'/')) {
        word.erase(0, 1);
    } else if (word == u"help") {
        settings.show_help = true;
    } else {
        report.fail(u"...unknown option " + word + u"! (option flag enforced, see help)" +
                    did_you_mean(word, true));
        return false;
    }
    return true;
}

// `first`: the command line's first word, which decides the dash rule.
void apply_option(const std::u16string& word, bool first, ParameterReader& reader, RunSettings& s,
                  util::Reporter& report) {
    // "-" or "--" alone: nothing was asked for.
    if (word.empty()) return;
    const OptionRow* row = find_option(word);
    if (row == nullptr) {
        report.fail(u"...unknown option " + word + u"!" +
                    did_you_mean(word, s.dash_required, first));
        return;
    }
    // A value is taken whatever it looks like: "-edge -readaloud" is a
    // browser called "-readaloud", which the validation then questions.
    const std::u16string value =
        row->value == OptionValue::none ? std::u16string() : reader.next_argument();
    row->apply(s, value, report);
}

// The next parameter where an option word belongs. Empty ones are passed
// over: a batch file's "%1" without a value must not drop every option
// after it. Empty at the end of the parameters.
std::u16string next_option_word(ParameterReader& reader) {
    while (!reader.at_end()) {
        std::u16string word = reader.next_argument();
        if (!word.empty()) return word;
    }
    return {};
}

// An unknown word after the value of an option that takes a path, which
// reads like the rest of that path rather than an option mistyped (one
// that gets a hint of its own).
bool rest_of_a_path(const std::u16string& previous, const std::u16string& word, bool dash) {
    const bool has_name = std::any_of(word.begin(), word.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c > 0x7F;
    });
    return takes_path(previous) && has_name && did_you_mean(word, dash).empty();
}

}  // namespace

void parse_command_line(ParameterReader& reader, RunSettings& settings, util::Reporter& report) {
    std::u16string word = host::to_lower(next_option_word(reader));
    if (word.empty()) settings.show_help = true;
    if (!word.empty() && (word[0] == u'-' || word[0] == u'/')) {
        settings.dash_required = true;
    }
    // The option before: a word left over after a path is most likely the
    // rest of a path with spaces.
    std::u16string previous;
    const bool dash = settings.dash_required;
    for (bool first = true; !word.empty() && !report.failed() && !settings.show_help;
         first = false) {
        // Written as an option ("-x"), it is no piece of a path.
        const bool option_form = dash && (word[0] == u'-' || word[0] == u'/');
        if (dash && !strip_prefix(word, settings, report)) {
            if (rest_of_a_path(previous, word, dash)) report.say(unquoted_path_hint());
            break;
        }
        if (!settings.show_help) apply_option(word, first, reader, settings, report);
        if (report.failed() && !option_form && rest_of_a_path(previous, word, dash)) {
            report.say(unquoted_path_hint());
        }
        if (report.failed() || settings.show_help) break;
        previous = word;
        word = next_option_word(reader);
    }
}

}  // namespace app
