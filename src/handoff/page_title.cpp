#include "handoff/page_title.h"

#include <algorithm>
#include <cstdint>

#include "host/host.h"
#include "util/html_references.h"

namespace handoff {

namespace {

constexpr std::size_t none = std::string_view::npos;
using Answer = std::optional<std::u16string>;

// The elements a head may hold before its title. Any other tag, and any text,
// starts the body: a <title> after it is no longer the head's.
constexpr std::string_view head_elements[] = {"base", "basefont", "bgsound", "head",
                                              "html", "link",     "meta"};
// Elements whose content is no markup: a "<title>" in a script is text.
constexpr std::string_view raw_text_elements[] = {"noframes", "noscript", "script", "style",
                                                  "template"};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <std::size_t N>
bool is_one_of(std::string_view name, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Where `needle` (lower case) first occurs at or after `from`, letter case
// of `text` ignored.
std::size_t find_any_case(std::string_view text, std::string_view needle, std::size_t from) {
    auto same = [](char a, char b) { return lower(a) == b; };
    const auto at = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                needle.begin(), needle.end(), same);
    return at == text.end() ? none : static_cast<std::size_t>(at - text.begin());
}

// Where the end tag of `name` begins: "</name" followed by white space, "/"
// or ">". An end tag cut off by the end of the bytes is none.
std::size_t find_end_tag(std::string_view page, std::string_view name, std::size_t from) {
    const std::string opening = "</" + std::string(name);
    for (std::size_t at = from; (at = find_any_case(page, opening, at)) != none; ++at) {
        const std::size_t after = at + opening.size();
        if (after < page.size() &&
            (is_space(page[after]) || page[after] == '/' || page[after] == '>')) {
            return at;
        }
    }
    return none;
}

// The ">" that ends the tag whose attributes start at `from`; one inside a
// quoted attribute value does not.
std::size_t tag_end(std::string_view page, std::size_t from) {
    char quote = 0;
    bool after_equals = false;
    for (std::size_t at = from; at < page.size(); ++at) {
        const char c = page[at];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '>') {
            return at;
        } else if ((c == '"' || c == '\'') && after_equals) {
            quote = c;
        } else if (!is_space(c)) {
            after_equals = c == '=';
        }
    }
    return none;
}

// References decoded, and the bytes as a browser reads UTF-8; a zero byte
// is shown as U+FFFD, as a browser shows one in a title.
std::u16string decoded(std::string_view text) {
    std::u16string out = util::decode_references_utf16(text);
    std::replace(out.begin(), out.end(), u'\0', u'\uFFFD');
    return out;
}

// Runs of white space made one space, none at either end.
std::u16string collapsed(const std::u16string& text) {
    std::u16string out;
    bool gap = false;
    for (const char16_t c : text) {
        if (c < 0x80 && is_space(static_cast<char>(c))) {
            gap = !out.empty();
            continue;
        }
        if (gap) out += u' ';
        gap = false;
        out += c;
    }
    return out;
}

// Reads the page from one markup item to the next until the head's title,
// or the end of the head, decides.
class HeadReader {
public:
    HeadReader(std::string_view page, bool whole) : page_(page), whole_(whole) {}

    Answer title() {
        const std::string_view byte_order_mark = "\xEF\xBB\xBF";
        if (page_.size() < byte_order_mark.size() && byte_order_mark.starts_with(page_)) {
            return out_of_bytes();
        }
        std::size_t at = page_.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
        for (;;) {
            while (at < page_.size() && is_space(page_[at])) ++at;
            if (at == page_.size()) return out_of_bytes();
            if (page_[at] != '<') return std::u16string();
            if (at + 1 == page_.size()) return out_of_bytes();
            const char next = page_[at + 1];
            if (is_letter(next)) {
                if (is_title(at)) return title_text(at);
                at = after_start_tag(at);
            } else if (next == '!' || next == '?' || next == '/') {
                at = after_other(at);
            } else {
                return std::u16string();  // a "<" that is text
            }
            if (at == none) return out_of_bytes();
            if (at == head_over) return std::u16string();
        }
    }

private:
    static constexpr std::size_t head_over = none - 1;

    // The bytes ran out: at the end of the file there is no title.
    Answer out_of_bytes() const { return whole_ ? Answer(std::u16string()) : std::nullopt; }

    std::string name_at(std::size_t at) const {
        std::string name;
        while (at < page_.size() && !is_space(page_[at]) && page_[at] != '/' && page_[at] != '>') {
            name += lower(page_[at++]);
        }
        return name;
    }

    bool is_title(std::size_t at) const {
        const std::size_t end = at + 1 + 5;
        return end < page_.size() && name_at(at + 1) == "title";
    }

    Answer title_text(std::size_t at) const {
        const std::size_t open_end = tag_end(page_, at + 6);
        if (open_end == none) return out_of_bytes();
        std::size_t close = find_end_tag(page_, "title", open_end + 1);
        if (close == none) {
            if (!whole_) return std::nullopt;
            close = page_.size();  // a browser takes the rest of the page
        }
        return collapsed(decoded(page_.substr(open_end + 1, close - open_end - 1)));
    }

    std::size_t after_start_tag(std::size_t at) const {
        const std::string name = name_at(at + 1);
        const std::size_t end = tag_end(page_, at + 1 + name.size());
        if (end == none) return none;
        if (is_one_of(name, head_elements)) return end + 1;
        if (!is_one_of(name, raw_text_elements)) return head_over;
        const std::size_t close = find_end_tag(page_, name, end + 1);
        return close == none ? none : close;
    }

    // Comments, declarations and end tags.
    std::size_t after_other(std::size_t at) const {
        if (page_.substr(at, 4) == "<!--") {
            const std::size_t end = page_.find("-->", at + 2);
            return end == none ? none : end + 3;
        }
        if (page_[at + 1] == '/' && name_at(at + 2) == "head" && at + 6 < page_.size()) {
            return head_over;
        }
        const std::size_t end = page_.find('>', at + 2);
        return end == none ? none : end + 1;
    }

    std::string_view page_;
    bool whole_;
};

}  // namespace

std::optional<std::u16string> page_title(std::string_view page, bool whole) {
    return HeadReader(page, whole).title();
}

std::u16string read_page_title(const std::u16string& file) {
    const host::FileHandle handle = host::open_shared_for_reading(file);
    if (handle == host::no_file) return {};
    // Most heads are short: a first look at the beginning, then twice as
    // much each time, so that a long head is not read over and over.
    std::string page;
    std::size_t block = 16 * 1024;
    Answer title;
    for (;;) {
        const std::size_t had = page.size();
        page.resize(had + block);
        const std::int64_t got = host::read_bytes(handle, page.data() + had, block);
        page.resize(had + static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
        title = page_title(page, got <= 0);
        if (title || got <= 0) break;
        block *= 2;
    }
    host::close_file(handle);
    return title.value_or(std::u16string());
}

}  // namespace handoff
