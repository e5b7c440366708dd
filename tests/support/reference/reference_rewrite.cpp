#include "reference/reference_rewrite.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "reference/reference_lexicon.h"
#include "rewrite/case_fold.h"
#include "rewrite/markers.h"

namespace reference {

namespace {

// What the map makes of a character given by a reference; empty for none.
std::string mapped(unsigned long c) {
    if (c >= 0x2010 && c <= 0x2013) return "-";
    if (c == 0x2014) return "&mdash;";
    if (c == 0x2018 || c == 0x2019) return "'";
    if (c == 0x201C || c == 0x201D) return "\"";
    if (c == 0x2026) return "...";
    if (c == 0xE9) return "e";
    return "";
}

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool is_dec(char c) { return c >= '0' && c <= '9'; }

// At in[i] == "#": the length of "x"/"X" and digits after it, and whether
// they are digits closed by ";" (a complete numeric reference).
std::pair<std::size_t, bool> numeric_after(std::string_view in, std::size_t i) {
    std::size_t k = i + 1;
    const bool hex = k < in.size() && (in[k] == 'x' || in[k] == 'X');
    if (hex) ++k;
    const std::size_t digits_from = k;
    while (k < in.size() && (hex ? is_hex(in[k]) : is_dec(in[k]))) ++k;
    return {k - i - 1, k > digits_from && k < in.size() && in[k] == ';'};
}

unsigned long value_of(std::string_view digits) {
    const bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
    unsigned long v = 0;
    for (char c : digits.substr(hex ? 1 : 0)) {
        v = v * (hex ? 16 : 10) +
            static_cast<unsigned long>(is_dec(c) ? c - '0' : std::tolower(c) - 'a' + 10);
        if (v > 0x10FFFF) v = 0x110000;
    }
    return v;
}

// The state the second pass will see, followed on the bytes written: text,
// tag or quoted, and the html, head, /head, body tags before the body.
class Tracker {
public:
    explicit Tracker(bool in_body) : step_(in_body ? 4 : 0) {}
    bool in_body_text() const { return step_ == 4 && state_ == text; }
    void put(std::string& out, std::string_view bytes) {
        for (char c : bytes) {
            out += c;
            if (state_ == text) {
                if (c == '<') state_ = tag, content_.clear();
            } else if (state_ == tag) {
                if (c == '>') {
                    state_ = text;
                    if (step_ < 4 && name() == names_[step_]) ++step_;
                } else {
                    if (c == '"') state_ = quoted;
                    if (c != '\0') content_ += c;
                }
            } else {
                if (c == '"') state_ = tag;
                if (c != '\0') content_ += c;
            }
        }
    }

private:
    std::string name() const {
        std::size_t end = 0;
        while (end < content_.size() && std::string_view(" \t\n\r\f=").find(content_[end]) ==
                                            std::string_view::npos)
            ++end;
        return content_.substr(0, end);
    }
    static constexpr const char* names_[4] = {"html", "head", "/head", "body"};
    enum { text, tag, quoted } state_ = text;
    int step_;
    std::string content_;
};

std::string map_bytes(std::string_view in, bool keephash, bool in_body) {
    std::string out;
    Tracker t(in_body);
    const std::string hash = keephash ? "#" : "... break ...";
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
    while (i < in.size()) {
        const unsigned char b = at(i);
        if (b == '&' && t.in_body_text()) {
            if (i + 1 < in.size() && in[i + 1] == '#') {
                auto [length, complete] = numeric_after(in, i + 1);
                const std::string_view digits = in.substr(i + 2, length);
                const std::string m = complete ? mapped(value_of(digits)) : "";
                if (!m.empty()) {
                    t.put(out, m);
                    i += 3 + length;
                } else {
                    t.put(out, "&");
                    t.put(out, complete ? "#" : hash);
                    t.put(out, digits);
                    i += 2 + length;
                }
                continue;
            }
            std::size_t k = i + 1;
            while (k < in.size() && std::isalnum(at(k))) ++k;
            const std::string name(in.substr(i + 1, k - i - 1));
            static const std::pair<const char*, unsigned long> names[] = {
                {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D},
                {"ndash", 0x2013}, {"hellip", 0x2026}, {"eacute", 0xE9}};
            std::string m;
            for (const auto& [n, c] : names) {
                if (name == n && k < in.size() && in[k] == ';') m = mapped(c);
            }
            if (!m.empty()) {
                t.put(out, m);
                i = k + 1;
            } else {
                t.put(out, "&");
                ++i;
            }
        } else if (b == '#') {
            const bool kept = i > 0 && in[i - 1] == '&' && numeric_after(in, i).second;
            t.put(out, kept ? "#" : hash);
            ++i;
        } else if (b == 0xC3) {
            if (i + 1 == in.size()) {
                t.put(out, "\xC3");
                ++i;
            } else if (at(i + 1) == 0xA9) {
                t.put(out, "e");
                i += 2;
            } else {
                t.put(out, in.substr(i, 2));
                i += 2;
            }
        } else if (b == 0xE2) {
            // A sequence cut off by the end keeps the bytes that are there.
            if (i + 1 == in.size() || at(i + 1) != 0x80 || i + 2 == in.size()) {
                const std::size_t n = std::min<std::size_t>(2, in.size() - i);
                t.put(out, in.substr(i, n));
                i += n;
            } else {
                const std::string m = mapped(0x2000 + (at(i + 2) & 0x3F));
                t.put(out, at(i + 2) >= 0x80 && at(i + 2) <= 0xBF && !m.empty() ? m
                                                                                  : in.substr(i, 3));
                i += 3;
            }
        } else {
            t.put(out, in.substr(i, 1));
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string normalize(std::string_view in, bool keephash) { return map_bytes(in, keephash, false); }

namespace {

// Every occurrence, left to right, no overlaps.
std::string replace_every(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t i = 0;
    for (std::size_t hit; (hit = text.find(from, i)) != std::string::npos; i = hit + from.size()) {
        out.append(text, i, hit - i);
        out += to;
    }
    out.append(text, i, std::string::npos);
    return out;
}

// "Contains, ignoring case" on a text folded once per test, "é" read as "e".
bool contains_folded(const std::string& folded_text, const std::string& needle) {
    std::string folded_needle = rewrite::fold_case(needle);
    rewrite::e_for_e_acute(folded_needle);
    return !needle.empty() && folded_text.find(folded_needle) != std::string::npos;
}

bool is_space(char c) { return std::string_view(" \t\n\r\f").find(c) != std::string_view::npos; }

// Each run of white space, the no-break space among it, as one space.
std::string collapse(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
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

// Every occurrence of `marker` (lower case), left to right, ASCII letters
// compared without case.
std::string remove_ignoring_case(const std::string& text, std::string_view marker) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool hit = i + marker.size() <= text.size();
        for (std::size_t k = 0; hit && k < marker.size(); ++k) {
            hit = std::tolower(static_cast<unsigned char>(text[i + k])) == marker[k];
        }
        if (hit) {
            i += marker.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The tags of `text` and its line breaks, the rest left out.
std::string tags_and_line_breaks(const std::string& text) {
    std::string out;
    bool in_tag = false, quoted = false;
    for (char c : text) {
        if (!in_tag && c == '<') in_tag = true;
        if (in_tag || c == '\n' || c == '\r') out += c;
        if (in_tag && c == '"') quoted = !quoted;
        if (in_tag && !quoted && c == '>') in_tag = false;
    }
    return out;
}

// A marker's spellings, every one, from its word: one or two brackets on
// each side, with or without a space inside.
std::vector<std::string> spellings(std::string_view word, std::string_view open,
                                   std::string_view close) {
    const std::string w(word), o(open), c(close);
    return {o + o + " " + w + " " + c + c, o + o + w + c + c, o + " " + w + " " + c, o + w + c};
}

}  // namespace

std::string trigger_as_read(std::string_view trigger, bool keephash) {
    return collapse(map_bytes(trigger, keephash, true));
}

bool scan_paragraph(Paragraph& p, bool use_markers, const std::string& trigger) {
    static const std::pair<std::string_view, std::string_view> entities[] = {
        {"&nbsp;", " "},  {"&lt;", "<"},   {"&gt;", ">"},    {"&amp;", "&"},
        {"&quot;", "\""}, {"&apos;", "'"}, {"&rsquo;", "'"}, {"&#39;", "'"}};
    static const std::vector<std::string> starts = spellings(rewrite::start_marker_word, "<", ">");
    static const std::vector<std::string> ends = spellings(rewrite::end_marker_word, "<", ">");
    static const std::vector<std::string> escaped_starts =
        spellings(rewrite::start_marker_word, "&lt;", "&gt;");
    static const std::vector<std::string> escaped_ends =
        spellings(rewrite::end_marker_word, "&lt;", "&gt;");
    auto any = [](const std::string& folded, const std::vector<std::string>& list) {
        for (const std::string& m : list) {
            if (contains_folded(folded, m)) return true;
        }
        return false;
    };

    const std::string text = p.text;
    std::string plain;
    bool in_tag = false, in_quote = false, found = false;
    for (std::size_t i = 0; i < text.size() && !found; ++i) {
        char c = text[i];
        if (in_tag) {
            if (c == '"')
                in_quote = !in_quote;
            else if (c == '>' && !in_quote)
                in_tag = false;
            continue;
        }
        if (c == '<')
            in_tag = true;
        else
            plain += c;
        if (c != '<' && i + 1 != text.size()) continue;
        for (const auto& [entity, character] : entities) {
            plain = replace_every(plain, entity, character);
        }
        plain = collapse(plain);
        std::string folded = rewrite::fold_case(plain);
        rewrite::e_for_e_acute(folded);
        if (use_markers && any(folded, starts)) {
            p.in_section = true;
            p.found_text = plain;
            for (const std::string& m : escaped_starts) p.text = remove_ignoring_case(p.text, m);
            found = true;
        }
        if (use_markers && any(folded, ends)) {
            p.in_section = false;
            p.found_text = plain;
            for (const std::string& m : escaped_ends) p.text = remove_ignoring_case(p.text, m);
            found = true;
        }
        if (contains_folded(folded, trigger)) {
            p.in_section = true;
            p.found_text = plain;
            found = true;
        }
    }
    return found;
}

namespace {

class SecondPass {
public:
    SecondPass(std::string_view scratch, const Settings& settings)
        : in_(scratch), settings_(settings) {
        // The trigger read as the body's text is, after the first pass.
        trigger_ = trigger_as_read(settings.trigger, settings.keephash);
    }

    Result run() {
        std::string pending;
        for (const char* name : {"html", "head", "/head", "body"}) {
            read_to_tag({name});
            pending += paragraph_text_;
            if (matched_) pending += "<" + tag_content_ + ">";
        }
        result_.output += pending;
        const std::vector<std::string> openers{"h1", "h2", "h3", "h4", "h5", "h6", "p"};
        const std::vector<std::string> paragraph_end{"/p"};
        const std::vector<std::string> heading_end{"/h1", "/h2", "/h3", "/h4", "/h5", "/h6"};
        for (;;) {
            read_to_tag(openers);
            // Between paragraphs: kept whole in a section, else tags alone.
            result_.output += result_.in_section ? kept(paragraph_text_)
                                                 : tags_and_line_breaks(paragraph_text_);
            const std::string open_tag = tag_content_;
            if (pos_ == in_.size()) break;
            read_to_tag(open_tag[0] == 'p' ? paragraph_end : heading_end);
            if (scan()) result_.found.push_back(found_text_);
            if (!result_.in_section) continue;
            result_.triggers_found = true;
            result_.output += "<" + open_tag + ">" + kept(paragraph_text_) + "<" + tag_content_ + ">";
        }
        return result_;
    }

private:
    // Kept text: dashes, then the lexicon.
    std::string kept(std::string text) {
        if (settings_.emdash) {
            std::size_t at = 0;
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
        enum { text, tag, quoted } state = text;
        std::string buffer;
        paragraph_text_.clear();
        tag_content_.clear();
        matched_ = false;
        while (!matched_ && pos_ < in_.size()) {
            char c = in_[pos_++];
            if (c == '\0') continue;
            if (state == text) {
                if (c == '<') {
                    buffer.clear();
                    tag_content_.clear();
                    state = tag;
                } else {
                    paragraph_text_ += c;
                }
            } else if (state == tag) {
                if (c == '"') {
                    buffer += c;
                    state = quoted;
                } else if (c == '>') {
                    finish_tag(buffer, names);
                    state = text;
                } else {
                    buffer += c;
                }
            } else {
                buffer += c;
                if (c == '"') state = tag;
            }
        }
    }

    void finish_tag(const std::string& buffer, const std::vector<std::string>& names) {
        tag_content_ = buffer;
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

    bool scan() {
        Paragraph p{paragraph_text_, result_.in_section, found_text_};
        const bool found = scan_paragraph(p, settings_.use_markers, trigger_);
        paragraph_text_ = p.text;
        result_.in_section = p.in_section;
        found_text_ = p.found_text;
        return found;
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    const Settings& settings_;
    Result result_;
    std::string paragraph_text_, tag_content_, found_text_, trigger_;
    bool matched_ = false;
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
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

MarkdownResult markdown(std::string_view text, bool keephash, const PlainLexicon* lexicon) {
    const std::string start = "<< " + std::string(rewrite::start_marker_word) + " >>";
    const std::string end = "<< " + std::string(rewrite::end_marker_word) + " >>";
    std::vector<std::pair<std::string, std::string>> replacements;
    for (const auto& [word, marker] : {std::pair{rewrite::start_marker_word, start},
                                       std::pair{rewrite::end_marker_word, end}}) {
        for (const std::string& escaped : spellings(word, "\\<", "\\>")) {
            replacements.emplace_back(escaped, marker);
        }
    }
    replacements.emplace_back("# << ", "<< ");
    MarkdownResult r;
    std::string scratch;
    bool section = false;
    for (std::string line : split_lines(text)) {
        for (const auto& [from, to] : replacements) line = replace_every(line, from, to);
        if (line == start) {
            r.said.push_back("...found " + start);
            section = true;
            line.clear();
            r.triggers_found = true;
        }
        if (line == end) {
            r.said.push_back("...found " + end);
            section = false;
            line.clear();
        }
        if (line.rfind("> ", 0) == 0) line = replace_every(line, "> ", "     ");
        if (line == ">") line.clear();
        if (section) scratch += line + "\r\n";
    }
    if (!r.triggers_found) {
        r.output = text;
        return r;
    }
    std::string paragraph;
    const auto flush = [&] {
        if (lexicon) r.lexicon_count += lexicon->apply(paragraph, false);
        r.output += paragraph;
        paragraph.clear();
    };
    for (std::string line : split_lines(scratch)) {
        if (line == "#" || line == "\\x" || line == "\\#") line = keephash ? "#" : ".\r\nbreak\r\n.";
        if (line.rfind("# ", 0) == 0) line = ".\r\n\r\n" + line.substr(2) + "\r\n\r\n.";
        line = replace_every(line, "\\...", "...");
        line = replace_every(line, "---", "...");
        line = replace_every(line, "--", "...");
        // Stars go unless escaped; a backslash before ASCII punctuation goes.
        std::string spoken;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() &&
                std::ispunct(static_cast<unsigned char>(line[i + 1]))) {
                spoken += line[++i];
            } else if (line[i] != '*' || line == "***") {
                spoken += line[i];
            }
        }
        line = spoken;
        if (line.find_first_not_of(" \t") != std::string::npos) {
            paragraph += line + "\r\n";
        } else {
            flush();
            r.output += line + "\r\n";
        }
    }
    flush();
    return r;
}

}  // namespace reference
