/*
 * Filters a book's text down to its marked or triggered sections, once for HTML through filter()
 * and once for markdown through markdown(). Both turn a paragraph into a Heard, which ties each
 * heard byte to its source bytes, look for markers in the heard text, and let cut() label the
 * source bytes to keep or drop. Whether a section is open passes from one paragraph to the next,
 * so paragraphs must be handled in document order. Kept text is then rewritten for reading:
 * references or markup first, dashes next, the lexicon last.
 */
#include "reference/reference_rewrite.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <utility>

#include "reference/reference_lexicon.h"
#include "rewrite/case_fold.h"
#include "rewrite/markers.h"
#include "util/html_references.h"
#include "util/text.h"
#include "util/utf8.h"

namespace reference {

namespace {
constexpr std::size_t npos = std::string_view::npos;
// Declared ahead of its definition because markup_end, which stands outside the unnamed namespace,
// needs it.
bool is_space(char c);
}  // namespace

// Where the markup that begins with the "<" at text[open] ends: past its
// ">", or npos when the text ends first. A byte at a time, as a browser
// reads it: a double quote opens a value only right after "=" (white space
// between); a comment ends at its first "-->"; a script or style element
// runs to its closing tag.
std::size_t markup_end(std::string_view text, std::size_t open) {
    if (text.substr(open, 4) == "<!--") {
        const std::size_t body = open + 4;
        // The short comments "<!-->" and "<!--->" end at once; a search for "-->" from the body
        // would run past them into later text.
        if (text.substr(body, 1) == ">") return body + 1;
        if (text.substr(body, 2) == "->") return body + 2;
        const std::size_t end = text.find("-->", body);
        return end == npos ? npos : end + 3;
    }
    bool quoted = false, raw_done = false;
    char last = 0;  // the last byte that is not white space, outside values
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Forgetting the "=" here keeps a second quote right after the value from opening
            // another one.
            if (c == '"') quoted = false, last = 0;
            continue;
        }
        if (c == '"' && last == '=') {
            quoted = true;
            continue;
        }
        if (c != '>') {
            if (!is_space(c)) last = c;
            continue;
        }
        // Reached at a ">" outside a quoted value. For a script or style tag this is only the end
        // of the opening tag, so the search goes on to the closing one.
        const std::string_view content = text.substr(open + 1, i - open - 1);
        std::string_view close;
        for (const char* name : {"script", "style"}) {
            const std::string_view n(name);
            if (raw_done || content.substr(0, n.size()) != n || content.back() == '/') continue;
            // The name must end here, so "<scripted>" is an ordinary tag and stops at its own ">".
            // The comparison is exact, in lower case.
            if (content.size() > n.size() && !is_space(content[n.size()]) &&
                content[n.size()] != '/') {
                continue;
            }
            close = n == "script" ? "</script" : "</style";
        }
        if (close.empty()) return i + 1;
        raw_done = true;
        const std::size_t at = text.find(close, i + 1);
        if (at == npos) return npos;
        // Leaves i on the last byte of "</script", and the next unquoted ">" ends the element, as
        // raw_done stops a second search. In "<script>a>b</script>" the close is found at 11, i
        // becomes 18, and the ">" at 19 returns 20.
        i = at + close.size() - 1;
        last = 0;
    }
    return npos;
}

namespace {

// page is what goes into the HTML, heard is what markers and the trigger are compared with. They
// differ for the em dash alone, which is a reference on the page and the character itself when
// heard.
struct Row {
    char32_t c;
    const char* page;
    const char* heard;
};
const Row rows[] = {
    {0x2010, "-", "-"},
    {0x2011, "-", "-"},
    {0x2012, "-", "-"},
    {0x2013, "-", "-"},
    {0x2014, "&mdash;", "\xE2\x80\x94"},
    {0x2018, "'", "'"},
    {0x2019, "'", "'"},
    {0x201A, "'", "'"},
    {0x201C, "\"", "\""},
    {0x201D, "\"", "\""},
    {0x201E, "\"", "\""},
    {0x2026, "...", "..."},
    {0xE9, "e", "e"},
};

const Row* row_of(char32_t c) {
    for (const Row& r : rows) {
        if (r.c == c) return &r;
    }
    return nullptr;
}

std::string utf8(char32_t c) {
    std::string out;
    util::append_utf8(c, out);
    return out;
}

bool is_space(char c) { return std::string_view(" \t\n\r\f").find(c) != std::string_view::npos; }

// Every occurrence, left to right, no overlaps.
std::string replace_every(const std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the hit in the source, so a replacement is never searched again:
    // "a---b" with "--" to "&mdash;" gives "a&mdash;-b". `from` must not be empty, or the position
    // would never advance.
    std::string out;
    std::size_t i = 0;
    for (std::size_t hit; (hit = text.find(from, i)) != std::string::npos; i = hit + from.size()) {
        out.append(text, i, hit - i);
        out += to;
    }
    out.append(text, i, std::string::npos);
    return out;
}

// Each run of white space, the no-break space among it, as one space.
std::string collapse(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The no-break space is two bytes, so it is tested as a pair and its second byte is
        // stepped over below.
        const bool nbsp = text.compare(i, 2, "\xC2\xA0") == 0;
        if (!nbsp && !is_space(text[i])) {
            out += text[i];
            continue;
        }
        if (out.empty() || out.back() != ' ') out += ' ';
        if (nbsp) ++i;
    }
    return out;
}

// A heard text and, for each of its bytes, the source bytes it came from.
struct Heard {
    std::string text;
    // Has exactly one entry for each byte of text. All bytes that one reference produced share the
    // range of the whole reference.
    std::vector<std::pair<std::size_t, std::size_t>> from;
    // A space after a space adds no byte but stretches the range of the one before. In "a <b> b"
    // the single heard space covers source bytes 1 to 6, tag included.
    void add(const std::string& bytes, std::size_t b, std::size_t e) {
        for (char c : bytes) {
            if (c == ' ' && !text.empty() && text.back() == ' ') {
                from.back().second = e;
                continue;
            }
            text += c;
            from.emplace_back(b, e);
        }
    }
};

// A line of markdown left with nothing but the markup of its block:
// numbers with "." or ")" after them, then "#", ">", "-", "*", "+" and white
// space, taken out in that order.
bool only_block_markup(const std::string& line) {
    // Digits go only together with their "." or ")": "12. > " leaves nothing and counts as block
    // markup, while "12" alone stays and does not. An empty line counts too.
    std::string rest = std::regex_replace(line, std::regex("[0-9]+[.)]"), "");
    rest.erase(
        std::remove_if(
            rest.begin(), rest.end(),
            [](char c) { return std::string_view(" \t#>-*+").find(c) != std::string_view::npos; }),
        rest.end());
    return rest.empty();
}

// Which markup each byte of an HTML text belongs to: true inside it. With
// `starts`, also where each piece begins.
std::vector<bool> in_tags(const std::string& text, std::vector<bool>* starts = nullptr) {
    std::vector<bool> tag(text.size());
    if (starts) starts->assign(text.size(), false);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        // Adjacent tags such as "<b><i>" form one unbroken run of true, so the starts are needed
        // to tell where the second one begins.
        if (starts) (*starts)[i] = true;
        // Markup that never closes claims the rest of the text.
        const std::size_t end = std::min(markup_end(text, i), text.size());
        for (std::size_t k = i; k < end; ++k) tag[k] = true;
        i = end - 1;
    }
    return tag;
}

// The length does not change, so an offset found in the lowered copy is valid in the original.
std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Where a comment anchor that begins at text[i] ends (past its "</a>", or
// its own tag when there is none); npos when none begins there: "<a", white
// space, and an href whose value, quoted or not, begins with "#cmnt".
std::size_t comment_anchor_end(const std::string& text, std::size_t i) {
    const std::string lower = lower_ascii(text.substr(i, 2));
    if (lower != "<a" || i + 2 >= text.size() || !is_space(text[i + 2])) return npos;
    const std::size_t gt = std::min(markup_end(text, i), text.size());
    const std::string tag = lower_ascii(text.substr(i, gt - i));
    bool link = false;
    for (std::size_t at = tag.find("href"); at != npos; at = tag.find("href", at + 1)) {
        // White space must come before the name, so "data-href" does not count. The index cannot
        // fall below zero, as the tag begins with "<a" and white space.
        if (!is_space(tag[at - 1])) continue;
        std::size_t k = at + 4;
        while (k < tag.size() && is_space(tag[k])) ++k;
        if (k == tag.size() || tag[k] != '=') continue;
        ++k;
        while (k < tag.size() && is_space(tag[k])) ++k;
        if (k < tag.size() && (tag[k] == '"' || tag[k] == '\'')) ++k;
        // One matching href is enough, whatever other attributes called href the tag has.
        link = link || tag.compare(k, 5, "#cmnt") == 0;
    }
    if (!link) return npos;
    const std::size_t close = lower_ascii(text).find("</a>", gt);
    return close == npos ? gt : close + 4;
}

// Tags add nothing to the heard text, so "im<b>mer</b>sive" is heard as one word and a marker is
// found across formatting. The ranges still lead back to the source bytes on both sides of the
// tag.
Heard hear_html(const std::string& text) {
    Heard h;
    std::vector<bool> starts;
    const std::vector<bool> tag = in_tags(text, &starts);
    for (std::size_t i = 0; i < text.size();) {
        // A comment's anchor is never heard.
        if (starts[i] && comment_anchor_end(text, i) != npos) {
            // Jumps past the closing tag, so the anchor's own words are silent along with its
            // markup.
            i = comment_anchor_end(text, i);
            continue;
        }
        if (tag[i]) {
            ++i;
            continue;
        }
        std::size_t stretch_end = i;
        while (stretch_end < text.size() && !tag[stretch_end]) ++stretch_end;
        // Ends the view at the next tag, so a reference cannot be completed by bytes that lie
        // behind the tag.
        const std::string_view stretch = std::string_view(text).substr(0, stretch_end);
        const util::Reference r = util::reference_at(stretch, i);
        if (text[i] == '&' && r.length > 0) {
            for (char32_t c : {r.first, r.second}) {
                if (c == 0) continue;
                const Row* row = row_of(c);
                const bool space = c == 0xA0 || (c < 0x80 && is_space(static_cast<char>(c)));
                // The row table is used for references only; literal bytes below are heard as they
                // stand, one at a time.
                h.add(space ? " " : row ? row->heard : utf8(c), i, i + r.length);
            }
            i += r.length;
        } else if (text.compare(i, 2, "\xC2\xA0") == 0) {
            h.add(" ", i, i + 2);
            i += 2;
        } else {
            h.add(is_space(text[i]) ? " " : std::string(1, text[i]), i, i + 1);
            ++i;
        }
    }
    return h;
}

// An unescaped star is not heard, so emphasis does not hide a marker. An escaped character is
// heard without its backslash but its range covers both bytes, so cutting a marker takes the
// backslash along.
Heard hear_markdown(const std::string& text) {
    Heard h;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() &&
            std::ispunct(static_cast<unsigned char>(text[i + 1]))) {
            h.add(std::string(1, text[i + 1]), i, i + 2);
            ++i;
        } else if (c != '*') {
            h.add(is_space(c) ? " " : std::string(1, c), i, i + 1);
        }
    }
    return h;
}

enum Label { heard, silent, marker };

// Each source byte labelled by where it stands against the markers.
struct Cut {
    std::vector<Label> labels;
    bool in_section = false;
    bool words_heard = false;
    bool opened_by_start = false;
    std::vector<rewrite::Marker> markers;
};

// `on` tells whether text at the current place is kept. For "x", a start marker and "y" outside a
// section, x is silent, y is heard and the section stays open. With `whole` the markers are still
// cut out, but they switch nothing: all other text is heard and in_section ends up true.
Cut cut(const Heard& h, std::size_t size, bool in_section, bool whole) {
    Cut c;
    bool on = in_section || whole;
    std::size_t at = 0, heard_at = 0;
    auto words = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (h.text[i] != ' ') return true;
        }
        return false;
    };
    c.labels.assign(size, silent);
    for (const rewrite::MarkerMatch& m : rewrite::find_markers(h.text)) {
        // From the first source byte of the marker's first character to the last of its final one,
        // so tags and backslashes in between get the marker label too.
        const std::size_t b = h.from[m.begin].first, e = h.from[m.end - 1].second;
        for (std::size_t i = at; i < b; ++i) c.labels[i] = on ? heard : silent;
        if (on && words(heard_at, m.begin)) c.words_heard = true;
        for (std::size_t i = b; i < e; ++i) c.labels[i] = marker;
        const bool start = m.kind == rewrite::MarkerClass::start;
        c.markers.push_back(start ? rewrite::Marker::start : rewrite::Marker::end);
        // Both assignments depend on the condition. The last marker of the paragraph decides what
        // the next paragraph starts with.
        if (!whole) on = start, c.opened_by_start = start;
        at = e;
        heard_at = m.end;
    }
    // Labels what follows the last marker, or the whole paragraph when it has none.
    for (std::size_t i = at; i < size; ++i) c.labels[i] = on ? heard : silent;
    if (on && words(heard_at, h.text.size())) c.words_heard = true;
    c.in_section = on;
    return c;
}

// The tags of `text` and its line breaks, the rest left out.
std::string tags_and_line_breaks(const std::string& text) {
    std::string out;
    const std::vector<bool> tag = in_tags(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (tag[i] || text[i] == '\n' || text[i] == '\r') out += text[i];
    }
    return out;
}

// Applied to the trigger as well as to the text, so case and an accent on "e" make no difference.
// Only whether the trigger occurs is asked, so a changed length does no harm.
std::string fold(const std::string& text) {
    std::string f = rewrite::fold_case(text);
    rewrite::e_for_e_acute(f);
    return f;
}

}  // namespace

std::string normalize(std::string_view in) {
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char b = static_cast<unsigned char>(in[i]);
        // The table's characters all begin with E2 80 or are C3 A9, so other lead bytes are copied
        // one at a time, as is a lead byte that ends the input.
        if ((b != 0xE2 && b != 0xC3) || i + 1 >= in.size()) {
            out += in[i++];
            continue;
        }
        const unsigned char b2 = static_cast<unsigned char>(in[i + 1]);
        if (b == 0xC3) {
            out += b2 == 0xA9 ? std::string("e") : std::string(in.substr(i, 2));
            i += 2;
            continue;
        }
        // Outside E2 80 the first two bytes are copied and the third comes round as an ordinary
        // byte: E2 82 AC passes unchanged.
        if (b2 != 0x80 || i + 2 >= in.size()) {
            out += in.substr(i, 2);
            i += 2;
            continue;
        }
        const unsigned char b3 = static_cast<unsigned char>(in[i + 2]);
        // After E2 80 the low six bits of the third byte give the offset from U+2000: 0x94 gives
        // 0x14, hence U+2014 and "&mdash;" on the page.
        const Row* row = b3 >= 0x80 && b3 <= 0xBF ? row_of(0x2000 + (b3 & 0x3F)) : nullptr;
        out += row ? std::string(row->page) : std::string(in.substr(i, 3));
        i += 3;
    }
    return out;
}

// Uses the heard column, unlike normalize, because the result is compared with heard text: an em
// dash stays the character, and curly quotes become straight ones.
std::string trigger_as_read(std::string_view trigger) {
    std::string out;
    for (std::size_t i = 0; i < trigger.size();) {
        // A character as util's UTF-8 reader takes one; a byte that begins
        // none stays as it is.
        const util::Utf8Character c = util::decode_utf8_at(trigger, i);
        const std::size_t n = c.valid ? c.length : 1;
        const Row* row = c.valid ? row_of(c.code_point) : nullptr;
        out += row ? std::string(row->heard) : std::string(trigger.substr(i, n));
        i += n;
    }
    return collapse(out);
}

// Updates the section state in `p` and returns whether a marker or the trigger was found. On false
// only keep has been set, to whether a section was already open; the text and found_text are as
// before.
bool scan_paragraph(Paragraph& p, bool use_markers, const std::string& trigger) {
    p.keep = p.in_section;
    if (p.text.empty()) return false;
    const Heard h = hear_html(p.text);
    const bool has_trigger =
        !trigger.empty() && fold(h.text).find(fold(trigger)) != std::string::npos;
    const bool has_markers = use_markers && !rewrite::find_markers(h.text).empty();
    if (!has_markers && !has_trigger) return false;
    p.found_text = h.text;
    if (has_markers) {
        // The trigger makes the whole paragraph heard: its markers are cut out but do not close or
        // open anything, and the section is open afterwards.
        const Cut c = cut(h, p.text.size(), p.in_section, has_trigger);
        const std::vector<bool> tag = in_tags(p.text);
        std::string out;
        for (std::size_t i = 0; i < p.text.size(); ++i) {
            const char ch = p.text[i];
            // Tags are kept even in silent text, so elements stay balanced around the cut. Of
            // silent text only the line breaks remain; a line break inside a marker goes with it.
            if (tag[i] || c.labels[i] == heard ||
                (c.labels[i] == silent && (ch == '\n' || ch == '\r'))) {
                out += ch;
            }
        }
        p.text = out;
        p.in_section = c.in_section;
        // A paragraph that closes a section is still kept when words were heard before its end
        // marker.
        p.keep = c.in_section || c.words_heard;
        p.opened_by_start = c.opened_by_start && !has_trigger;
        return true;
    }
    // The trigger alone, inside a section that a start marker opened, leaves
    // it as it was.
    if (!p.in_section) p.opened_by_start = false;
    // The trigger opens a section that begins with this paragraph and runs on through those that
    // follow, until an end marker in a paragraph without the trigger closes it.
    p.in_section = true;
    p.keep = true;
    return true;
}

namespace {

// Walks the text once, from pos_ to the end, so an object serves for a single run(). The read
// position, the section state and the last found text live in members that the helpers below
// share.
class SecondPass {
public:
    SecondPass(std::string_view scratch, const Settings& settings)
        : in_(without_zero_bytes(scratch)), settings_(settings) {
        // The trigger read as the body's text is, after the first pass.
        trigger_ = trigger_as_read(settings.trigger);
    }

    Result run() {
        std::string pending;
        // The prologue is copied unfiltered up to and including the body tag. The tags are sought
        // in this order, and one that is absent lets the read run to the end of the text.
        for (const char* name : {"html", "head", "/head", "body"}) {
            read_to_tag({name});
            pending += paragraph_text_;
            if (matched_) pending += "<" + tag_content_ + ">";
        }
        result_.output += pending;
        const std::vector<std::string> openers{"h1", "h2", "h3", "h4", "h5", "h6", "p", "li"};
        const std::vector<std::string> paragraph_end{"/p"};
        const std::vector<std::string> heading_end{"/h1", "/h2", "/h3", "/h4", "/h5", "/h6"};
        const std::vector<std::string> item_end{"/li", "h1", "h2", "h3", "h4",
                                                "h5",  "h6", "p",  "li"};
        for (;;) {
            read_to_tag(openers);
            // Comes before the check for the end, so what follows the last paragraph is still
            // written.
            between(paragraph_text_);
            std::string open_tag = tag_content_;
            // Past this check an opener has matched, so open_tag is not empty and its first letter
            // can choose the list of closing tags.
            if (pos_ == in_.size()) break;
            bool ended = false;
            for (;;) {
                read_to_tag(open_tag[0] == 'p'   ? paragraph_end
                            : open_tag[0] == 'l' ? item_end
                                                 : heading_end);
                // Only a list item goes round again, when another opener comes before its "/li".
                // In "<li>a<p>b</p>" the "<li>a" is treated as material between paragraphs and the
                // "p" becomes the open one.
                if (open_tag[0] != 'l' || tag_content_.empty() || tag_content_[0] == '/') break;
                // A list item around another paragraph element is material.
                between("<" + open_tag + ">" + paragraph_text_);
                open_tag = tag_content_;
                if (pos_ == in_.size()) {
                    ended = true;
                    break;
                }
            }
            if (ended) break;
            // The test for a hash break looks at the text before cutting, so a "#" that shared its
            // paragraph with a marker does not become a break.
            const std::string before_cut = paragraph_text_;
            if (scan()) result_.found.push_back(found_text_);
            // Drops the paragraph with its opening and closing tags. The found text has been
            // recorded already.
            if (!keep_) continue;
            result_.triggers_found = true;
            std::string text = paragraph_text_;
            if (!settings_.keephash && is_hash_break(before_cut)) text = hash_break(text);
            result_.output += "<" + open_tag + ">" + kept(text) + "<" + tag_content_ + ">";
        }
        result_.reads_to_end = result_.in_section && opened_by_start_;
        return result_;
    }

private:
    // Between paragraphs: kept whole in a section, else tags alone.
    void between(const std::string& text) {
        result_.output += result_.in_section ? kept(text) : tags_and_line_breaks(text);
    }

    // The text outside tags, each stretch between two tags decoded, with
    // no-break spaces as spaces.
    static std::vector<std::string> decoded_stretches(const std::string& text) {
        // Each stretch is decoded on its own, so a reference split by a tag is not put together.
        // No-break spaces are replaced after decoding, which catches those written as references
        // as well.
        const std::vector<bool> tag = in_tags(text);
        std::vector<std::string> stretches;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t end = i;
            while (end < text.size() && tag[end] == tag[i]) ++end;
            if (!tag[i]) {
                stretches.push_back(replace_every(util::decode_references(text.substr(i, end - i)),
                                                  "\xC2\xA0", " "));
            }
            i = end;
        }
        return stretches;
    }

    // Text outside tags of only "#" and white space (references read as
    // what they stand for), one "#" at least.
    static bool is_hash_break(const std::string& text) {
        // Stretches are joined before the test, so "# <b>#</b>" is a hash break, while "#1" is
        // not.
        std::string plain;
        for (const std::string& stretch : decoded_stretches(text)) plain += stretch;
        plain = collapse(plain);
        return plain.find('#') != std::string::npos &&
               plain.find_first_not_of("# ") == std::string::npos;
    }

    // Its tags, and "... break ..." for the first text that is not white
    // space.
    static std::string hash_break(const std::string& text) {
        const std::vector<bool> tag = in_tags(text);
        std::string out;
        bool said = false;
        for (std::size_t i = 0; i < text.size();) {
            if (tag[i]) {
                out += text[i++];
                continue;
            }
            std::size_t end = i;
            while (end < text.size() && !tag[end]) ++end;
            const std::string plain = collapse(
                replace_every(util::decode_references(text.substr(i, end - i)), "\xC2\xA0", " "));
            // Text outside tags is dropped, and only the first stretch with something in it is
            // replaced: "<b>#</b> #" becomes "<b>... break ...</b>".
            if (!said && plain.find_first_not_of(' ') != std::string::npos) {
                out += "... break ...";
                said = true;
            }
            i = end;
        }
        return out;
    }

    // The references of typographic characters outside tags, and the
    // comment anchors, as the listener gets them.
    static std::string mapped(const std::string& text) {
        std::vector<bool> starts;
        const std::vector<bool> tag = in_tags(text, &starts);
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
            if (starts[i] && comment_anchor_end(text, i) != npos) {
                // Reading goes on after it as at the start of a text.
                return out + mapped(text.substr(comment_anchor_end(text, i)));
            }
            if (!tag[i] && text[i] == '&') {
                const util::Reference r = util::reference_at(text, i);
                // A reference to two code points, or to a character that has no row, is copied as
                // written: "&rsquo;" becomes an apostrophe, "&amp;" stays.
                const Row* row = r.length > 0 && r.second == 0 ? row_of(r.first) : nullptr;
                if (row) {
                    out += row->page;
                    i += r.length;
                    continue;
                }
            }
            out += text[i++];
        }
        return out;
    }

    // Kept text: references, then dashes, then the lexicon.
    std::string kept(std::string text) {
        // The order matters: two "&ndash;" references become "--" here and are then counted and
        // turned into one "&mdash;" below. The lexicon sees the text with both steps done.
        text = mapped(text);
        if (settings_.emdash) {
            std::size_t at = 0;
            // Steps by two like replace_every, so the count equals the replacements made: five
            // hyphens count as two.
            while ((at = text.find("--", at)) != std::string::npos) {
                ++result_.dash_count;
                at += 2;
            }
            text = replace_every(text, "--", "&mdash;");
        }
        if (settings_.lexicon) result_.lexicon_count += settings_.lexicon->apply(text, true);
        return text;
    }

    // The text before the next listed tag, unlisted tags kept in it; a tag
    // cut off by the end is dropped.
    void read_to_tag(const std::vector<std::string>& names) {
        paragraph_text_.clear();
        tag_content_.clear();
        matched_ = false;
        while (!matched_ && pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c != '<') {
                paragraph_text_ += c;
                ++pos_;
                continue;
            }
            const std::size_t end = markup_end(in_, pos_);
            if (end == npos) {
                // A tag cut off by the end is dropped.
                pos_ = in_.size();
                break;
            }
            // Takes what stands between "<" and ">": for "<p>" at 0, end is 3 and the length is 1.
            finish_tag(std::string(in_.substr(pos_ + 1, end - pos_ - 2)), names);
            pos_ = end;
        }
    }

    void finish_tag(const std::string& buffer, const std::vector<std::string>& names) {
        tag_content_ = buffer;
        // The name ends at white space or "=", so "p class" gives "p", while "br/" keeps its
        // slash. It must equal a listed name exactly, case included.
        const std::string name = buffer.substr(0, buffer.find_first_of(" \t\n\r\f="));
        for (const std::string& n : names) {
            if (n == name) {
                matched_ = true;
                return;
            }
        }
        paragraph_text_ += "<" + tag_content_ + ">";
        tag_content_.clear();
    }

    // Lends the running state to scan_paragraph and takes it back whether or not anything was
    // found, so that the next paragraph starts from it.
    bool scan() {
        Paragraph p{paragraph_text_, result_.in_section, found_text_, false, opened_by_start_};
        const bool found = scan_paragraph(p, settings_.use_markers, trigger_);
        paragraph_text_ = p.text;
        result_.in_section = p.in_section;
        found_text_ = p.found_text;
        keep_ = p.keep;
        opened_by_start_ = p.opened_by_start;
        return found;
    }

    // A zero byte adds nothing anywhere.
    static std::string without_zero_bytes(std::string_view bytes) {
        std::string out(bytes);
        out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
        return out;
    }

    // An own copy, so the caller's bytes are not needed after construction; settings_ is a
    // reference and must outlive the object.
    std::string in_;
    std::size_t pos_ = 0;
    const Settings& settings_;
    Result result_;
    std::string paragraph_text_, tag_content_, found_text_, trigger_;
    bool matched_ = false;
    bool keep_ = false;
    bool opened_by_start_ = false;
};

}  // namespace

Result filter(std::string_view scratch, const Settings& settings) {
    return SecondPass(scratch, settings).run();
}

namespace {

// Lines end at LF, CR or CR LF; a last line without an end is a line too.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') {
            line += text[i];
            continue;
        }
        // CR LF counts as one line end, so it gives no empty line: "a", CR LF, LF, "b" makes "a",
        // "" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

// Where the bracket at t[open] closes, nested ones and escaped characters
// passed over; npos when it does not.
std::size_t matching(std::string_view t, std::size_t open) {
    // t[open] has to be "[" or "(". Only brackets of that kind are counted, so a "(" inside square
    // brackets needs no partner.
    const char opening = t[open], closing = opening == '[' ? ']' : ')';
    int depth = 0;
    for (std::size_t i = open; i < t.size(); ++i) {
        if (t[i] == '\\') {
            ++i;
        } else if (t[i] == opening) {
            ++depth;
        } else if (t[i] == closing && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The words of a line of pandoc's markdown: an image is its description, a
// link its text, an address in angle brackets the address; footnote
// references and comments go. Escapes stay.
std::string markup_words(std::string_view t) {
    std::string out;
    const auto npos = std::string_view::npos;
    for (std::size_t i = 0; i < t.size();) {
        // An escape is copied as a pair, so an escaped bracket cannot begin a link. The final
        // removal of backslashes happens in markdown().
        if (t[i] == '\\') {
            out += t.substr(i, 2);
            i += 2;
            continue;
        }
        // "![text](target)" and "[text](target)"
        const std::size_t square = t.substr(i, 2) == "![" ? i + 1 : t[i] == '[' ? i : npos;
        if (square != npos && t.substr(i, 2) != "[^") {
            const std::size_t close = matching(t, square);
            // The target's "(" must follow the "]" directly; otherwise the brackets are copied as
            // plain text.
            if (close != npos && close + 1 < t.size() && t[close + 1] == '(') {
                const std::size_t target = matching(t, close + 1);
                if (target != npos) {
                    // Goes through the text again, so an image inside a link is reduced to its
                    // description.
                    out += markup_words(t.substr(square + 1, close - square - 1));
                    i = target + 1;
                    continue;
                }
            }
        }
        if (t.substr(i, 2) == "[^") {
            const std::size_t close = matching(t, i);
            if (close != npos) {
                i = close + 1;
                continue;
            }
        }
        if (t.substr(i, 4) == "<!--") {
            const std::size_t end = t.find("-->", i + 4);
            if (end != npos) {
                i = end + 3;
                continue;
            }
        }
        if (t[i] == '<') {
            const std::size_t end = t.find_first_of(" \t\\>", i + 1);
            // At least one character and no white space or backslash may stand between the
            // brackets, so "a < b" and "<>" are left as they are.
            if (end != npos && end > i + 1 && t[end] == '>') {
                out += markup_words(t.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
        }
        out += t[i++];
    }
    return out;
}

MarkdownResult markdown(std::string_view text, bool keephash, const PlainLexicon* lexicon) {
    MarkdownResult r;
    std::string scratch;
    bool section = false, opened_by_start = false;
    auto keep_line = [&](std::string line) {
        // Once a line starts as a quotation, each "> " in it becomes five spaces, so "> > a" is
        // indented by ten.
        if (line.rfind("> ", 0) == 0) line = replace_every(line, "> ", "     ");
        if (line == ">") line.clear();
        scratch += line + "\r\n";
    };
    auto blank = [](const std::string& line) {
        return line.find_first_not_of(" \t\f") == std::string::npos;
    };
    std::vector<std::string> lines = split_lines(text);
    for (std::size_t i = 0; i <= lines.size();) {
        if (i < lines.size() && blank(lines[i])) {
            if (section) keep_line(lines[i]);
            ++i;
            continue;
        }
        if (i == lines.size()) break;
        std::string paragraph;
        const std::size_t first = i;
        std::size_t j = i;
        // Joins the lines with a line feed, which hear_markdown hears as a space, so a marker may
        // run over a line end.
        for (; j < lines.size() && !blank(lines[j]); ++j) {
            paragraph += (j > i ? "\n" : "") + lines[j];
        }
        i = j;
        const Heard h = hear_markdown(paragraph);
        // There is no trigger in markdown, so markers alone open and close sections.
        const Cut c = cut(h, paragraph.size(), section, false);
        for (rewrite::Marker m : c.markers) {
            r.said.push_back("...found " + std::string(rewrite::canonical_marker(m)));
            if (m == rewrite::Marker::start) r.triggers_found = true;
        }
        if (c.markers.empty()) {
            if (section) {
                for (std::size_t k = first; k < i; ++k) keep_line(lines[k]);
            }
            continue;
        }
        // Line by line: its heard bytes; out when its end is heard or it
        // has words in a section.
        std::size_t at = 0;
        for (;;) {
            std::size_t end = paragraph.find('\n', at);
            if (end == std::string::npos) end = paragraph.size();
            std::string kept;
            bool had_marker = false;
            for (std::size_t k = at; k < end; ++k) {
                // Marker and silent bytes are both left out, so the words around a marker remain
                // only where the section was open.
                if (c.labels[k] == heard) kept += paragraph[k];
                if (c.labels[k] == marker) had_marker = true;
            }
            // The last line has no line feed to look up, so the state after the paragraph stands
            // in for it.
            const bool end_heard = end == paragraph.size() ? c.in_section : c.labels[end] == heard;
            // A line that loses its marker and keeps only a list number or quotation sign is
            // emptied. It still leaves a blank line when its end is heard.
            if (had_marker && only_block_markup(kept)) kept.clear();
            if (end_heard || !blank(kept)) keep_line(kept);
            if (end == paragraph.size()) break;
            at = end + 1;
        }
        section = c.in_section;
        opened_by_start = c.opened_by_start;
    }
    if (r.triggers_found && section && opened_by_start) {
        r.said.push_back("...no << endimmersive >> after << immersive >>: reading to the end");
    }
    // Without a start marker the text is returned byte for byte, line ends included, even if end
    // markers were reported.
    if (!r.triggers_found) {
        r.output = text;
        return r;
    }
    std::string paragraph;
    const auto flush = [&] {
        // Runs over the joined lines of a paragraph, so a written form with a space in it can
        // match across a line end.
        if (lexicon) r.lexicon_count += lexicon->apply(paragraph, false);
        r.output += paragraph;
        paragraph.clear();
    };
    bool note = false;
    for (std::string line : split_lines(scratch)) {
        // A footnote's text "[^name]: ...", with the blank and indented
        // lines after it, is not read.
        if (note && (blank(line) || line.rfind("    ", 0) == 0 || line.rfind("\t", 0) == 0))
            continue;
        const std::size_t colon = line.find("]:");
        // For "[^12]: text" colon is 4 and the name is the two bytes from 2; a colon of 2 would
        // mean an empty name. The flag carries over to the following lines and is decided anew at
        // the first one that is neither blank nor indented.
        note = line.rfind("[^", 0) == 0 && colon != std::string::npos && colon > 2 &&
               line.substr(2, colon - 2).find_first_of(" \t[]") == std::string::npos;
        if (note) continue;
        if (line == "#" || line == "\\x" || line == "\\#")
            line = keephash ? "#" : ".\r\nbreak\r\n.";
        const std::size_t hashes = line.find_first_not_of('#');
        // An empty line or one of hashes alone gives npos and fails the range check. "## Title"
        // has two hashes, so the text from 3 on is set between lines with a single dot.
        if (hashes >= 1 && hashes <= 6 && hashes < line.size() && line[hashes] == ' ')
            line = ".\r\n\r\n" + line.substr(hashes + 1) + "\r\n\r\n.";
        line = markup_words(line);
        line = replace_every(line, "\\...", "...");
        // Three hyphens are replaced before two, or "---" would turn into "...-". Escaped hyphens
        // contain no "--" yet and come out below as plain hyphens.
        line = replace_every(line, "---", "...");
        line = replace_every(line, "--", "...");
        // Stars go unless escaped; a backslash before ASCII punctuation goes.
        std::string spoken;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() &&
                std::ispunct(static_cast<unsigned char>(line[i + 1]))) {
                // Takes the escaped character without looking at it again, so an escaped star
                // survives the rule below.
                spoken += line[++i];
            } else if (line[i] != '*' || line == "***") {
                spoken += line[i];
            }
        }
        line = spoken;
        if (line.find_first_not_of(" \t") != std::string::npos) {
            paragraph += line + "\r\n";
        } else {
            // A line without words ends the paragraph, so the lexicon has to run before the blank
            // line is written; this keeps the output in order and stops a match from crossing it.
            flush();
            r.output += line + "\r\n";
        }
    }
    // Writes the last paragraph when no blank line follows it.
    flush();
    return r;
}

}  // namespace reference
