// The HTML rewrite on any bytes: normalize_typography, then
// filter_paragraphs, through the memory form of the slots, compared with the
// plain rendering in reference_rewrite.h: the bytes written, the "...found"
// lines, the section state, whether text was kept, the dash count, and with
// a lexicon its replacements (against reference_lexicon.h). Some inputs also
// run as rewrite_html on a real working file, which must end the same.
//
// Input: a flags byte (emdash 1, keephash 2, markers 4, a trigger 8, a
// lexicon 32; bits 16, 64 and 128 zero, and a size that is a multiple of
// four, for the run on a file), the trigger's length, the trigger (UTF-8),
// with a lexicon the length and text of some more rules, the page. Every
// combination of the settings is one flags value away, so the fuzzer
// reaches each of them.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "fuzz_lexicon.h"
#include "fuzz_support.h"
#include "host/host.h"
#include "reference/reference_rewrite.h"
#include "rewrite/paragraph_filter.h"
#include "rewrite/rewrite.h"
#include "rewrite/typography.h"

namespace {

namespace fs = std::filesystem;

fs::path g_folder;

// Slots hold 256 KiB blocks; under AddressSanitizer making one costs
// milliseconds, so the memory passes share one pair for the whole run.
rewrite::ReaderSlot* g_in;
rewrite::WriterSlot* g_out;

std::string normalized(std::string_view page) {
    rewrite::ReaderSlot& in = *g_in;
    rewrite::WriterSlot& out = *g_out;
    std::string result;
    in.open_memory(page);
    out.create_memory(&result);
    rewrite::normalize_typography(in, out);
    out.close();
    in.close();
    return result;
}

struct Filtered {
    std::string output;
    util::LineLog log;  // the console lines
    rewrite::RewriteState rs;
};

void filter(std::string_view scratch, const rewrite::RewriteOptions& options, Filtered& f) {
    rewrite::ReaderSlot& in = *g_in;
    rewrite::WriterSlot& out = *g_out;
    in.open_memory(scratch);
    out.create_memory(&f.output);
    rewrite::filter_paragraphs(in, out, options, f.rs, f.log);
    out.close();
    in.close();
}

std::string describe(const rewrite::RewriteOptions& options, const Filtered& got,
                     const reference::Result& expected) {
    std::string out = "emdash " + std::to_string(options.emdash) + ", keephash " +
                      std::to_string(options.keephash) + ", markers " +
                      std::to_string(options.use_markers) + ", trigger [" + options.trigger + "]\n";
    for (const std::u16string& f : got.log.lines) {
        out += "  said:       [" + util::to_utf8(f) + "]\n";
    }
    for (const std::string& f : expected.found) out += "  reference:  [" + f + "]\n";
    out += "output:\n" + got.output + "\nreference output:\n" + expected.output;
    return out;
}

// rewrite_html over a working file must give what the memory passes gave.
void check_on_disk(std::string_view page, const rewrite::RewriteOptions& options,
                   const Filtered& in_memory) {
    const fs::path work = g_folder / "voxtrim.html";
    {
        std::ofstream out(work, std::ios::binary | std::ios::trunc);
        out.write(page.data(), static_cast<std::streamsize>(page.size()));
    }
    util::Silent quiet;
    const rewrite::RewriteOutcome outcome = rewrite::rewrite_html(work.u16string(), options, quiet);
    fuzz::check(fuzz::read_file(work) == in_memory.output, "rewrite_html wrote other bytes");
    fuzz::check(!fs::exists(g_folder / "voxtrim.html.tmp"), "the scratch file was left behind");
    fuzz::check(outcome.text_kept == in_memory.rs.text_kept, "rewrite_html kept text differently");
    fuzz::check(outcome.lexicon_replacements == in_memory.rs.lexicon_replacements,
                "rewrite_html counted other replacements");
    fuzz::check(quiet.failed() == !outcome.text_kept, "a failure and kept text disagree");
    // The memory form of both passes gives the same bytes too.
    std::string bytes;
    util::Silent also_quiet;
    const rewrite::RewriteOutcome memory =
        rewrite::rewrite_html_bytes(page, bytes, options, also_quiet);
    fuzz::check(bytes == in_memory.output, "rewrite_html_bytes wrote other bytes");
    fuzz::check(memory.text_kept == outcome.text_kept && !also_quiet.failed(),
                "rewrite_html_bytes kept text differently");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    host::start(0, nullptr);
    g_in = new rewrite::ReaderSlot;
    g_out = new rewrite::WriterSlot;
    g_folder = fuzz::scratch_folder("html");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const std::string trigger_bytes(in.take(in.byte()));
    const std::string more_rules((flags & 32) ? in.take(in.byte()) : std::string_view());
    const std::string_view page = in.rest();

    rewrite::RewriteOptions options;
    options.emdash = flags & 1;
    options.keephash = flags & 2;
    options.use_markers = flags & 4;
    // The trigger as the command line leaves it: UTF-16 text, which the
    // program hands to the rewrite as UTF-8.
    if (flags & 8) options.trigger = util::to_utf8(fuzz::text16(trigger_bytes));
    std::optional<fuzz::Lexicons> lexicon;
    if (flags & 32) {
        lexicon.emplace(fuzz::lexicons(more_rules));
        options.lexicon = lexicon->compiled;
    }

    const std::string scratch = normalized(page);
    fuzz::check(scratch == reference::normalize(page),
                "normalize_typography differs from the byte table");

    Filtered got;
    filter(scratch, options, got);
    const reference::Result expected =
        reference::filter(scratch, {options.use_markers, options.trigger, options.emdash,
                                    lexicon ? &lexicon->plain : nullptr, options.keephash});
    // The console shows found_text as UTF-8 text: a byte that is no UTF-8
    // there shows as U+FFFD.
    std::vector<std::u16string> expected_lines;
    for (const std::string& f : expected.found) {
        expected_lines.push_back(u"...found " + util::from_utf8(f));
    }
    if (expected.reads_to_end) expected_lines.push_back(rewrite::unended_section_line());
    auto expect = [&](bool holds, const char* what) {
        if (!holds) fuzz::fail(what, describe(options, got, expected));
    };
    expect(got.output == expected.output, "the filter wrote other bytes");
    expect(got.log.lines == expected_lines, "the filter found other markers");
    expect(got.rs.in_section == expected.in_section, "the section state differs");
    expect(got.rs.text_kept == expected.triggers_found, "kept text differs");
    expect(got.rs.dash_count == expected.dash_count, "the dash count differs");
    expect(got.rs.lexicon_replacements == expected.lexicon_count, "the lexicon's count differs");
    expect(!got.log.failed(), "the filter itself never fails");

    // -changed: the same page again changes nothing, and against an empty
    // memory every paragraph is new; either way the hashes are the run's
    // own, and what is left out lies in order inside what was written.
    if (flags & 16) {
        const auto same = std::make_shared<rewrite::LastReading>();
        same->paragraphs = got.rs.section_paragraphs;
        for (const bool empty_memory : {false, true}) {
            rewrite::RewriteOptions again = options;
            again.changed_since = empty_memory ? std::make_shared<rewrite::LastReading>() : same;
            Filtered changed;
            filter(scratch, again, changed);
            const std::size_t count = got.rs.section_paragraphs.size();
            expect(changed.rs.section_paragraphs == got.rs.section_paragraphs,
                   "-changed hashed other paragraphs");
            expect(changed.rs.paragraphs_changed ==
                       static_cast<std::int64_t>(empty_memory ? count : 0),
                   "-changed counted other changes");
            expect(changed.rs.text_kept == (empty_memory && count > 0), "-changed kept other text");
            std::uint64_t last_end = 0;
            for (const auto& [from, to] : changed.rs.left_out) {
                expect(from >= last_end && from < to && to <= changed.output.size(),
                       "-changed leaves out a stretch out of order");
                last_end = to;
            }
        }
    }

    // Real files cost more than the rest of the run together: one input in
    // sixty-four or so.
    if ((flags & 0xD0) == 0 && size % 4 == 0) check_on_disk(page, options, got);
    return 0;
}
