#include "app/lexicon_file.h"

#include "host/host.h"
#include "util/text.h"

namespace app {

namespace {

// The whole file; false when it cannot be opened or read to its end.
bool read_whole_file(const std::u16string& path, std::string& bytes) {
    const host::FileHandle file = host::open_shared_for_reading(path);
    if (file == host::no_file) return false;
    char block[64 * 1024];
    std::int64_t got;
    while ((got = host::read_bytes(file, block, sizeof block)) > 0) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    host::close_file(file);
    return got == 0;
}

}  // namespace

std::shared_ptr<const rewrite::Lexicon> load_lexicon(const std::u16string& path,
                                                     util::Reporter& report) {
    if (!host::file_exists(path)) {
        report.fail(u"...lexicon " + path + u" not found!");
        return nullptr;
    }
    std::string bytes;
    if (!read_whole_file(path, bytes)) {
        report.fail(u"...cannot read lexicon " + path + u"!");
        return nullptr;
    }
    const rewrite::LexiconParse parse = rewrite::parse_lexicon(bytes);
    if (!parse.ok()) {
        report.fail(u"...lexicon " + path + u", line " +
                    util::decimal(static_cast<std::int64_t>(parse.bad_line)) + u": " +
                    util::u(parse.what) + u"!");
        return nullptr;
    }
    return std::make_shared<const rewrite::Lexicon>(parse.rules);
}

}  // namespace app
