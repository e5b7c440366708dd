#include "intake/pandoc.h"

namespace intake {

namespace {

std::u16string not_an_option(const std::u16string& path, char16_t separator) {
    if (!path.starts_with(u'-')) return path;
    return std::u16string(u".") + separator + path;
}

}  // namespace

std::vector<host::ProgramArgument> pandoc_arguments(const std::u16string& work_file,
                                                    const std::u16string& document, bool markdown,
                                                    bool html4, char16_t separator) {
    std::vector<host::ProgramArgument> arguments;
    auto plain = [&](const char16_t* text) { arguments.push_back({text, false}); };
    if (html4 && !markdown) {
        plain(u"-w");
        plain(u"html4");
    }
    plain(u"-s");
    plain(u"--metadata");
    plain(u"title=voxtrim");
    plain(u"-o");
    arguments.push_back({not_an_option(work_file, separator), true});
    plain(u"-f");
    plain(u"docx");
    arguments.push_back({not_an_option(document, separator), true});
    return arguments;
}

int pandoc_seconds_from(const std::u16string& text) {
    if (text.empty() || text.size() > 6) return default_pandoc_seconds;
    int seconds = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return default_pandoc_seconds;
        seconds = seconds * 10 + (c - u'0');
    }
    return seconds > 0 ? seconds : default_pandoc_seconds;
}

}  // namespace intake
