// A raw Windows command line through the program's own splitter, then the
// parameters through the option parser.
//
// Properties: the splitter drops the double quotes and the separating
// blanks (spaces and tabs) and nothing else; quoting each parameter again
// and splitting gives the same parameters back; the parser ends with the
// help or an error, never both; empty parameters are passed over, so only a
// line without a non-empty one shows the help unasked, and the first
// non-empty one decides the dash rule. Nothing is said but version lines
// and, for an error, one unknown-option message: it shows a parameter as
// typed (less its prefix where dashes are required, lower-cased where it is
// the first), with the dash rule's reminder exactly where that parameter
// lacks its dash, and at most one hint, which offers a word of the option
// table as the command line writes its options: never the word shown for
// "did you mean", the same word behind one dash for "type one dash", the
// word behind the en or em dash for "type a plain hyphen". Only a message
// without a hint may be followed by the hint about a path with spaces.
#include <algorithm>

#include "app/command_line.h"
#include "app/help.h"
#include "app/hints.h"
#include "app/option_table.h"
#include "fuzz_support.h"
#include "host/host.h"
#include "host/win32_command_line.h"

namespace {

app::RunSettings g_defaults;

std::u16string without(std::u16string_view text, std::u16string_view dropped) {
    std::u16string out;
    for (char16_t c : text) {
        if (dropped.find(c) == std::u16string_view::npos) out += c;
    }
    return out;
}

void check_splitter(const std::u16string& line, const std::vector<std::u16string>& params) {
    for (const std::u16string& p : params) {
        fuzz::check(p.find(u'"') == std::u16string::npos, "a parameter kept a double quote",
                    fuzz::printable(line));
    }
    std::u16string joined;
    for (const std::u16string& p : params) joined += p;
    // Tabs separate parameters as spaces do.
    fuzz::check(without(joined, u" \t") == without(line, u" \t\""),
                "the splitter lost or invented characters", fuzz::printable(line));

    // Every parameter quoted again, as the host quotes the arguments of a
    // program it starts: the same parameters come back.
    std::vector<host::ProgramArgument> quoted;
    for (const std::u16string& p : params) quoted.push_back({p, true});
    const std::u16string again = host::windows_command_line(u"voxtrim.exe", quoted);
    fuzz::check(host::split_command_line(again) == params,
                "quoted parameters did not survive a second split", fuzz::printable(line));
}

std::u16string ascii_lower(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

// Whether `offer` is an option word of the table written the way `dash`
// says options are.
bool offers_an_option(std::u16string_view offer, bool dash) {
    if (dash) {
        if (!offer.starts_with(u"-")) return false;
        offer.remove_prefix(1);
    }
    return app::find_option(offer) != nullptr;
}

// Whether `tail`, what follows "...unknown option <shown>!" and the dash
// rule's reminder, is no hint or one hint that fits the word shown.
bool fitting_hint(std::u16string_view tail, const std::u16string& shown, bool dash) {
    if (tail.empty()) return true;
    const auto between = [&](std::u16string_view open, std::u16string_view close,
                             std::u16string& offer) {
        if (tail.size() < open.size() + close.size() || !tail.starts_with(open) ||
            !tail.ends_with(close)) {
            return false;
        }
        offer = tail.substr(open.size(), tail.size() - open.size() - close.size());
        return true;
    };
    std::u16string offer;
    if (between(u" (did you mean ", u"?)", offer)) {
        return offer != shown && offers_an_option(offer, dash);
    }
    if (between(u" (type one dash: ", u")", offer)) {
        const std::size_t dashes = shown.find_first_not_of(u'-');
        return dash && dashes != 0 && dashes != std::u16string::npos &&
               offers_an_option(offer, true) &&
               offer.substr(1) == ascii_lower(shown.substr(dashes));
    }
    if (between(u" (type a plain hyphen: ", u")", offer)) {
        return !shown.empty() && (shown[0] == u'\u2013' || shown[0] == u'\u2014') &&
               offers_an_option(offer, true) && offer.substr(1) == ascii_lower(shown.substr(1));
    }
    return false;
}

// Whether `line` is the unknown-option message about one of the
// parameters, its hint included; `hinted` tells whether it had one.
bool unknown_option_message(const std::u16string& line, const std::vector<std::u16string>& params,
                            std::vector<std::u16string>::const_iterator first_word, bool dash,
                            bool& hinted) {
    const std::u16string_view start = u"...unknown option ";
    const std::u16string_view reminder = u" (option flag enforced, see help)";
    for (auto p = params.begin(); p != params.end(); ++p) {
        std::u16string shown = p == first_word ? host::to_lower(*p) : *p;
        bool lacks_dash = false;
        if (dash && shown.starts_with(u"--")) {
            shown.erase(0, 2);
        } else if (dash && !shown.empty() && (shown[0] == u'-' || shown[0] == u'/')) {
            shown.erase(0, 1);
        } else {
            lacks_dash = dash;
        }
        std::u16string expected = std::u16string(start) + shown + u"!";
        if (lacks_dash) expected += reminder;
        if (!line.starts_with(expected)) continue;
        const std::u16string_view tail = std::u16string_view(line).substr(expected.size());
        if (fitting_hint(tail, shown, dash)) {
            hinted = !tail.empty();
            return true;
        }
    }
    return false;
}

std::string described(const std::vector<std::u16string>& params,
                      const std::vector<std::u16string>& said) {
    std::string out = "parameters:";
    for (const std::u16string& p : params) out += " [" + fuzz::printable(p) + "]";
    out += "\nsaid:";
    for (const std::u16string& line : said) out += "\n  " + fuzz::printable(line);
    return out;
}

void check_parser(const std::vector<std::u16string>& params) {
    app::RunSettings settings = g_defaults;
    std::vector<std::u16string> said;
    app::RunReport report(&said);
    app::ParameterReader reader(params);
    app::parse_command_line(reader, settings, report);
    const bool failed = report.failed();

    const std::string shown = described(params, said);
    fuzz::check(!(settings.show_help && failed), "help and error both on", shown);
    // Empty parameters are passed over: only a command line without a
    // single non-empty one asks for the help by saying nothing.
    const auto first_word = std::find_if(params.begin(), params.end(),
                                         [](const std::u16string& p) { return !p.empty(); });
    if (first_word == params.end()) {
        fuzz::check(settings.show_help, "no parameter but empty ones must show the help", shown);
    }
    const bool dash =
        first_word != params.end() && ((*first_word)[0] == u'-' || (*first_word)[0] == u'/');
    fuzz::check(settings.dash_required == dash,
                "the dash rule is decided by the first non-empty parameter alone", shown);

    const std::u16string version = app::version_line();
    auto line = said.begin();
    while (line != said.end() && *line == version) ++line;
    if (!failed) {
        fuzz::check(line == said.end(), "a parse without an error said more than versions", shown);
        return;
    }
    bool hinted = false;
    fuzz::check(
        line != said.end() && unknown_option_message(*line, params, first_word, dash, hinted),
        "an error without its unknown-option message, or with a hint that does not fit", shown);
    ++line;
    if (line != said.end()) {
        fuzz::check(!hinted && *line == app::unquoted_path_hint() && line + 1 == said.end(),
                    "after the unknown-option message only the path hint, and only without "
                    "another hint",
                    shown);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    host::start(0, nullptr);
    g_defaults = app::default_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::u16string line = fuzz::text16(in.rest());
    // The program's own name comes first on a Windows command line.
    const std::vector<std::u16string> params = host::split_command_line(u"voxtrim.exe " + line);
    check_splitter(line, params);
    check_parser(params);
    return 0;
}
