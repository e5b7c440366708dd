// What -check says of the situations that make a run fail, in one place
// for both: -check says it among its facts, and a run that fails for one of
// them says the same line after its failure message, so that a writer
// learns what to do without a second run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "intake/intake.h"
#include "intake/scan.h"
#include "util/reporter.h"

namespace app {

struct CheckFact {
    std::u16string fact;
    std::u16string what_to_do;  // empty: none
    bool problem = false;       // a run would fail on it
};

// The scan rule of a folder source.
intake::ScanRule scan_rule_of(SourceKind kind);

// The newest file that a scan at `now` found (it found one): its name, when
// it was saved and how long ago, and whether a run takes it.
CheckFact newest_file_fact(SourceKind kind, const intake::ScanState& scan, std::int64_t now,
                           bool anytime);

// The newest .zip of a gdocs folder, too old for a run, that is no export
// at all (`first`, what intake::look_at_export found in it): Google Docs'
// own download has most likely not arrived yet. None when it is an export.
std::optional<CheckFact> no_export_fact(const std::u16string& archive_name,
                                        const intake::UnpackedPage& first);

// The scan of a folder source, taken again: when its newest file is too old
// for a run, what -check says of it (no_export_fact for a gdocs folder
// whose newest .zip is no export, else newest_file_fact). None for any
// other source or verdict.
std::optional<CheckFact> too_old_fact(const RunSettings& settings,
                                      const intake::ScanServices& services = intake::host_scan);

// The line a run says of a fact: "..." and the fact, " - " and what to do.
std::u16string run_line(const CheckFact& fact);

// After a run that failed for a reason -check explains (the caller knows):
// the lines -check would give for it. The newest file too old, or no
// export at all; a page of which nothing was read: the near misses of its
// markers, and what in its tags kept it unread. Nothing for the others.
void explain_failed_run(const RunSettings& settings, const intake::IntakeOutcome& outcome,
                        util::Reporter& report);

// The newest file of the rule that a scan passed over for being empty,
// when the scan found nothing else to take (a download that failed or has
// not finished leaves one): what -check says after "no .zip file in" and
// a run after "...no .zip file found!". None when there is none.
std::optional<CheckFact> empty_file_fact(const intake::ScanState& scan,
                                         const std::u16string& folder, const intake::ScanRule& rule,
                                         const intake::ScanServices& services = intake::host_scan);

// Text that cmd read from a batch file saved as UTF-8 in the console's old
// code page: an accent or a curly quote arrives as the two or three
// characters that its UTF-8 bytes are there (in 1252 an e acute is an A
// tilde and a copyright sign; in 437 and 850 an E acute is a box corner and
// an e diaeresis, a right quote a Gamma, a C cedilla and an O diaeresis).
// `seen` is the first such run, `meant` the character it stands for; both
// empty when there is none. A lead of those mis-readings counts only when
// as many of their continuation characters follow as its sequence holds,
// so an accented capital of French or Portuguese (an A tilde alone, an E
// acute) is no mis-reading.
struct Misread {
    std::u16string seen;
    std::u16string meant;
};
Misread misread_utf8(const std::u16string& text);

// True when a path depends on the current folder: on Windows one without
// "X:\" or "\\server\" in front ("C:novel\" and "\novel\" depend on the
// current drive's folder too), elsewhere one without a leading "/". A
// placeholder left unexpanded ("~Downloads~") and an option where the path
// belongs ("-readaloud") are no paths of this kind.
bool relative_path(const std::u16string& path, bool windows);

// What -check says after the fact of a path given on the command line: a
// mis-read accent (a problem: nothing of that name is there) and a relative
// path, which a batch file started from the keypad looks for from the
// keypad's folder, not its own (worth knowing).
std::vector<CheckFact> typed_path_facts(const std::u16string& path, bool windows);

// The same for the trigger, said after its echo: a mis-read accent or
// curly quote, which no paragraph holds.
std::optional<CheckFact> typed_trigger_fact(const std::u16string& trigger);

}  // namespace app
