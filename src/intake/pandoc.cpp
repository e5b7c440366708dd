#include "intake/pandoc.h"

namespace intake {

namespace {

std::u16string not_an_option(const std::u16string& path, char16_t separator) {
    if (!path.starts_with(u'-')) return path;
    return std::u16string(u".") + separator + path;
}

}  // namespace

std::vector<host::ProgramArgument> pandoc_arguments(const std::u16string& work_file,
                                                    const std::u16string& document,
                                                    const std::u16string& reader, bool markdown,
                                                    bool html4, char16_t separator) {
    std::vector<host::ProgramArgument> arguments;
    auto plain = [&](const char16_t* text) { arguments.push_back({text, false}); };
    if (markdown) {
        plain(u"-w");
        plain(markdown_writer);
        plain(u"--wrap=none");
    } else if (html4) {
        plain(u"-w");
        plain(u"html4");
    }
    plain(u"-s");
    plain(u"--metadata");
    plain(u"title=voxtrim");
    plain(u"-o");
    arguments.push_back({not_an_option(work_file, separator), true});
    plain(u"-f");
    arguments.push_back({reader, false});
    arguments.push_back({not_an_option(document, separator), true});
    return arguments;
}

std::u16string pandoc_reader_for(const std::u16string& name) {
    const std::size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string::npos) return {};
    std::u16string ending = name.substr(dot + 1);
    for (char16_t& c : ending) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    if (ending == u"md" || ending == u"markdown") return u"markdown";
    for (const char16_t* kind : {u"docx", u"odt", u"rtf", u"epub"}) {
        if (ending == kind) return kind;
    }
    return {};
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
