// What -check says of the situations that make a run fail, in one place
// for both: -check says it among its facts, and a run that fails for one of
// them says the same line after its failure message, so that a writer
// learns what to do without a second run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace app
