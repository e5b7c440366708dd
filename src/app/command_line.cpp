#include "app/command_line.h"

#include <algorithm>

#include "app/help.h"
#include "app/hints.h"
#include "app/placeholders.h"
#include "host/host.h"
#include "util/text.h"

namespace app {

std::u16string ParameterReader::next_argument() {
    if (next_ >= parameters_.size()) return {};
    return parameters_[next_++];
}

namespace {

const std::u16string default_word = u"~default~";

std::u16string expand(const std::u16string& value) { return expand_placeholders(value, false); }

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

SourceKind source_kind_of(const std::u16string& word) {
    if (word == u"html") return SourceKind::html;
    if (word == u"gdocs") return SourceKind::gdocs;
    if (word == u"doc") return SourceKind::doc;
    return SourceKind::word;
}

void apply_option(const std::u16string& word, ParameterReader& reader, RunSettings& s,
                  util::Reporter& report) {
    if (word == u"help" || word == u"?") {
        s.show_help = true;
    } else if (word == u"word" || word == u"gdocs" || word == u"html" || word == u"doc") {
        s.source_kind = source_kind_of(word);
        s.source_path = expand(reader.next_argument());
    } else if (word == u"edge") {
        s.use_edge = true;
        std::u16string value = reader.next_argument();
        if (value != default_word) {
            s.edge_path = expand(value);
            s.edge_given = true;
        }
    } else if (word == u"readaloud") {
        s.read_aloud = true;
    } else if (word == u"pandoc") {
        std::u16string value = reader.next_argument();
        if (value != default_word) {
            s.pandoc_path = expand(value);
            s.pandoc_given = true;
        }
    } else if (word == u"noimmersive") {
        s.use_markers = false;
    } else if (word == u"mdash") {
        s.emdash = true;
    } else if (word == u"mode") {
        s.mode = util::text_to_integer(reader.next_argument());
    } else if (word == u"cleanup") {
        s.cleanup = true;
    } else if (word == u"unread") {
        s.unread = true;
    } else if (word == u"anytime") {
        s.anytime = true;
    } else if (word == u"scanwait") {
        s.scan_wait = reader.next_argument();
    } else if (word == u"wait") {
        s.wait = true;
    } else if (word == u"nowait") {
        s.nowait = true;
    } else if (word == u"trigger") {
        s.trigger = reader.next_argument();
    } else if (word == u"version") {
        print_version(report);
    } else if (word == u"keephash") {
        s.keephash = true;
    } else if (word == u"changed") {
        s.changed = true;
    } else if (word == u"html4") {
        s.html4 = true;
    } else if (word == u"markdown") {
        s.markdown = true;
    } else if (word == u"check") {
        s.check = true;
    } else if (word == u"lexicon") {
        s.use_lexicon = true;
        s.lexicon_path = expand(reader.next_argument());
    } else if (!word.empty()) {
        report.fail(u"...unknown option " + word + u"!" + did_you_mean(word, s.dash_required));
    }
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
// reads like the rest of that path rather than a misspelt option.
bool rest_of_a_path(const std::u16string& previous, const std::u16string& word) {
    const bool has_name = std::any_of(word.begin(), word.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c > 0x7F;
    });
    return takes_path(previous) && has_name && closest_option(word).empty();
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
    while (!word.empty() && !report.failed() && !settings.show_help) {
        // Written as an option ("-x"), it is no piece of a path.
        const bool option_form = settings.dash_required && (word[0] == u'-' || word[0] == u'/');
        if (settings.dash_required && !strip_prefix(word, settings, report)) {
            if (rest_of_a_path(previous, word)) report.say(unquoted_path_hint());
            break;
        }
        if (!settings.show_help) apply_option(word, reader, settings, report);
        if (report.failed() && !option_form && rest_of_a_path(previous, word)) {
            report.say(unquoted_path_hint());
        }
        if (report.failed() || settings.show_help) break;
        previous = word;
        word = next_option_word(reader);
    }
}

}  // namespace app
