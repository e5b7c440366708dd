// -check's look inside a page on any bytes: the paragraphs that hold a
// marker or the trigger must be those the rewrite reports as found, a page
// where paragraphs would be read must be one the rewrite keeps text of, and
// the near misses must name paragraphs of the page.
//
// Input: a flags byte (markers 1, a trigger 2, pandoc's title 4), the
// trigger's length, the trigger (UTF-8), the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/check_document.h"
#include "rewrite/rewrite.h"
#include "util/reporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t flags = data[0];
    const std::size_t trigger_length = data[1];
    if (size < 2 + trigger_length) return 0;
    rewrite::RewriteOptions options;
    options.use_markers = (flags & 1) != 0;
    if ((flags & 2) != 0) {
        options.trigger.assign(reinterpret_cast<const char*>(data) + 2, trigger_length);
    }
    const std::string_view page(reinterpret_cast<const char*>(data) + 2 + trigger_length,
                                size - 2 - trigger_length);
    const app::PageLook look = app::look_inside_page(page, options, (flags & 4) != 0);
    const app::PageReport said = app::report_page(look, options);
    (void)said;

    std::string result;
    util::Silent quiet;
    const rewrite::RewriteOutcome outcome =
        rewrite::rewrite_html_bytes(page, result, options, quiet);
    // pandoc's title heading is skipped by the look only; without it both
    // walks see the same paragraphs.
    if ((flags & 4) == 0 && static_cast<std::int64_t>(look.found.size()) != outcome.markers_found) {
        std::abort();
    }
    if (look.read > 0 && !outcome.text_kept) std::abort();
    if (static_cast<std::int64_t>(look.found.size()) > look.paragraphs) std::abort();
    for (const app::NearMiss& miss : look.near_misses) {
        if (miss.paragraph < 1 || miss.paragraph > look.paragraphs || miss.typed.empty()) {
            std::abort();
        }
    }
    return 0;
}
