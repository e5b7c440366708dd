/*
 * Explains a failed run, or what would make one fail, as facts with advice that -check and the run
 * can share. For a folder source the folder is scanned again and the verdict decides between a
 * file too old, an archive that is no export, and an empty file. For a document that gave no text,
 * the page is fetched again and looked into. The last part works on typed text alone: it
 * recognises UTF-8 read in an old code page by decoding it backwards through tables, and paths
 * that depend on the current folder.
 */
#include "app/check_failure.h"

#include <array>
#include <string_view>

#include "app/check.h"
#include "app/check_document.h"
#include "app/check_page.h"
#include "host/host.h"
#include "util/text.h"

namespace app {

// Any kind but gdocs and doc gets the Word rule, so the callers here test folder_source first.
intake::ScanRule scan_rule_of(SourceKind kind) {
    return kind == SourceKind::gdocs ? intake::gdocs_scan_rule()
           : kind == SourceKind::doc ? intake::document_scan_rule()
                                     : intake::word_scan_rule();
}

CheckFact newest_file_fact(SourceKind kind, const intake::ScanState& scan, std::int64_t now,
                           bool anytime) {
    const bool gdocs = kind == SourceKind::gdocs;
    const std::u16string what = gdocs ? u".zip" : kind == SourceKind::doc ? u"document" : u".docx";
    const std::u16string fact = u"newest " + what + u" file " + scan.newest_name + u", saved " +
                                util::format_date(u"%dd/%mm/%yy %hh:%ii:%ss", scan.newest_date) +
                                u", " + age_text(now - scan.newest_date) + u" ago";
    // Tested before the threshold, so that with -anytime an old file is reported as taken and not
    // as a problem.
    if (anytime) return {fact + u", taken whatever its age (-anytime)", {}, false};
    // A file saved exactly at the threshold still counts as fresh. The 20 seconds in the text
    // below are written out by hand, while the threshold comes from the scan: change both
    // together.
    if (scan.newest_date >= scan.threshold) return {fact + u", fresh enough", {}, false};
    return {fact + u", too old (a run takes only a file of the last 20 seconds)",
            gdocs ? u"start voxtrim right after the download, or add -anytime"
                  : u"start voxtrim right after saving, or add -anytime",
            true};
}

std::optional<CheckFact> no_export_fact(const std::u16string& archive_name,
                                        const intake::UnpackedPage& first) {
    using Stop = intake::UnpackedPage::Stop;
    // Stop::none means the look met no obstacle: the archive is an export and there is nothing to
    // say.
    if (first.stop == Stop::none) return std::nullopt;
    const std::u16string inside =
        first.stop == Stop::not_a_page
            ? u"it begins with " + (first.entry.empty() ? u"nothing" : first.entry)
            : std::u16string(u"it cannot be read as a zip archive");
    return CheckFact{archive_name + u" is no Google Docs export (" + inside +
                         u"): the export may still be on its way",
                     u"start voxtrim once its download has finished, or let it wait longer "
                     u"with -scanwait <seconds>",
                     false};
}

std::u16string run_line(const CheckFact& fact) {
    return u"..." + fact.fact + (fact.what_to_do.empty() ? u"" : u" - " + fact.what_to_do);
}

namespace {

// A doc source may be a single file or a folder; only a folder has a newest file to talk about.
bool folder_source(const RunSettings& s) {
    return s.source_kind == SourceKind::gdocs || s.source_kind == SourceKind::word ||
           (s.source_kind == SourceKind::doc && intake::names_folder(s.source_path));
}

// Nothing of the document was read: -check's look at its page.
void explain_unread(const RunSettings& s, const std::u16string& document, util::Reporter& report) {
    const FetchedPage fetched = fetch_page(s, document);
    // Without the page there is nothing to add, and the run's own failure message stands alone.
    if (!fetched.fetched) return;
    const bool converted = s.source_kind == SourceKind::word || s.source_kind == SourceKind::doc;
    const PageLook look = look_inside_page(fetched.page, rewrite_options(s, nullptr), converted);
    for (const NearMiss& miss : look.near_misses) report.say(u"..." + near_miss_line(miss));
    if (!look.why_unread.empty()) report.say(u"..." + look.why_unread);
}

}  // namespace

// Scans afresh instead of using the run's result, so it describes the folder as it is now. If a
// fresh file has arrived since, the verdict is no longer too_old and no line is given.
std::optional<CheckFact> too_old_fact(const RunSettings& s, const intake::ScanServices& services) {
    if (!folder_source(s)) return std::nullopt;
    const std::u16string folder = intake::work_folder(s.source_kind, s.source_path);
    const intake::ScanState scan = intake::scan_once(scan_rule_of(s.source_kind), folder, services);
    if (intake::scan_verdict(scan, s.anytime) != intake::ScanVerdict::too_old) return std::nullopt;
    if (s.source_kind == SourceKind::gdocs) {
        // Asked before the age is reported: for an old .zip that is no export, advice about its
        // age would send the writer after the wrong file. The name is joined to the folder
        // directly, so work_folder has to supply the final separator.
        std::optional<CheckFact> no_export =
            no_export_fact(scan.newest_name, intake::look_at_export(folder + scan.newest_name));
        if (no_export) return no_export;
    }
    return newest_file_fact(s.source_kind, scan, services.clock_seconds(), s.anytime);
}

std::optional<CheckFact> empty_file_fact(const intake::ScanState& scan,
                                         const std::u16string& folder, const intake::ScanRule& rule,
                                         const intake::ScanServices& services) {
    if (!scan.newest_name.empty()) return std::nullopt;
    // The scan keeps only the names and sizes of what it passed over; the
    // files tell their times again, and the scan's own choice of the newest
    // picks among them, as though they had been written.
    std::vector<host::FolderEntry> empty;
    for (const intake::PartialSize& seen : scan.partial_sizes) {
        // Keeps the files of size 0 that are neither partial downloads nor, where the rule skips
        // them, lock files. Those two kinds are passed over for their names, not for being empty.
        if (seen.size != 0 || intake::is_partial_download(seen.name) ||
            (rule.skip_lock_files && intake::is_lock_file(seen.name)))
            continue;
        // The file may have vanished since the scan, or the name may belong to a folder; neither
        // can be the download.
        std::optional<host::FolderEntry> entry = services.file_entry(folder + seen.name);
        if (!entry || entry->is_folder) continue;
        entry->name = seen.name;
        // The scan passes over empty files, so with the true size of 0 the attempt below would
        // drop each of these again. The size is changed in this copy alone.
        entry->size = 1;
        empty.push_back(std::move(*entry));
    }
    // A separate state, so the caller's scan stays as it was. The rule still applies: when it
    // accepts none of the names, newest_name stays empty and there is no fact.
    intake::ScanState newest = intake::start_scan(services.clock_seconds());
    intake::scan_attempt(newest, empty, rule);
    if (newest.newest_name.empty()) return std::nullopt;
    // The last dot counts: "draft.v2.docx" gives ".docx". A name without a dot is called "file".
    const std::size_t dot = newest.newest_name.rfind(u'.');
    const std::u16string kind =
        dot == std::u16string::npos ? u"file" : newest.newest_name.substr(dot);
    return CheckFact{u"the newest " + kind + u", " + newest.newest_name +
                         u", is empty: the download may not have finished",
                     {},
                     true};
}

namespace {

// A run that found no file: the newest of those the scan passed over for
// being empty.
std::optional<CheckFact> empty_fact_of_run(const RunSettings& s) {
    if (!folder_source(s)) return std::nullopt;
    const std::u16string folder = intake::work_folder(s.source_kind, s.source_path);
    const intake::ScanRule rule = scan_rule_of(s.source_kind);
    const intake::ScanState scan = intake::scan_once(rule, folder);
    // A folder where the scan did find a file, fresh or old, is no case for the empty-file line.
    if (intake::scan_verdict(scan, s.anytime) != intake::ScanVerdict::no_file) return std::nullopt;
    return empty_file_fact(scan, folder, rule);
}

}  // namespace

// An empty document name means that no file was taken, so the folder is examined; otherwise the
// page is, provided no text was kept. At most one of the two folder lines is said, age first. When
// neither branch finds a reason, nothing is printed.
void explain_failed_run(const RunSettings& s, const intake::IntakeOutcome& outcome,
                        util::Reporter& report) {
    if (outcome.document.empty()) {
        if (const std::optional<CheckFact> fact = too_old_fact(s)) {
            report.say(run_line(*fact));
        } else if (const std::optional<CheckFact> empty = empty_fact_of_run(s)) {
            report.say(run_line(*empty));
        }
    } else if (!outcome.rewrite.text_kept) {
        explain_unread(s, outcome.document, report);
    }
}

namespace {

// What the continuation bytes 0x80 to 0xBF of UTF-8 read as in each code
// page a Windows console or editor may read a UTF-8 file in, and what the
// lead bytes of accents and punctuation read as there: C2 to C5 (Latin-1
// and Latin Extended-A letters, the no-break space, guillemets) and E2
// (curly quotes, dashes, the ellipsis).
constexpr std::array<unsigned char, 5> lead_bytes = {0xC2, 0xC3, 0xC4, 0xC5, 0xE2};
// Both arrays go by position: leads[i] is how lead_bytes[i] reads in this page, and
// continuations[i] is how byte 0x80 + i reads. An entry out of place would decode to a wrong
// character without any error.
struct CodePage {
    std::array<char16_t, 5> leads;
    std::array<char16_t, 64> continuations;
};
// misread_utf8 tries the pages in this order and takes the first that decodes. The order matters
// where two pages hold the same character at different positions: U+00A2 is at 27 in page 437 and
// at 61 in page 850.
constexpr CodePage code_pages[] = {
    // 1252, the "ANSI" page of Western Windows (its five unassigned bytes
    // read as the C1 controls of the same number).
    {{0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00E2},
     {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0,
      0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB,
      0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6,
      0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF}},
    // 437, the console's page in the United States.
    {{0x252C, 0x251C, 0x2500, 0x253C, 0x0393},
     {0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510}},
    // 850, the console's page in Western Europe.
    {{0x252C, 0x251C, 0x2500, 0x253C, 0x00D4},
     {0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2,
      0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510}},
};

// The six bits a continuation character carries in `page`; -1 for any
// other character.
int continuation_bits(const CodePage& page, char16_t c) {
    // The position is the value: in page 1252, U+00A9 is found at 41, the low six bits of byte
    // 0xA9.
    for (std::size_t i = 0; i < page.continuations.size(); ++i) {
        if (page.continuations[i] == c) return static_cast<int>(i);
    }
    return -1;
}

// The character that the mis-read sequence at `at` stands for, read in
// `page`; 0 when there is none.
char16_t misread_at(const std::u16string& text, std::size_t at, const CodePage& page,
                    std::size_t& length) {
    for (std::size_t lead = 0; lead < lead_bytes.size(); ++lead) {
        if (page.leads[lead] != text[at]) continue;
        const unsigned char first = lead_bytes[lead];
        // Lead bytes from 0xE0 open a sequence of three, the C2 to C5 ones a sequence of two.
        // `length` is set even when the decoding then fails, so it means something only with a
        // non-zero result.
        length = first >= 0xE0 ? 3 : 2;
        if (at + length > text.size()) return 0;
        // The mask strips the length marker from the lead, then each continuation adds six bits.
        // U+00C3 U+00A9 in page 1252: 0xC3 leaves 3, the next gives 41, and 3 * 64 + 41 is 0xE9,
        // an e acute.
        char32_t code = first & (length == 3 ? 0x0F : 0x1F);
        for (std::size_t k = 1; k < length; ++k) {
            const int bits = continuation_bits(page, text[at + k]);
            // A lead character without its continuation is an ordinary letter or sign, as in a
            // word that really holds an A tilde.
            if (bits < 0) return 0;
            code = (code << 6) | static_cast<char32_t>(bits);
        }
        // The cast loses nothing: with these leads the largest value is 0x2FFF, from 0xE2 and two
        // continuations.
        return static_cast<char16_t>(code);
    }
    return 0;
}

}  // namespace

Misread misread_utf8(const std::u16string& text) {
    // The position is the outer loop, so the leftmost mis-reading is returned, whichever page it
    // belongs to.
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (const CodePage& page : code_pages) {
            std::size_t length = 0;
            const char16_t meant = misread_at(text, at, page, length);
            if (meant != 0) return {text.substr(at, length), std::u16string(1, meant)};
        }
    }
    return {};
}

bool relative_path(const std::u16string& path, bool windows) {
    // A placeholder left as typed, or an option where the path belongs: both
    // have their own hints.
    if (path.empty() || path[0] == u'~' || path[0] == u'-') return false;
    if (!windows) return path[0] != u'/';
    const auto slash = [](char16_t c) { return c == u'\\' || c == u'/'; };
    const bool letter =
        (path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z');
    // The separator after the colon is required: "C:\novel" is a full path, "C:novel" is not.
    // Either slash will do, so "C:/novel" is full as well.
    const bool drive = path.size() >= 3 && letter && path[1] == u':' && slash(path[2]);
    const bool share = path.size() >= 2 && slash(path[0]) && slash(path[1]);
    return !drive && !share;
}

namespace {

// Code page 65001 is UTF-8. cmd reads a batch file line by line, so the chcp has to stand before
// the lines that hold accents.
const std::u16string misread_advice =
    u"save the batch file as UTF-8 and keep chcp 65001 as its second line";

CheckFact misread_fact(const Misread& misread, const std::u16string& where) {
    return {
        misread.seen + u" in " + where + u" is " + misread.meant + u" read in the wrong code page",
        misread_advice, true};
}

// The last part of a relative path, its final separator kept: what
// "%~dp0" puts beside the batch file. Empty for "." and "..".
std::u16string last_part(const std::u16string& path) {
    const auto slash = [](char16_t c) { return c == u'\\' || c == u'/'; };
    std::size_t end = path.size();
    while (end > 0 && slash(path[end - 1])) --end;
    // For "novel\part1\" the end moves back over the final separator and the start stops after
    // "novel\". The name tested is "part1", and the text returned is "part1\".
    std::size_t start = end;
    while (start > 0 && !slash(path[start - 1])) --start;
    const std::u16string name = path.substr(start, end - start);
    if (name.empty() || name == u"." || name == u"..") return {};
    return path.substr(start);
}

}  // namespace

// A path can earn both facts, the mis-reading first. Only that one is marked as a problem; a
// relative path may still work, depending on the folder the batch file starts in.
std::vector<CheckFact> typed_path_facts(const std::u16string& path, bool windows) {
    std::vector<CheckFact> facts;
    const Misread misread = misread_utf8(path);
    if (!misread.seen.empty()) facts.push_back(misread_fact(misread, path));
    if (relative_path(path, windows)) {
        // "%~dp0" expands to the batch file's folder with a backslash at its end, so the name
        // follows it directly: "novel\part1" is advised as "%~dp0part1". Without a usable name, as
        // for "..", the folder alone is suggested.
        const std::u16string name = last_part(path);
        facts.push_back(
            {path + u" is a relative path: it depends on the folder the keypad starts the batch "
                    u"file in",
             name.empty() ? u"write the full path, or \"%~dp0\" for the batch file's own folder"
                          : u"write the full path, or \"%~dp0" + name + u"\" for " + name +
                                u" beside the batch file",
             false});
    }
    return facts;
}

std::optional<CheckFact> typed_trigger_fact(const std::u16string& trigger) {
    const Misread misread = misread_utf8(trigger);
    if (misread.seen.empty()) return std::nullopt;
    return misread_fact(misread, u"the trigger");
}

}  // namespace app
