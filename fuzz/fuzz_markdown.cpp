// The markdown rewrite on any bytes: its two passes through the memory form
// of the slots, compared with the plain rendering in reference_rewrite.h,
// and, for one input in thirty-two, rewrite_markdown itself on a real
// working file, which must end the same.
//
// Input: one byte (its lowest bit is keephash; the five above it all zero
// for the run on a file; 64 for a lexicon), with a lexicon the length and
// text of some more rules (fuzz_lexicon.h), then the text. With a lexicon
// the second pass is also compared with reference_lexicon.h.
//
// Properties: every line written ends in CR LF; outside "***" lines no more
// "*" are left than the text held escaped ("\*", a star of its own); without a start marker the
// working file keeps its bytes and the error is on; the scratch file never stays; and the kind of
// line end does not matter: the same text with LF, CR or CR LF line ends gives the same result and
// the same console lines.
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "fuzz_lexicon.h"
#include "fuzz_support.h"
#include "host/host.h"
#include "reference/reference_rewrite.h"
#include "rewrite/markdown.h"

namespace {

namespace fs = std::filesystem;

fs::path g_folder;
// Slots hold 256 KiB blocks; under AddressSanitizer making one costs
// milliseconds, so the memory passes share one pair for the whole run.
rewrite::ReaderSlot* g_in;
rewrite::WriterSlot* g_out;

struct Outcome {
    std::string bytes;  // the working file afterwards
    std::vector<std::u16string> said;
    bool triggers_found;
};

// The two passes as rewrite_markdown runs them, in memory.
Outcome in_memory(std::string_view text, bool keephash, const rewrite::Lexicon* lexicon) {
    util::LineLog log;
    std::int64_t markers = 0;
    std::string sections;
    g_in->open_memory(text);
    g_out->create_memory(&sections);
    const bool found = rewrite::markdown_keep_sections(*g_in, *g_out, log, markers);
    g_out->close();
    std::string result(text);
    if (found) {
        result.clear();
        g_in->open_memory(sections);
        g_out->create_memory(&result);
        std::optional<rewrite::LexiconLines> lines;
        if (lexicon) lines.emplace(*lexicon);
        rewrite::markdown_speakable(*g_in, *g_out, keephash, lines ? &*lines : nullptr);
        g_out->close();
    }
    g_in->close();
    const auto found_lines = std::count_if(log.lines.begin(), log.lines.end(), [](const auto& l) {
        return l.starts_with(u"...found ");
    });
    fuzz::check(markers == found_lines, "markers miscounted");
    return {result, log.lines, found};
}

void check_on_disk(std::string_view text, bool keephash, const Outcome& expected,
                   const std::shared_ptr<const rewrite::Lexicon>& lexicon, std::int64_t replaced) {
    const fs::path work = g_folder / "voxtrim.txt";
    {
        std::ofstream out(work, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    rewrite::RewriteOptions options;
    options.keephash = keephash;
    options.lexicon = lexicon;
    util::LineLog log;
    const rewrite::RewriteOutcome outcome =
        rewrite::rewrite_markdown(work.u16string(), options, log);
    fuzz::check(!fs::exists(g_folder / "voxtrim.txt.tmp"), "the scratch file was left behind");
    fuzz::check(fuzz::read_file(work) == expected.bytes, "rewrite_markdown wrote other bytes");
    fuzz::check(outcome.text_kept == expected.triggers_found,
                "rewrite_markdown found other markers");
    fuzz::check(log.failed() == !outcome.text_kept, "a failure and found markers disagree");
    std::vector<std::u16string> said = expected.said;
    if (!expected.triggers_found) said.push_back(u"...no triggers found! xxxx");
    if (lexicon && expected.triggers_found) said.push_back(rewrite::lexicon_count_line(replaced));
    fuzz::check(log.lines == said, "rewrite_markdown said other lines");
}

void check_lines(const std::string& bytes, std::string_view text) {
    std::size_t escaped = 0;
    for (std::size_t at = text.find("\\*"); at != std::string_view::npos;
         at = text.find("\\*", at + 2)) {
        ++escaped;
    }
    std::size_t stars = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        fuzz::check(end != std::string::npos, "a line written without CR LF");
        std::string_view line(bytes.data() + start, end - start);
        if (line != "***")
            stars += static_cast<std::size_t>(std::count(line.begin(), line.end(), '*'));
        start = end + 2;
    }
    fuzz::check(stars <= escaped, "a star was left in a line");
}

std::string with_line_ends(std::string_view text, std::string_view end) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    host::start(0, nullptr);
    g_in = new rewrite::ReaderSlot;
    g_out = new rewrite::WriterSlot;
    g_folder = fuzz::scratch_folder("markdown");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const bool keephash = flags & 1;
    const std::string more_rules((flags & 64) ? in.take(in.byte()) : std::string_view());
    const std::string_view text = in.rest();
    std::optional<fuzz::Lexicons> lexicon;
    if (flags & 64) lexicon.emplace(fuzz::lexicons(more_rules));
    const rewrite::Lexicon* compiled = lexicon ? lexicon->compiled.get() : nullptr;

    const Outcome got = in_memory(text, keephash, compiled);
    const reference::MarkdownResult expected =
        reference::markdown(text, keephash, lexicon ? &lexicon->plain : nullptr);
    std::vector<std::u16string> expected_said;
    for (const std::string& line : expected.said) expected_said.push_back(util::from_utf8(line));
    fuzz::check(got.bytes == expected.output, "the rewrite wrote other bytes",
                got.bytes + "\n-- reference --\n" + expected.output);
    fuzz::check(got.said == expected_said, "the rewrite said other lines");
    fuzz::check(got.triggers_found == expected.triggers_found, "the rewrite found other markers");
    // A spoken side may hold stars.
    if (got.triggers_found && !lexicon) check_lines(got.bytes, text);
    if ((flags & 0x3E) == 0) {
        check_on_disk(text, keephash, got, lexicon ? lexicon->compiled : nullptr,
                      expected.lexicon_count);
    }

    // Line ends: only when the text has no CR of its own, since "\r" + "\n"
    // is one line end where "\r" + "\r\n" is two.
    if (text.find('\r') == std::string_view::npos && text.find('\n') != std::string_view::npos) {
        for (std::string_view end : {"\r\n", "\r"}) {
            const Outcome other = in_memory(with_line_ends(text, end), keephash, compiled);
            fuzz::check(other.said == got.said, "other line ends, other console lines");
            fuzz::check(other.triggers_found == got.triggers_found,
                        "other line ends, other markers found");
            if (got.triggers_found) {
                fuzz::check(other.bytes == got.bytes, "other line ends, other result");
            }
        }
    }
    return 0;
}
