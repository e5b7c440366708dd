// Reading a lexicon file into rules, and the lexicon's console lines.
// parse_lexicon is pure: bytes in, rules or the first bad line out;
// load_lexicon reads the file through the host and says what went wrong.
#include "host/host.h"
#include "rewrite/lexicon.h"
#include "rewrite/lexicon_text.h"
#include "util/text.h"

namespace rewrite {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

std::string_view trim_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The next line of `bytes` from `at`, without its end (LF, CR LF or CR);
// `at` moves past the end.
std::string_view next_line(std::string_view bytes, std::size_t& at) {
    const std::size_t start = at;
    std::size_t stop = bytes.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) stop = bytes.size();
    at = stop + 1;
    if (stop < bytes.size() && bytes[stop] == '\r' && at < bytes.size() && bytes[at] == '\n') {
        ++at;
    }
    return bytes.substr(start, stop - start);
}

}  // namespace

LexiconParse parse_lexicon(std::string_view bytes) {
    LexiconParse parse;
    if (bytes.starts_with(byte_order_mark)) bytes.remove_prefix(byte_order_mark.size());
    std::size_t number = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view line = next_line(bytes, at);
        ++number;
        auto bad = [&](const char* what) {
            parse.rules.clear();
            parse.bad_line = number;
            parse.what = what;
            return parse;
        };
        // A file saved in a legacy code page or as UTF-16 would match
        // nothing at all: better to say so.
        if (!lexicon_text::is_utf8(line)) return bad("not UTF-8 text (save the lexicon as UTF-8)");
        const std::string_view text = trim_blanks(line);
        if (text.empty() || text.front() == ';') continue;
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) return bad("no \"=\" between written and spoken");
        const std::string_view written = trim_blanks(text.substr(0, equals));
        if (lexicon_text::is_blank(written)) return bad("nothing written before \"=\"");
        parse.rules.push_back(
            {std::string(written), std::string(trim_blanks(text.substr(equals + 1))), number});
    }
    return parse;
}

std::shared_ptr<const Lexicon> load_lexicon(const std::u16string& path, util::Reporter& report) {
    if (!host::file_exists(path)) {
        report.fail(u"...lexicon " + path + u" not found!");
        return nullptr;
    }
    std::string bytes;
    if (!host::read_whole_file(path, bytes)) {
        report.fail(u"...cannot read lexicon " + path + u"!");
        return nullptr;
    }
    const LexiconParse parse = parse_lexicon(bytes);
    if (!parse.ok()) {
        report.fail(u"...lexicon " + path + u", line " +
                    util::decimal(static_cast<std::int64_t>(parse.bad_line)) + u": " +
                    util::u(parse.what) + u"!");
        return nullptr;
    }
    return std::make_shared<const Lexicon>(parse.rules);
}

std::u16string lexicon_count_line(std::int64_t replaced) {
    return u"...lexicon: " + util::decimal(replaced) +
           (replaced == 1 ? u" replacement" : u" replacements");
}

}  // namespace rewrite
