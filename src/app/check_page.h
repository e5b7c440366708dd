// The page of the document a run would take, fetched for a look without
// touching the document's folder: the page itself, or the export's first
// entry or pandoc's conversion made in the system's temporary folder by
// the intake's own steps, read, and deleted again. -check looks at it, and
// so does a run that read nothing, to say why.
#pragma once

#include <string>

#include "app/settings.h"

namespace app {

struct FetchedPage {
    bool fetched = false;
    std::string page;
    // Why there is no page, and what to do, as -check says it; both empty
    // when another check says it (pandoc missing).
    std::u16string problem;
    std::u16string what_to_do;
};
FetchedPage fetch_page(const RunSettings& settings, const std::u16string& document);

// The last part of a path, after its folder.
std::u16string name_of(const std::u16string& path);

}  // namespace app
