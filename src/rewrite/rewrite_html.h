// The closing report of a rewrite that both routes say.
#pragma once

#include "rewrite/rewrite.h"
#include "util/reporter.h"

namespace rewrite {

// With -changed and a section: says "...3 of 41 paragraphs changed since the
// last reading on <date time>", or fails with "...nothing changed since the
// last reading on <date time>!" and returns false.
bool report_changes(const RewriteOutcome& outcome, const RewriteOptions& options,
                    util::Reporter& report);

}  // namespace rewrite
