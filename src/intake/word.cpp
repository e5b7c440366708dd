// The word and doc flows: the document (named, or the newest in a folder),
// pandoc, then the HTML or markdown rewrite.
#include "host/host.h"
#include "intake/intake.h"
#include "intake/pandoc.h"
#include "intake/scan.h"
#include "rewrite/work_files.h"
#include "util/text.h"

namespace intake {

namespace {

// pandoc turns the document (`name` in `folder`) into the working file
// beside it, which is then rewritten.
IntakeOutcome convert_and_rewrite(const std::u16string& folder, const std::u16string& name,
                                  const std::u16string& reader, const IntakeOptions& options,
                                  util::Reporter& report) {
    IntakeOutcome outcome;
    const std::u16string document = folder + name;
    outcome.work_file = rewrite::work_file_in(folder, options.markdown);
    const std::u16string work_name(options.markdown ? rewrite::markdown_work_name
                                                    : rewrite::html_work_name);
    report.say(u"...converting " + name + u" to " + work_name + u" using pandoc.exe...");

    // A working file from an earlier run must not pass for pandoc's output;
    // one left read-only, or held by the browser, would also keep pandoc from
    // writing.
    if (!host::free_name(outcome.work_file)) {
        const host::FileRefusal refusal = host::file_refusal();
        report.fail(u"...could not delete the old " + outcome.work_file + u": " + refusal.reason +
                    u"!");
        if (!refusal.advice.empty()) report.say(refusal.advice);
        return outcome;
    }
    // A folder that refuses files (Windows' Controlled folder access, a
    // read-only share) would only show as pandoc's output missing: voxtrim
    // makes the file once itself first, and says why it could not.
    if (const auto refusal = host::probe_file_creation(outcome.work_file)) {
        report.fail(u"...cannot create " + outcome.work_file + u": " + refusal->reason + u"!");
        if (!refusal->advice.empty()) report.say(refusal->advice);
        return outcome;
    }
    const Conversion pandoc = convert_with_pandoc(options, document, reader, outcome.work_file);
    // The system's reason (Smart App Control, AppLocker, a virus scanner, a
    // broken exe) comes first; the line batch files look for follows.
    if (!pandoc.run.started) {
        report.fail(u"...could not start " + options.pandoc_path + u": " + pandoc.run.failure +
                    u"!");
    }
    if (pandoc.expired) {
        report.fail(u"...pandoc did not finish within " + util::decimal(options.pandoc_seconds) +
                    u" seconds!");
        // Whatever pandoc had written so far is no page to read.
        if (!host::delete_file(outcome.work_file) && host::file_exists(outcome.work_file)) {
            report.say(u"...could not delete " + outcome.work_file + u"!");
        }
        return outcome;
    }
    if (!host::file_exists(outcome.work_file)) {
        report.fail(options.markdown ? u"...pandoc could not create voxtrim.txt!"
                                     : u"...pandoc could not create voxtrim.html!");
        return outcome;
    }
    report.say(u"...processing...");
    outcome.document = document;
    const rewrite::RewriteOptions rewriting = rewrite_options_for(options, outcome.document);
    outcome.rewrite = options.markdown
                          ? rewrite::rewrite_markdown(outcome.work_file, rewriting, report)
                          : rewrite::rewrite_html(outcome.work_file, rewriting, report);
    report.say(u"...done");
    return outcome;
}

}  // namespace

Conversion convert_with_pandoc(const IntakeOptions& options, const std::u16string& document,
                               const std::u16string& reader, const std::u16string& target,
                               const std::u16string& run_in) {
    host::TimeLimit limit{options.pandoc_seconds};
    Conversion conversion;
    conversion.run = host::run_program(options.pandoc_path,
                                       pandoc_arguments(target, document, reader, options.markdown,
                                                        options.html4, host::separator()),
                                       run_in, limit);
    conversion.expired = limit.expired;
    return conversion;
}

std::u16string reader_for(SourceKind kind, const std::u16string& document) {
    return kind == SourceKind::word ? std::u16string(u"docx") : pandoc_reader_for(document);
}

IntakeOutcome intake_word(const IntakeOptions& options, util::Reporter& report) {
    const SourceFile document =
        newest_in_folder(word_scan_rule(), work_folder(SourceKind::word, options.source_path),
                         options.anytime, options.scan, report);
    if (document.name.empty()) return {};
    return convert_and_rewrite(document.folder, document.name,
                               reader_for(SourceKind::word, document.name), options, report);
}

std::u16string not_a_document(const std::u16string& path) {
    return u"..." + path + u" is not a document voxtrim can read (docx, odt, rtf, md, epub)!";
}

IntakeOutcome intake_doc(const IntakeOptions& options, util::Reporter& report) {
    SourceFile document = document_of_source(
        options.source_path, host::file_kind(options.source_path), host::separator());
    if (names_folder(options.source_path)) {
        document = newest_in_folder(document_scan_rule(), document.folder, options.anytime,
                                    options.scan, report);
        if (document.name.empty()) return {};
    }
    const std::u16string reader = reader_for(SourceKind::doc, document.name);
    if (reader.empty()) {
        report.fail(not_a_document(document.path()));
        return {};
    }
    return convert_and_rewrite(document.folder, document.name, reader, options, report);
}

}  // namespace intake
