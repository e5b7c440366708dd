// Helpers of the rewrite tests: running one pass or both over bytes in
// memory, the whole rewrite over a file, and one marker scan.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "rewrite/marker_scan.h"
#include "rewrite/paragraph_filter.h"
#include "rewrite/rewrite.h"
#include "rewrite/tag_reader.h"
#include "rewrite/typography.h"
#include "test_support.h"
#include "util/text.h"

namespace rewrite_test {

using namespace test_support;

inline fs::path rewrite_fixture(const std::string& name) { return fixture("rewrite/" + name); }

// The typography pass over bytes in memory.
inline std::string normalized(std::string_view bytes) {
    rewrite::ReaderSlot in;
    rewrite::WriterSlot out;
    std::string result;
    in.open_memory(bytes);
    out.create_memory(&result);
    rewrite::normalize_typography(in, out);
    out.close();
    return result;
}

// The paragraph filter over bytes in memory.
inline std::string filtered(std::string_view bytes, const rewrite::RewriteOptions& options,
                            rewrite::RewriteState& rs, util::Reporter& report) {
    rewrite::ReaderSlot in;
    rewrite::WriterSlot out;
    std::string result;
    in.open_memory(bytes);
    out.create_memory(&result);
    rewrite::filter_paragraphs(in, out, options, rs, report);
    out.close();
    return result;
}

// Options as the command line leaves them: markers on, no trigger.
inline rewrite::RewriteOptions html_options(bool use_markers = true,
                                            const std::u16string& trigger = {},
                                            bool emdash = false) {
    rewrite::RewriteOptions options;
    options.use_markers = use_markers;
    options.trigger = util::to_utf8(trigger);
    options.emdash = emdash;
    return options;
}

struct Rewritten {
    std::string bytes;
    Lines lines;
    rewrite::RewriteOutcome outcome;
    bool failed;
};

// Both passes over `page` in memory, as the program runs them; without the
// closing report.
inline Rewritten rewritten(const std::string& page, const rewrite::RewriteOptions& options) {
    LineLog log;
    Rewritten r;
    r.outcome = rewrite::rewrite_html_bytes(page, r.bytes, options, log);
    r.lines = log.lines;
    r.failed = log.failed();
    return r;
}

// Runs rewrite_html on a copy of `input` as voxtrim.html in `folder`.
inline Rewritten rewrite_copy(const TempFolder& folder, const std::string& input,
                              const rewrite::RewriteOptions& options) {
    write_file(folder / "voxtrim.html", input);
    LineLog log;
    Rewritten r;
    r.outcome = rewrite::rewrite_html((folder / "voxtrim.html").u16string(), options, log);
    r.bytes = read_file(folder / "voxtrim.html");
    r.lines = log.lines;
    r.failed = log.failed();
    return r;
}

// What one marker scan left behind.
struct Scan {
    bool result;
    bool in_section;
    std::string found_text;
    std::string paragraph_text;
    bool keep = false;  // the paragraph is written
    bool operator==(const Scan&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Scan& s) {
    return out << "{" << s.result << ", " << s.in_section << ", [" << s.found_text << "], ["
               << s.paragraph_text << "], keep " << s.keep << "}";
}

inline Scan scan(const std::string& paragraph, bool use_markers, const std::u16string& trigger,
                 bool in_section) {
    rewrite::RewriteState rs;
    rs.in_section = in_section;
    rs.paragraph_text = paragraph;
    rs.found_text = "(before)";
    const bool result =
        rewrite::scan_for_markers(rewrite::marker_search(html_options(use_markers, trigger)), rs);
    return {result, rs.in_section, rs.found_text, rs.paragraph_text, rs.keep_paragraph};
}

}  // namespace rewrite_test
