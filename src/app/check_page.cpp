#include "app/check_page.h"

#include "host/host.h"
#include "intake/intake.h"
#include "util/text.h"

namespace app {

namespace {

// A file of the system's temporary folder that does not exist yet.
std::u16string temporary_file(const std::u16string& ending) {
    const std::u16string stem =
        host::temp_folder() + u"voxtrim-check-" + util::decimal(host::monotonic_ms()) + u"-";
    for (int n = 0;; ++n) {
        const std::u16string name = stem + util::decimal(n) + ending;
        if (host::file_kind(name) == host::FileKind::missing) return name;
    }
}

// Reads a file made in the temporary folder, then deletes it.
bool take_temporary(const std::u16string& name, std::string& bytes) {
    const bool read = host::read_whole_file(name, bytes);
    host::delete_file(name);
    return read;
}

FetchedPage problem(const std::u16string& fact, const std::u16string& what_to_do) {
    return {false, {}, fact, what_to_do};
}

// The page of a Google Docs export: the archive's first entry.
FetchedPage page_of_export(const std::u16string& archive) {
    const std::u16string what_to_do =
        u"in Google Docs choose File, Download, \"Web page (.html, zipped)\"";
    const std::u16string unpacked = temporary_file(u".html");
    const intake::UnpackedPage page = intake::unpack_page(archive, unpacked);
    using Stop = intake::UnpackedPage::Stop;
    switch (page.stop) {
    case Stop::none:
        break;
    case Stop::not_opened:
    case Stop::unreadable:
        return problem(
            name_of(archive) + u" cannot be read as a zip archive (" + page.error +
                u"): this zip is not a Google Docs \"Web page (.html, zipped)\" download",
            what_to_do);
    case Stop::not_a_page:
        return problem(name_of(archive) + u" begins with " +
                           (page.entry.empty() ? u"nothing" : page.entry) +
                           u", not with a page: this zip is not a Google Docs \"Web page (.html, "
                           u"zipped)\" download",
                       what_to_do);
    case Stop::too_large:
    case Stop::write_failed:
    case Stop::failed:
        host::delete_file(unpacked);
        return problem(
            u"could not unpack " + page.entry + u" from " + name_of(archive) + u": " + page.error,
            u"download the document again");
    }
    FetchedPage fetched;
    if (!take_temporary(unpacked, fetched.page)) {
        return problem(u"could not read " + page.entry + u" unpacked", u"try again");
    }
    fetched.fetched = true;
    return fetched;
}

// A document converted by pandoc, always to HTML: with -markdown too, the
// document is looked at through the HTML conversion.
FetchedPage page_of_document(const RunSettings& s, const std::u16string& document) {
    const std::u16string pandoc = pandoc_to_use(s);
    if (!host::file_exists(pandoc)) return {};  // said by the pandoc check
    intake::IntakeOptions options = intake_options(s, pandoc, nullptr);
    options.markdown = false;
    const std::u16string converted = temporary_file(u".html");
    const intake::Conversion conversion =
        intake::convert_with_pandoc(options, document, intake::reader_for(s.source_kind, document),
                                    converted, host::temp_folder());
    if (!conversion.run.started || conversion.expired || !host::file_exists(converted)) {
        host::delete_file(converted);
        return problem(
            u"pandoc could not convert " + name_of(document) +
                (conversion.expired ? u" within " + util::decimal(s.pandoc_seconds) + u" s"
                                    : std::u16string()),
            u"open the document in its word processor and save it again");
    }
    FetchedPage fetched;
    if (!take_temporary(converted, fetched.page)) {
        return problem(u"could not read what pandoc made of " + name_of(document), u"try again");
    }
    fetched.fetched = true;
    return fetched;
}

}  // namespace

std::u16string name_of(const std::u16string& path) {
    std::size_t at = path.size();
    while (at > 0 && !host::is_separator(path[at - 1])) --at;
    return path.substr(at);
}

FetchedPage fetch_page(const RunSettings& s, const std::u16string& document) {
    switch (s.source_kind) {
    case SourceKind::html: {
        FetchedPage fetched;
        fetched.fetched = host::read_whole_file(document, fetched.page);
        if (!fetched.fetched) {
            return problem(u"page " + document + u" cannot be read",
                           u"close the program that holds it, then try again");
        }
        return fetched;
    }
    case SourceKind::gdocs:
        return page_of_export(document);
    case SourceKind::word:
    case SourceKind::doc:
        return page_of_document(s, document);
    case SourceKind::none:
        break;
    }
    return {};
}

}  // namespace app
