// The page-title reader on any bytes.
//
// Input: the page.
//
// Properties: the beginning of the page, cut anywhere, either asks for more
// or gives the title of the whole page (the hand-off reads a long head a
// block at a time and stops at the first answer); a title has no white space
// at either end and no run of it inside; and a title is never longer than
// the text between its tags can give.
#include "fuzz_support.h"
#include "handoff/page_title.h"

namespace {

bool is_space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

void check_shape(const std::u16string& title, std::string_view page) {
    if (title.empty()) return;
    fuzz::check(!is_space(title.front()) && !is_space(title.back()), "white space at an end",
                util::to_utf8(title));
    for (std::size_t i = 1; i < title.size(); ++i) {
        fuzz::check(!(is_space(title[i]) && is_space(title[i - 1])), "a run of white space",
                    util::to_utf8(title));
        fuzz::check(title[i] == u' ' || !is_space(title[i]), "white space other than a space",
                    util::to_utf8(title));
    }
    // Every byte gives at most one unit, references give fewer than they take.
    fuzz::check(title.size() <= page.size(), "a title longer than its page");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const std::optional<std::u16string> whole = handoff::page_title(page, true);
    fuzz::check(whole.has_value(), "no answer for a whole page");
    check_shape(*whole, page);
    // A few cuts, not every one: the property is the same at each.
    for (std::size_t cut : {size / 7, size / 3, size / 2, size - size / 5, size}) {
        const std::optional<std::u16string> part = handoff::page_title(page.substr(0, cut), false);
        if (part) {
            fuzz::check(*part == *whole, "the beginning gave another title than the whole page",
                        util::to_utf8(*part) + " / " + util::to_utf8(*whole));
        }
    }
    return 0;
}
