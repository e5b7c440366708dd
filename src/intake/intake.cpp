// What the sources share: the choice of flow, the folder of the working
// files, their clean-up before a run, and the newest file of a folder source.
#include "intake/intake.h"

#include "host/host.h"
#include "intake/scan.h"
#include "rewrite/work_files.h"
#include "util/text.h"

namespace intake {

IntakeOutcome intake(SourceKind kind, const IntakeOptions& options, util::Reporter& report) {
    switch (kind) {
    case SourceKind::html:
        return intake_html(options, report);
    case SourceKind::gdocs:
        return intake_gdocs(options, report);
    case SourceKind::word:
        return intake_word(options, report);
    case SourceKind::doc:
        return intake_doc(options, report);
    case SourceKind::none:
        break;
    }
    return {};
}

rewrite::RewriteOptions rewrite_options_for(const IntakeOptions& options,
                                            const std::u16string& document) {
    rewrite::RewriteOptions rewriting = options.rewrite;
    if (options.before_rewrite) options.before_rewrite(document, rewriting);
    return rewriting;
}

bool names_folder(const std::u16string& source_path) {
    return (!source_path.empty() && host::is_separator(source_path.back())) ||
           host::folder_exists(source_path);
}

SourceFile document_of_source(const std::u16string& source_path, host::FileKind at_path,
                              char16_t separator) {
    const std::u16string folder = folder_of_source(source_path, at_path, separator);
    // A folder, written with its final separator or without it, names no
    // document of its own.
    if (folder.size() >= source_path.size()) return {folder, {}};
    return {folder, source_path.substr(folder.size())};
}

std::u16string folder_of_source(const std::u16string& source_path, host::FileKind at_path,
                                char16_t separator) {
    const std::u16string folder = util::folder_part(source_path);
    // "d:\novel" names the folder novel, not d:\ (folder_part would drop it).
    if (at_path == host::FileKind::folder && folder.size() < source_path.size()) {
        return source_path + separator;
    }
    return folder;
}

std::u16string work_folder(SourceKind kind, const std::u16string& source_path) {
    if (kind == SourceKind::html) return util::folder_part(source_path);
    return folder_of_source(source_path, host::file_kind(source_path), host::separator());
}

std::u16string work_file_of(SourceKind kind, const std::u16string& source_path, bool markdown) {
    const bool converted = kind == SourceKind::word || kind == SourceKind::doc;
    return rewrite::work_file_in(work_folder(kind, source_path), markdown && converted);
}

void clean_up(const std::u16string& file, util::Reporter& report) {
    if (host::delete_file(file)) {
        report.say(u"...clean up - delete " + file);
    } else {
        report.say(u"...could not delete " + file + u"!");
    }
}

void clean_up_before(SourceKind kind, const std::u16string& source_path, util::Reporter& report) {
    const std::u16string folder = work_folder(kind, source_path);
    for (bool markdown : {false, true}) {
        const std::u16string work_file = rewrite::work_file_in(folder, markdown);
        if (!host::file_exists(work_file)) continue;
        // The user may have named a working file as the source itself.
        if (kind == SourceKind::html && host::same_file(work_file, source_path)) continue;
        // The flows replace what stays.
        clean_up(work_file, report);
    }
}

SourceFile newest_in_folder(const ScanRule& rule, const std::u16string& folder, bool anytime,
                            const ScanTiming& timing, util::Reporter& report) {
    // `folder` ends in its separator (work_folder), so the scan takes it as
    // it stands.
    return {util::folder_part(folder), find_newest_file(rule, folder, anytime, report, timing)};
}

}  // namespace intake
