#include "app/check.h"

#include "app/help.h"
#include "app/reading_memory.h"
#include "host/host.h"
#include "intake/pandoc.h"
#include "intake/scan.h"
#include "rewrite/lexicon.h"
#include "util/text.h"

namespace app {

bool carries_mark_of_the_web(const std::u16string& zone_identifier) {
    const std::u16string key = u"ZoneId=";
    for (std::size_t at = zone_identifier.find(key); at != std::u16string::npos;
         at = zone_identifier.find(key, at + 1)) {
        // The key starts a line of its own.
        if (at > 0 && zone_identifier[at - 1] != u'\n') continue;
        const std::size_t digit = at + key.size();
        if (digit < zone_identifier.size()) {
            const char16_t zone = zone_identifier[digit];
            return zone == u'3' || zone == u'4';
        }
    }
    return false;
}

SmartAppControl smart_app_control_of(int state) {
    if (state == 1) return SmartAppControl::on;
    if (state == 2) return SmartAppControl::evaluation;
    return SmartAppControl::off;
}

std::u16string age_text(std::int64_t seconds) {
    if (seconds < 0) return u"in the future";
    if (seconds < 120) return util::decimal(seconds) + u" s";
    if (seconds < 2 * 3600) return util::decimal(seconds / 60) + u" min";
    if (seconds < 2 * 86400) return util::decimal(seconds / 3600) + u" h";
    return util::decimal(seconds / 86400) + u" days";
}

std::u16string first_line(const std::string& answer) {
    std::string line = answer.substr(0, answer.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return util::from_utf8(line);
}

namespace {

// Says the facts and counts what is wrong.
class Facts {
public:
    explicit Facts(util::Reporter& report) : report_(report) {}
    void good(const std::u16string& fact) { report_.say(u"...check: " + fact); }
    void wrong(const std::u16string& fact, const std::u16string& what_to_do) {
        report_.say(u"...check: " + fact + u" - " + what_to_do);
        ++problems_;
    }
    // Worth knowing, though the run may work.
    void note(const std::u16string& fact, const std::u16string& what_to_do) {
        report_.say(u"...check: " + fact + u" - " + what_to_do);
    }
    int problems() const { return problems_; }

private:
    util::Reporter& report_;
    int problems_ = 0;
};

std::u16string option_of(SourceKind kind) {
    switch (kind) {
    case SourceKind::html:
        return u"-html";
    case SourceKind::gdocs:
        return u"-gdocs";
    case SourceKind::word:
        return u"-word";
    case SourceKind::doc:
        return u"-doc";
    case SourceKind::none:
        break;
    }
    return {};
}

void check_scan(const RunSettings& s, const std::u16string& folder, Facts& facts) {
    const bool gdocs = s.source_kind == SourceKind::gdocs;
    const bool doc = s.source_kind == SourceKind::doc;
    const intake::ScanRule rule = gdocs ? intake::gdocs_scan_rule()
                                  : doc ? intake::document_scan_rule()
                                        : intake::word_scan_rule();
    const std::u16string kind = gdocs ? u".zip" : doc ? u"document" : u".docx";
    const intake::ScanState scan = intake::scan_once(rule, folder);
    const std::int64_t now = host::clock_seconds();
    switch (intake::scan_verdict(scan, s.anytime)) {
    case intake::ScanVerdict::found:
    case intake::ScanVerdict::too_old: {
        const std::u16string fact =
            u"newest " + kind + u" file " + scan.newest_name + u", saved " +
            util::format_date(u"%dd/%mm/%yy %hh:%ii:%ss", scan.newest_date) + u", " +
            age_text(now - scan.newest_date) + u" ago";
        if (s.anytime) {
            facts.good(fact + u", taken whatever its age (-anytime)");
        } else if (scan.newest_date >= scan.threshold) {
            facts.good(fact + u", fresh enough");
        } else {
            facts.wrong(fact + u", too old (a run takes only a file of the last 20 seconds)",
                        gdocs ? u"start voxtrim right after the download, or add -anytime"
                              : u"start voxtrim right after saving, or add -anytime");
        }
        break;
    }
    case intake::ScanVerdict::no_file:
        facts.wrong(
            u"no " + (doc ? u".docx, .odt, .rtf, .md or .epub" : kind) + u" file in " + folder,
            gdocs ? u"download the document as \"Web page (.html, zipped)\" into this folder"
            : doc ? u"save the document into this folder"
                  : u"save the document as a .docx file into this folder");
        break;
    case intake::ScanVerdict::still_downloading:
        facts.wrong(scan.downloading + u" is still being downloaded",
                    u"wait until the browser has finished, then try again");
        break;
    }
}

void check_source(const RunSettings& s, Facts& facts) {
    const bool doc_file = s.source_kind == SourceKind::doc && !intake::names_folder(s.source_path);
    if (doc_file) {
        if (!host::file_exists(s.source_path)) {
            facts.wrong(u"document " + s.source_path + u" not found",
                        u"give the document's full path after -doc, or its folder with the final " +
                            std::u16string(1, host::separator()));
        } else if (intake::pandoc_reader_for(s.source_path).empty()) {
            facts.wrong(u"document " + s.source_path + u" is not of a kind voxtrim can read",
                        u"name a .docx, .odt, .rtf, .md or .epub file");
        } else {
            facts.good(u"document " + s.source_path + u" found, taken whatever its age");
        }
        return;
    }
    if (s.source_kind == SourceKind::html) {
        if (host::file_exists(s.source_path)) {
            facts.good(u"page " + s.source_path + u" found");
        } else {
            facts.wrong(u"page " + s.source_path + u" not found",
                        u"give the page's full path after -html");
        }
        return;
    }
    const bool defaults = s.source_kind == SourceKind::none;
    const std::u16string folder =
        defaults ? host::downloads_folder() : intake::work_folder(s.source_kind, s.source_path);
    if (!host::folder_exists(folder)) {
        facts.wrong(u"folder " + folder + u" not found",
                    defaults ? u"make sure the browser downloads into this folder"
                             : u"give the folder, with its final " +
                                   std::u16string(1, host::separator()) + u", after " +
                                   option_of(s.source_kind));
        return;
    }
    facts.good(u"folder " + folder + u" found");
    if (!defaults) check_scan(s, folder, facts);
}

// The document a run would take: the page or document named, or the newest
// of the folder; empty when there is none.
std::u16string document_to_take(const RunSettings& s) {
    if (s.source_kind == SourceKind::html ||
        (s.source_kind == SourceKind::doc && !intake::names_folder(s.source_path)))
        return host::file_exists(s.source_path) ? s.source_path : std::u16string();
    const std::u16string folder = intake::work_folder(s.source_kind, s.source_path);
    const intake::ScanRule rule = s.source_kind == SourceKind::gdocs ? intake::gdocs_scan_rule()
                                  : s.source_kind == SourceKind::doc ? intake::document_scan_rule()
                                                                     : intake::word_scan_rule();
    const intake::ScanState scan = intake::scan_once(rule, folder);
    return scan.newest_name.empty() ? std::u16string() : folder + scan.newest_name;
}

// -changed: what is remembered of the document the run would take.
void check_memory(const RunSettings& s, Facts& facts) {
    const std::u16string document = document_to_take(s);
    if (document.empty()) return;
    const std::u16string folder = memory_folder(system_memory_place());
    ReadingMemory memory(s.source_kind, true, folder);
    rewrite::RewriteOptions options;
    util::Silent silent;
    memory.before_rewrite(document, options, silent);
    const std::u16string name = document_identity(s.source_kind, document);
    if (!options.changed_since) {
        facts.note(u"-changed: nothing remembered of " + name + u" in " + folder,
                   u"its first run reads the whole section");
        return;
    }
    facts.good(u"-changed: the last reading of " + name + u", on " +
               util::format_date(u"%dd/%mm/%yy %hh:%ii:%ss", options.changed_since->when) +
               u", had " +
               util::decimal(static_cast<std::int64_t>(options.changed_since->paragraphs.size())) +
               u" paragraphs");
}

void check_pandoc(const RunSettings& s, Facts& facts) {
    const std::u16string pandoc = pandoc_to_use(s);
    if (!host::file_exists(pandoc)) {
        facts.wrong(s.pandoc_given ? u"pandoc not found at " + pandoc
                                   : u"pandoc not found at " + pandoc +
                                         u", nor where its installer puts it, nor on PATH",
                    s.pandoc_given ? u"correct the path after -pandoc"
                                   : u"install pandoc, or name it with -pandoc <path>");
        return;
    }
    host::TimeLimit limit{s.pandoc_seconds};
    std::string answer;
    const host::ProgramRun run = host::ask_program(pandoc, {{u"--version", false}}, limit, answer);
    const std::u16string line = first_line(answer);
    const std::u16string seconds = util::decimal(s.pandoc_seconds);
    if (!run.started || limit.expired || line.empty()) {
        const std::u16string why = !run.started    ? u"it does not start: " + run.failure
                                   : limit.expired ? u"it took longer than " + seconds + u" s"
                                                   : u"it gave no version";
        facts.wrong(u"pandoc " + pandoc + u" found, but " + why,
                    u"install pandoc again, or name another with -pandoc <path>");
        return;
    }
    facts.good(u"pandoc " + pandoc + u" found: " + line + u" (time limit " + seconds + u" s)");
}

void check_browser(const RunSettings& s, Facts& facts) {
    const std::u16string edge = edge_to_use(s);
    if (host::file_exists(edge)) {
        facts.good(u"browser " + edge + u" found");
    } else if (s.edge_given) {
        facts.wrong(u"browser not found at " + edge, u"correct the path after -edge");
    } else {
        facts.wrong(u"browser not found at " + edge + u", nor where it is registered or installed",
                    u"install Microsoft Edge, or name the browser with -edge <path+file>");
    }
}

void check_lexicon(const RunSettings& s, Facts& facts) {
    util::LineLog said;
    const auto lexicon = rewrite::load_lexicon(s.lexicon_path, said);
    if (lexicon) {
        facts.good(u"lexicon " + s.lexicon_path + u" read: " +
                   util::decimal(static_cast<std::int64_t>(lexicon->size())) + u" rules");
        return;
    }
    // The run's own message, as a fact.
    std::u16string message = said.lines.empty() ? u"lexicon " + s.lexicon_path : said.lines.back();
    if (message.starts_with(u"...")) message.erase(0, 3);
    if (message.ends_with(u"!")) message.pop_back();
    facts.wrong(message,
                u"correct the file or the path after -lexicon (one rule a line: written = spoken)");
}

void check_console(const RunSettings& s, Facts& facts) {
    if (closing_wait_possible(host::standard_input())) {
        facts.good(s.nowait ? u"no closing wait (-nowait)"
                            : u"a failed run waits for Enter before it closes");
        return;
    }
    facts.note(u"no closing wait: this console is hidden or has no input",
               u"a failed run shows only its exit code; run the batch file by double-click to read "
               u"its messages");
}

void check_windows(Facts& facts) {
    const std::u16string program = host::program_folder() + u"voxtrim.exe";
    if (carries_mark_of_the_web(host::zone_identifier(program))) {
        facts.note(u"voxtrim.exe carries the mark of the web (downloaded)",
                   u"right-click voxtrim.exe, Properties, tick Unblock, OK (or in PowerShell: "
                   u"Unblock-File voxtrim.exe)");
    } else {
        facts.good(u"voxtrim.exe carries no mark of the web");
    }
    switch (smart_app_control_of(host::smart_app_control_state())) {
    case SmartAppControl::on:
        facts.note(u"Smart App Control is on: it blocks programs that are not signed",
                   u"if Windows blocks voxtrim.exe or pandoc, see Windows Security, App & browser "
                   u"control, Smart App Control");
        break;
    case SmartAppControl::evaluation:
        facts.note(
            u"Smart App Control is in evaluation: Windows may turn it on and then block "
            u"programs that are not signed",
            u"see Windows Security, App & browser control, Smart App Control");
        break;
    case SmartAppControl::off:
        facts.good(u"Smart App Control is off");
        break;
    }
}

}  // namespace

int check_run(const RunSettings& s, util::Reporter& report) {
    report.say(version_line());
    Facts facts(report);
    const bool defaults = s.source_kind == SourceKind::none;
    check_source(s, facts);
    if (defaults || s.source_kind == SourceKind::word || s.source_kind == SourceKind::doc) {
        check_pandoc(s, facts);
    }
    if (defaults || s.use_edge) check_browser(s, facts);
    if (s.read_aloud && !s.use_edge)
        facts.wrong(u"-readaloud without -edge", u"add -edge ~default~");
    if (s.use_lexicon) check_lexicon(s, facts);
    if (s.changed && !defaults) check_memory(s, facts);
    check_console(s, facts);
    if (host::windows_platform()) check_windows(facts);
    if (facts.problems() == 0) {
        report.say(u"...check: everything this command line needs was found");
        return 0;
    }
    report.say(u"...check: " + util::decimal(facts.problems()) +
               (facts.problems() == 1 ? u" problem" : u" problems") + u", see above");
    return 1;
}

}  // namespace app
