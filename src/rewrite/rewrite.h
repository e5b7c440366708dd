// The rewrites of a working file, as the run sequence calls them.
#pragma once

#include "app/settings.h"

namespace rewrite {

// Rewrites the HTML working file `state.work_file` in place: typographic
// normalisation into the scratch file, then the paragraph filter back into
// the working file, then the closing report. Sets `triggers_found` when a
// paragraph was kept; otherwise reports "...no triggers found!" and sets
// `error`.
void rewrite_html(const app::RunSettings& settings, app::RunState& state);

}  // namespace rewrite
