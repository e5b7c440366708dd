// The gdocs flow: newest archive, its first entry, the HTML rewrite, and the
// archive's clean-up.
#include "host/host.h"
#include "intake/intake.h"
#include "intake/scan.h"
#include "intake/zip_entry.h"
#include "rewrite/work_files.h"
#include "util/text.h"

namespace intake {

namespace {

// A Google Docs page is some tens of megabytes at most; an entry beyond
// this is a zip bomb, or no page.
constexpr std::uint64_t largest_page = std::uint64_t{1} << 30;

bool ends_with_html(const std::u16string& name) {
    return name.ends_with(u".html");  // letter case counts
}

// Unpacks the archive's first entry into the working file. Anything that
// stops it is a failure: the user's archive must never be taken as read
// (and later deleted) when its page did not arrive.
bool unpack_first_entry(const std::u16string& archive_path, const std::u16string& work_file,
                        util::Reporter& report) {
    FirstZipEntry zip(archive_path);
    if (!zip.opened()) {
        report.fail(u"...could not open archive " + archive_path + u": " + zip.error() + u"!");
        return false;
    }
    if (!zip.read_header()) {
        report.fail(u"...could not read archive " + archive_path + u": " + zip.error() + u"!");
        return false;
    }
    if (!ends_with_html(zip.name())) {
        report.fail(u"...first packed file " + zip.name() + u" has the wrong extension!");
        return false;
    }
    report.say(u"...unpack " + zip.name() + u" to " + work_file);
    // A working file left read-only, or held by the browser, could not be
    // replaced; one that cannot be moved away is written over in place.
    if (!host::free_name(work_file)) host::make_plain_file(work_file);
    switch (zip.extract_to(work_file, largest_page)) {
    case FirstZipEntry::Extracted::done:
        return true;
    case FirstZipEntry::Extracted::too_large:
        report.fail(u"..." + zip.name() + u" in " + archive_path + u" is larger than 1 GiB!");
        break;
    case FirstZipEntry::Extracted::write_failed:
        report.fail(u"...could not write " + work_file + u": " + zip.error() + u"!");
        break;
    case FirstZipEntry::Extracted::failed:
        report.fail(u"...could not unpack " + zip.name() + u" from " + archive_path + u": " +
                    zip.error() + u"!");
        break;
    }
    return false;
}

}  // namespace

IntakeOutcome intake_gdocs(const IntakeOptions& options, util::Reporter& report) {
    IntakeOutcome outcome;
    const SourceFile archive =
        newest_in_folder(gdocs_scan_rule(), work_folder(SourceKind::gdocs, options.source_path),
                         options.anytime, options.scan, report);
    if (archive.name.empty()) return outcome;
    const std::u16string archive_path = archive.path();
    outcome.work_file = rewrite::work_file_in(archive.folder, false);
    report.say(u"...found " + archive.name);
    if (!unpack_first_entry(archive_path, outcome.work_file, report)) return outcome;

    report.say(u"...processing...");
    outcome.document = archive_path;
    outcome.rewrite = rewrite::rewrite_html(outcome.work_file,
                                            rewrite_options_for(options, archive_path), report);
    report.say(u"...done");

    if (!report.failed() && outcome.rewrite.text_kept && options.cleanup) {
        // The page is out and rewritten: an archive that stays is no failure.
        if (host::delete_file(archive_path)) {
            report.say(u"...clean up - delete " + archive_path);
        } else {
            report.say(u"...could not delete " + archive_path + u"!");
        }
    }
    return outcome;
}

}  // namespace intake
