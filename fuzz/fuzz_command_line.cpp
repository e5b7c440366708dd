// A raw Windows command line through the program's own splitter, then the
// parameters through the option parser.
//
// Properties: the splitter drops the double quotes and the separating
// blanks (spaces and tabs) and nothing else; quoting each parameter again
// and splitting gives the same parameters back; the parser ends with the
// help or an error, never both, and an error always comes with an
// unknown-option message; empty parameters are passed over, so only a line
// without a non-empty one shows the help unasked, and the first non-empty
// one decides the dash rule.
#include <algorithm>

#include "app/command_line.h"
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

void check_parser(const std::vector<std::u16string>& params) {
    app::RunSettings settings = g_defaults;
    std::vector<std::u16string> said;
    app::RunReport report(&said);
    app::ParameterReader reader(params);
    app::parse_command_line(reader, settings, report);
    const bool failed = report.failed();

    const std::string shown = params.empty() ? "" : fuzz::printable(params[0]);
    fuzz::check(!(settings.show_help && failed), "help and error both on", shown);
    // Empty parameters are passed over: only a command line without a
    // single non-empty one asks for the help by saying nothing.
    const auto first_word = std::find_if(params.begin(), params.end(),
                                         [](const std::u16string& p) { return !p.empty(); });
    if (first_word == params.end()) {
        fuzz::check(settings.show_help, "no parameter but empty ones must show the help", shown);
    }
    if (failed) {
        fuzz::check(!said.empty() && said.back().starts_with(u"...unknown option ") &&
                        (said.back().ends_with(u"!") ||
                         said.back().ends_with(u"! (option flag enforced, see help)")),
                    "an error without its unknown-option message", shown);
    }
    fuzz::check(settings.dash_required == (first_word != params.end() &&
                                           ((*first_word)[0] == u'-' || (*first_word)[0] == u'/')),
                "the dash rule is decided by the first non-empty parameter alone", shown);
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
