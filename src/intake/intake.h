// The two folder sources: a Google Docs export (".zip") and a Word document
// (".docx"), each turned into the rewritten working file beside it.
#pragma once

#include "app/settings.h"

namespace intake {

// The newest ".zip" in the source folder: its first entry, a page, becomes
// "voxtrim.html", which is then rewritten; with `cleanup` the archive is
// deleted after a rewrite that kept text. An archive that cannot be read
// is reported, turns `error` on and is kept.
void intake_gdocs(const app::RunSettings& settings, app::RunState& state);

// The newest ".docx" in the source folder, converted by pandoc into
// "voxtrim.html" (or "voxtrim.txt" with `markdown`) and rewritten.
void intake_word(const app::RunSettings& settings, app::RunState& state);

}  // namespace intake
