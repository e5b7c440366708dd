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

bool ends_with_html(const std::u16string& name) {
    return name.ends_with(u".html");  // letter case counts
}

// Opens the archive and reads its first header; Stop::none when the entry
// is a page. A folder's name ends in "/", even where the archive left it
// out, so no folder passes for a page.
UnpackedPage first_entry(FirstZipEntry& zip) {
    UnpackedPage page;
    if (!zip.opened()) {
        page.stop = UnpackedPage::Stop::not_opened;
    } else if (!zip.read_header()) {
        page.stop = UnpackedPage::Stop::unreadable;
    } else {
        page.entry = zip.name();
        if (!ends_with_html(zip.name()) || zip.is_folder())
            page.stop = UnpackedPage::Stop::not_a_page;
    }
    if (page.stop != UnpackedPage::Stop::none) page.error = zip.error();
    return page;
}

// Unpacks the archive's first entry into the working file. Anything that
// stops it is a failure: the user's archive must never be taken as read
// (and later deleted) when its page did not arrive.
bool unpack_first_entry(const std::u16string& archive_path, const std::u16string& work_file,
                        util::Reporter& report) {
    // Asked before the unpacking: where the working file cannot be made,
    // the system still says why.
    std::optional<host::FileRefusal> refusal;
    const UnpackedPage page =
        unpack_page(archive_path, work_file, [&](const std::u16string& entry) {
            report.say(u"...unpack " + entry + u" to " + work_file);
            // A working file left read-only, or held by the browser, could
            // not be replaced; one that cannot be moved away is written
            // over in place.
            if (!host::free_name(work_file)) host::make_plain_file(work_file);
            refusal = host::probe_file_creation(work_file);
        });
    switch (page.stop) {
    case UnpackedPage::Stop::none:
        return true;
    case UnpackedPage::Stop::not_opened:
        report.fail(u"...could not open archive " + archive_path + u": " + page.error + u"!");
        break;
    case UnpackedPage::Stop::unreadable:
        report.fail(u"...could not read archive " + archive_path + u": " + page.error + u"!");
        break;
    case UnpackedPage::Stop::not_a_page:
        report.fail(u"...first packed file " + page.entry + u" has the wrong extension!");
        break;
    case UnpackedPage::Stop::too_large:
        report.fail(u"..." + page.entry + u" in " + archive_path + u" is larger than 1 GiB!");
        break;
    case UnpackedPage::Stop::write_failed:
        report.fail(u"...could not write " + work_file + u": " + page.error + u"!");
        break;
    case UnpackedPage::Stop::failed:
        report.fail(u"...could not unpack " + page.entry + u" from " + archive_path + u": " +
                    page.error + (refusal ? u": " + refusal->reason : u"") + u"!");
        if (refusal && !refusal->advice.empty()) report.say(refusal->advice);
        break;
    }
    return false;
}

}  // namespace

UnpackedPage look_at_export(const std::u16string& archive) {
    FirstZipEntry zip(archive);
    return first_entry(zip);
}

UnpackedPage unpack_page(const std::u16string& archive, const std::u16string& target,
                         const std::function<void(const std::u16string& entry)>& before_writing) {
    FirstZipEntry zip(archive);
    UnpackedPage page = first_entry(zip);
    if (page.stop != UnpackedPage::Stop::none) return page;
    if (before_writing) before_writing(page.entry);
    switch (zip.extract_to(target, largest_page)) {
    case FirstZipEntry::Extracted::done:
        return page;
    case FirstZipEntry::Extracted::too_large:
        page.stop = UnpackedPage::Stop::too_large;
        break;
    case FirstZipEntry::Extracted::write_failed:
        page.stop = UnpackedPage::Stop::write_failed;
        break;
    case FirstZipEntry::Extracted::failed:
        page.stop = UnpackedPage::Stop::failed;
        break;
    }
    page.error = zip.error();
    return page;
}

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
        // The page is out and rewritten.
        clean_up(archive_path, report);
    }
    return outcome;
}

}  // namespace intake
