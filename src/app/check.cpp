#include "app/check.h"

#include <optional>

#include "app/check_document.h"
#include "app/check_failure.h"
#include "app/check_page.h"
#include "app/help.h"
#include "app/hints.h"
#include "app/program_places.h"
#include "app/reading_memory.h"
#include "host/host.h"
#include "intake/pandoc.h"
#include "intake/scan.h"
#include "rewrite/rewrite.h"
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

MarkOfTheWebFact mark_of_the_web_fact(const std::vector<std::u16string>& marked,
                                      const std::u16string& program_name,
                                      const std::u16string& folder) {
    if (marked.empty()) {
        return {program_name + u" and the batch files beside it carry no mark of the web", {}};
    }
    std::u16string names;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (i > 0) names += i + 1 == marked.size() ? u" and " : u", ";
        names += marked[i];
    }
    return {names + (marked.size() == 1 ? u" carries" : u" carry") +
                u" the mark of the web (downloaded): Windows warns each time the keypad starts a "
                u"batch file",
            u"unblock the whole folder: in PowerShell, in " + folder +
                u", type Get-ChildItem -Recurse | Unblock-File (or right-click each file, "
                u"Properties, tick Unblock, OK)"};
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

std::vector<std::u16string> wrap_line(const std::u16string& line, int columns) {
    constexpr int fewest = 30;
    const std::u16string indent = u"    ";
    if (columns < fewest || line.size() < static_cast<std::size_t>(columns)) return {line};
    const std::size_t room = static_cast<std::size_t>(columns) - 1;
    std::vector<std::u16string> lines;
    std::u16string rest = line;
    while (true) {
        const std::u16string lead = lines.empty() ? u"" : indent;
        if (lead.size() + rest.size() <= room) {
            lines.push_back(lead + rest);
            break;
        }
        const std::size_t fits = room - lead.size();
        std::size_t cut = rest.rfind(u' ', fits);
        if (cut == std::u16string::npos || cut == 0) {
            // A word longer than the line: it stays whole.
            cut = rest.find(u' ', fits);
            if (cut == std::u16string::npos) {
                lines.push_back(lead + rest);
                break;
            }
        }
        lines.push_back(lead + rest.substr(0, cut));
        const std::size_t next = rest.find_first_not_of(u' ', cut);
        if (next == std::u16string::npos) break;
        rest.erase(0, next);
    }
    return lines;
}

std::u16string first_line(const std::string& answer) {
    std::string line = answer.substr(0, answer.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return util::from_utf8(line);
}

namespace {

// Says the facts, each cut to the console's width, and counts what is
// wrong.
class Facts {
public:
    explicit Facts(util::Reporter& report) : report_(report), columns_(host::console_columns()) {}
    void good(const std::u16string& fact) { say(u"...check: " + fact); }
    void wrong(const std::u16string& fact, const std::u16string& what_to_do) {
        say(u"...check: " + fact + u" - " + what_to_do);
        ++problems_;
    }
    // Worth knowing, though the run may work.
    void note(const std::u16string& fact, const std::u16string& what_to_do) {
        say(u"...check: " + fact + u" - " + what_to_do);
    }
    void note(const std::u16string& fact) { say(u"...check: " + fact); }
    // What the batch file's line did to a path or the trigger, after its
    // fact.
    void typed(const CheckFact& fact) {
        if (fact.problem) {
            wrong(fact.fact, fact.what_to_do);
        } else {
            note(fact.fact, fact.what_to_do);
        }
    }
    void typed_path(const std::u16string& path) {
        for (const CheckFact& fact : typed_path_facts(path, host::windows_platform())) typed(fact);
    }
    // A line of its own, under the fact before.
    void say(const std::u16string& line) {
        for (const std::u16string& part : wrap_line(line, columns_)) report_.say(part);
    }
    // What the person most likely meant, after the fact it explains.
    void hints(const std::u16string& option, const std::u16string& value) {
        for (const std::u16string& hint : value_hints(option, value)) say(hint);
    }
    int problems() const { return problems_; }

private:
    util::Reporter& report_;
    int columns_;
    int problems_ = 0;
};

std::u16string option_of(SourceKind kind) { return u"-" + source_option(kind); }

// The newest file's path, when the folder holds one.
std::u16string check_scan(const RunSettings& s, const std::u16string& folder, Facts& facts) {
    const bool gdocs = s.source_kind == SourceKind::gdocs;
    const bool doc = s.source_kind == SourceKind::doc;
    const std::u16string kind = gdocs ? u".zip" : doc ? u"document" : u".docx";
    const intake::ScanState scan = intake::scan_once(scan_rule_of(s.source_kind), folder);
    switch (intake::scan_verdict(scan, s.anytime)) {
    case intake::ScanVerdict::found:
    case intake::ScanVerdict::too_old: {
        const CheckFact fact =
            newest_file_fact(s.source_kind, scan, host::clock_seconds(), s.anytime);
        if (!fact.problem) {
            facts.good(fact.fact);
            return folder + scan.newest_name;
        }
        facts.wrong(fact.fact, fact.what_to_do);
        if (gdocs) {
            const std::optional<CheckFact> no_export =
                no_export_fact(scan.newest_name, intake::look_at_export(folder + scan.newest_name));
            if (no_export) facts.note(no_export->fact, no_export->what_to_do);
        }
        return folder + scan.newest_name;
    }
    case intake::ScanVerdict::no_file:
        facts.wrong(
            u"no " + (doc ? u".docx, .odt, .rtf, .md or .epub" : kind) + u" file in " + folder,
            gdocs ? u"download the document as \"Web page (.html, zipped)\" into this folder"
            : doc ? u"save the document into this folder"
                  : u"save the document as a .docx file into this folder");
        if (const std::optional<CheckFact> empty =
                empty_file_fact(scan, folder, scan_rule_of(s.source_kind)))
            facts.note(empty->fact);
        break;
    case intake::ScanVerdict::still_downloading:
        facts.wrong(scan.downloading + u" is still being downloaded",
                    u"wait until the browser has finished, then try again");
        break;
    }
    return {};
}

// The document a run would take, when there is one to look inside.
std::u16string check_source(const RunSettings& s, Facts& facts) {
    const bool doc_file = s.source_kind == SourceKind::doc && !intake::names_folder(s.source_path);
    if (doc_file) {
        std::u16string taken;
        if (!host::file_exists(s.source_path)) {
            facts.wrong(u"document " + s.source_path + u" not found",
                        u"give the document's full path after -doc, or its folder with the final " +
                            std::u16string(1, host::separator()));
            facts.hints(u"doc", s.source_path);
        } else if (intake::pandoc_reader_for(s.source_path).empty()) {
            facts.wrong(u"document " + s.source_path + u" is not of a kind voxtrim can read",
                        u"name a .docx, .odt, .rtf, .md or .epub file");
        } else {
            facts.good(u"document " + s.source_path + u" found, taken whatever its age");
            taken = s.source_path;
        }
        facts.typed_path(s.source_path);
        return taken;
    }
    if (s.source_kind == SourceKind::html) {
        const bool found = host::file_exists(s.source_path);
        if (found) {
            facts.good(u"page " + s.source_path + u" found");
        } else {
            facts.wrong(u"page " + s.source_path + u" not found",
                        u"give the page's full path after -html");
            facts.hints(u"html", s.source_path);
        }
        facts.typed_path(s.source_path);
        return found ? s.source_path : std::u16string();
    }
    const bool defaults = s.source_kind == SourceKind::none;
    const std::u16string folder =
        defaults ? host::downloads_folder() : intake::work_folder(s.source_kind, s.source_path);
    if (!host::folder_exists(folder)) {
        // A name without a folder part ("~Downloads~") stands for no folder.
        facts.wrong(u"folder " + (folder.empty() ? s.source_path : folder) + u" not found",
                    defaults ? u"make sure the browser downloads into this folder"
                             : u"give the folder, with its final " +
                                   std::u16string(1, host::separator()) + u", after " +
                                   option_of(s.source_kind));
        if (!defaults) facts.hints(source_option(s.source_kind), s.source_path);
        if (!defaults) facts.typed_path(s.source_path);
        return {};
    }
    facts.good(u"folder " + folder + u" found");
    if (!defaults) facts.typed_path(s.source_path);
    return defaults ? std::u16string() : check_scan(s, folder, facts);
}

// What a run would read in the document: its markers or trigger and how
// much lies between them.
void check_document(const RunSettings& s, const std::u16string& document, Facts& facts) {
    if (s.source_kind == SourceKind::none) return;
    const FetchedPage fetched = fetch_page(s, document);
    if (!fetched.fetched) {
        if (!fetched.problem.empty()) facts.wrong(fetched.problem, fetched.what_to_do);
        return;
    }
    const rewrite::RewriteOptions options = rewrite_options(s, nullptr);
    const bool converted = s.source_kind == SourceKind::word || s.source_kind == SourceKind::doc;
    const PageReport said =
        report_page(look_inside_page(fetched.page, options, converted), options);
    for (const std::u16string& fact : said.facts) facts.good(fact);
    for (const std::u16string& note : said.notes) facts.note(note);
    if (!said.problem.empty()) facts.wrong(said.problem, said.what_to_do);
    if (!said.why_unread.empty()) facts.note(said.why_unread);
}

// The document a run would take: the page or document named, or the newest
// of the folder; empty when there is none.
std::u16string document_to_take(const RunSettings& s) {
    if (s.source_kind == SourceKind::html ||
        (s.source_kind == SourceKind::doc && !intake::names_folder(s.source_path)))
        return host::file_exists(s.source_path) ? s.source_path : std::u16string();
    const std::u16string folder = intake::work_folder(s.source_kind, s.source_path);
    const intake::ScanState scan = intake::scan_once(scan_rule_of(s.source_kind), folder);
    return scan.newest_name.empty() ? std::u16string() : folder + scan.newest_name;
}

// Whether voxtrim may write `file`, asked by making it and taking it away
// again (nothing a run needs is changed): a folder that refuses (Windows'
// Controlled folder access guards Documents) is said with the system's
// reason and the way out.
bool check_may_write(const std::u16string& file, const std::u16string& what, Facts& facts) {
    const std::optional<host::FileRefusal> refusal = host::probe_file_creation(file);
    if (!refusal) return true;
    std::u16string advice = refusal->advice;
    if (advice.starts_with(u"...")) advice.erase(0, 3);
    facts.wrong(u"voxtrim may not write " + file + u" (" + refusal->reason + u")",
                advice.empty() ? what : advice);
    return false;
}

// The working file's place, where the source's folder is there.
void check_work_file(const RunSettings& s, Facts& facts) {
    if (s.source_kind == SourceKind::none) return;
    if (!host::folder_exists(intake::work_folder(s.source_kind, s.source_path))) return;
    check_may_write(intake::work_file_of(s.source_kind, s.source_path, s.markdown),
                    u"let voxtrim write in this folder, or keep the document in another", facts);
}

// -changed: what is remembered of the document the run would take.
void check_memory(const RunSettings& s, Facts& facts) {
    const std::u16string folder = memory_folder(system_memory_place());
    if (folder.empty()) {
        facts.wrong(u"-changed has no place to keep its memory",
                    host::windows_platform() ? u"LOCALAPPDATA is not set: set it"
                                             : u"neither HOME nor XDG_STATE_HOME is set: set HOME");
        return;
    }
    // Where the memory goes must take a file, as the run's will; a folder
    // not made yet is asked of the one the run would make it in, so that
    // nothing is left behind.
    std::u16string place = folder;
    while (!place.empty() && !host::folder_exists(place)) {
        place = util::folder_part(std::u16string_view(place).substr(0, place.size() - 1));
    }
    if (!place.empty() &&
        !check_may_write(place + u"voxtrim-check.probe",
                         u"a run would read the whole section each time", facts)) {
        return;
    }
    const std::u16string document = document_to_take(s);
    if (document.empty()) return;
    const std::u16string identity = platform_identity(s.source_kind, document);
    const std::u16string name = document_identity(s.source_kind, document);
    facts.note(u"-changed: the memory of " + name + u" is " + folder + memory_file_name(identity),
               u"-forget clears it");
    if (recall(folder, identity).damaged) {
        facts.note(u"-changed: the memory of " + name + u" cannot be read",
                   u"its next run reads the whole section, and remembers it afresh");
        return;
    }
    ReadingMemory memory(s.source_kind, true, folder);
    rewrite::RewriteOptions options;
    util::Silent silent;
    memory.before_rewrite(document, options, silent);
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
        const std::u16string fact = s.pandoc_given
                                        ? u"pandoc not found at " + pandoc
                                        : u"pandoc not found at " + pandoc +
                                              u", nor where its installer puts it, nor on PATH";
        const std::u16string what_to_do = s.pandoc_given
                                              ? u"correct the path after -pandoc"
                                              : u"install pandoc, or name it with -pandoc <path>";
        if (s.source_kind == SourceKind::none) {
            // Google Docs needs no pandoc.
            facts.note(fact,
                       u"needed only for Word, LibreOffice, RTF, Markdown or EPUB: " + what_to_do);
        } else {
            facts.wrong(fact, what_to_do);
        }
        if (s.pandoc_given) {
            facts.hints(u"pandoc", s.pandoc_path);
            facts.typed_path(s.pandoc_path);
        } else {
            facts.say(pandoc_places_line());
        }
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
        if (s.pandoc_given) facts.typed_path(s.pandoc_path);
        return;
    }
    facts.good(u"pandoc " + pandoc + u" found: " + line + u" (time limit " + seconds + u" s)");
    if (s.pandoc_given) facts.typed_path(s.pandoc_path);
}

void check_browser(const RunSettings& s, Facts& facts) {
    const std::u16string edge = edge_to_use(s);
    if (host::file_exists(edge)) {
        facts.good(u"browser " + edge + u" found");
    } else if (s.edge_given) {
        facts.wrong(u"browser not found at " + edge, u"correct the path after -edge");
        facts.hints(u"edge", s.edge_path);
    } else {
        facts.wrong(u"browser not found at " + edge + u", nor where it is registered or installed",
                    u"install Microsoft Edge, or name the browser with -edge <path+file>");
    }
    if (s.edge_given) facts.typed_path(s.edge_path);
}

void check_lexicon(const RunSettings& s, Facts& facts) {
    util::LineLog said;
    const auto lexicon = rewrite::load_lexicon(s.lexicon_path, said);
    if (lexicon) {
        facts.good(u"lexicon " + s.lexicon_path + u" read: " +
                   util::decimal(static_cast<std::int64_t>(rewrite::rule_count(*lexicon))) +
                   (rewrite::rule_count(*lexicon) == 1 ? u" rule" : u" rules"));
        facts.typed_path(s.lexicon_path);
        return;
    }
    // The run's own message, as a fact.
    std::u16string message = said.lines.empty() ? u"lexicon " + s.lexicon_path : said.lines.back();
    if (message.starts_with(u"...")) message.erase(0, 3);
    if (message.ends_with(u"!")) message.pop_back();
    facts.wrong(message,
                u"correct the file or the path after -lexicon (one rule a line: written = spoken)");
    facts.typed_path(s.lexicon_path);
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

// The program, named as the system has it, and the batch files beside it
// and in examples\: those a writer starts.
void check_mark_of_the_web(Facts& facts) {
    const std::u16string program = host::program_path();
    const std::u16string program_name = name_of(program);
    const std::u16string folder = host::program_folder();
    std::vector<std::u16string> marked;
    if (carries_mark_of_the_web(host::zone_identifier(program))) marked.push_back(program_name);
    for (const std::u16string sub : {u"", u"examples\\"}) {
        std::vector<host::FolderEntry> entries;
        if (!host::list_folder(folder + sub, u"*.bat", entries)) continue;
        for (const host::FolderEntry& entry : entries) {
            if (!entry.is_folder &&
                carries_mark_of_the_web(host::zone_identifier(folder + sub + entry.name))) {
                marked.push_back(sub + entry.name);
            }
        }
    }
    const MarkOfTheWebFact said = mark_of_the_web_fact(marked, program_name, folder);
    if (said.what_to_do.empty()) {
        facts.good(said.fact);
    } else {
        facts.note(said.fact, said.what_to_do);
    }
}

void check_windows(Facts& facts) {
    check_mark_of_the_web(facts);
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
    const std::u16string document = check_source(s, facts);
    check_work_file(s, facts);
    if (defaults || s.source_kind == SourceKind::word || s.source_kind == SourceKind::doc) {
        check_pandoc(s, facts);
    }
    if (!s.trigger.empty()) {
        // As the batch file's line delivered it: cmd may have changed it.
        facts.note(u"-trigger as received: \"" + s.trigger + u"\"");
        if (const std::optional<CheckFact> misread = typed_trigger_fact(s.trigger))
            facts.typed(*misread);
    }
    if (!document.empty()) check_document(s, document, facts);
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
