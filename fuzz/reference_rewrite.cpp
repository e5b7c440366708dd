#include "reference_rewrite.h"

#include <utility>

#include "reference_lexicon.h"
#include "rewrite/case_fold.h"

namespace reference {

std::string normalize(std::string_view in, bool keephash) {
    std::string out;
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
    while (i < in.size()) {
        unsigned char b = at(i++);
        if (b == '#') {
            out += keephash ? "#" : "... break ...";
        } else if (b == 0xC3) {
            if (i == in.size()) {
                out += '\xC3';
            } else if (at(i) == 0xA9) {
                out += 'e', ++i;
            } else {
                out += '\xC3', out += in[i++];
            }
        } else if (b == 0xE2) {
            // A sequence cut off by the end keeps the bytes that are there.
            if (i == in.size()) {
                out += '\xE2';
            } else if (at(i) != 0x80) {
                out += '\xE2', out += in[i++];
            } else if (i + 1 == in.size()) {
                out += "\xE2\x80", ++i;
            } else {
                unsigned char third = at(i + 1);
                i += 2;
                if (third >= 0x90 && third <= 0x93)
                    out += '-';
                else if (third == 0x94)
                    out += "&mdash;";
                else if (third == 0x98 || third == 0x99)
                    out += '\'';
                else if (third == 0x9C || third == 0x9D)
                    out += '"';
                else if (third == 0xA6)
                    out += "...";
                else
                    out += "\xE2\x80", out += static_cast<char>(third);
            }
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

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

// "Contains, ignoring case" on a text folded once per test.
bool contains_folded(const std::string& folded_text, const std::string& needle) {
    return !needle.empty() && folded_text.find(rewrite::fold_case(needle)) != std::string::npos;
}

class SecondPass {
public:
    SecondPass(std::string_view scratch, const Settings& settings)
        : in_(scratch), settings_(settings) {}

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
            result_.output += paragraph_text_;
            const std::string open_tag = tag_content_;
            if (pos_ == in_.size()) break;
            read_to_tag(open_tag[0] == 'p' ? paragraph_end : heading_end);
            if (scan()) result_.found.push_back(found_text_);
            if (!result_.in_section) continue;
            result_.triggers_found = true;
            if (settings_.emdash) {
                std::size_t at = 0;
                while ((at = paragraph_text_.find("--", at)) != std::string::npos) {
                    ++result_.dash_count;
                    at += 2;
                }
                paragraph_text_ = replace_every(paragraph_text_, "--", "&mdash;");
            }
            if (settings_.lexicon) {
                result_.lexicon_count += settings_.lexicon->apply(paragraph_text_, true);
            }
            result_.output += "<" + open_tag + ">" + paragraph_text_ + "<" + tag_content_ + ">";
        }
        return result_;
    }

private:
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
        std::string name = buffer.substr(0, buffer.find(' '));
        name = name.substr(0, name.find('='));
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
        static const std::pair<std::string_view, std::string_view> entities[] = {
            {"&nbsp;", " "},  {"&lt;", "<"},   {"&gt;", ">"},    {"&amp;", "&"},
            {"&quot;", "\""}, {"&apos;", "'"}, {"&rsquo;", "'"}, {"&#39;", "'"}};
        static const std::string starts[] = {"< immersive >", "<< immersive >>", "<immersive>",
                                             "<<immersive>>"};
        static const std::string ends[] = {"< endimmersive >", "<< endimmersive >>",
                                           "<endimmersive>", "<<endimmersive>>"};
        static const std::string_view escaped_starts[] = {
            "&lt;&lt; immersive &gt;&gt;", "&lt;&lt;immersive&gt;&gt;", "&lt; immersive &gt;",
            "&lt;immersive&gt;"};
        static const std::string_view escaped_ends[] = {
            "&lt;&lt; endimmersive &gt;&gt;", "&lt;&lt;endimmersive&gt;&gt;",
            "&lt; endimmersive &gt;", "&lt;endimmersive&gt;"};
        auto any = [](const std::string& folded, const std::string(&list)[4]) {
            for (const std::string& m : list) {
                if (contains_folded(folded, m)) return true;
            }
            return false;
        };

        const std::string text = paragraph_text_;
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
            const std::string folded = rewrite::fold_case(plain);
            if (settings_.use_markers && any(folded, starts)) {
                result_.in_section = true;
                found_text_ = plain;
                for (auto m : escaped_starts)
                    paragraph_text_ = replace_every(paragraph_text_, m, "");
                found = true;
            }
            if (settings_.use_markers && any(folded, ends)) {
                result_.in_section = false;
                found_text_ = plain;
                for (auto m : escaped_ends) paragraph_text_ = replace_every(paragraph_text_, m, "");
                found = true;
            }
            if (contains_folded(folded, settings_.trigger)) {
                result_.in_section = true;
                found_text_ = plain;
                found = true;
            }
        }
        return found;
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    const Settings& settings_;
    Result result_;
    std::string paragraph_text_, tag_content_, found_text_;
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
    static const std::pair<std::string_view, std::string_view> replacements[] = {
        {"\\<\\< immersive \\>\\>", "<< immersive >>"},
        {"\\< immersive \\>", "<< immersive >>"},
        {"\\<\\<immersive\\>\\>", "<< immersive >>"},
        {"\\<immersive\\>", "<< immersive >>"},
        {"\\<\\< endimmersive \\>\\>", "<< endimmersive >>"},
        {"\\< endimmersive \\>", "<< endimmersive >>"},
        {"\\<\\<endimmersive\\>\\>", "<< endimmersive >>"},
        {"\\<endimmersive\\>", "<< endimmersive >>"},
        {"# << ", "<< "},
    };
    MarkdownResult r;
    std::string scratch;
    bool section = false;
    for (std::string line : split_lines(text)) {
        for (const auto& [from, to] : replacements) line = replace_every(line, from, to);
        if (line == "<< immersive >>") {
            r.said.push_back("...found << immersive >>");
            section = true;
            line.clear();
            r.triggers_found = true;
        }
        if (line == "<< endimmersive >>") {
            r.said.push_back("...found << endimmersive >>");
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
        if (line == "#" || line == "\\x") line = keephash ? "#" : ".\r\nbreak\r\n.";
        if (line.rfind("# ", 0) == 0) line = ".\r\n\r\n" + line.substr(2) + "\r\n\r\n.";
        line = replace_every(line, "\\...", "...");
        line = replace_every(line, "---", "...");
        line = replace_every(line, "--", "...");
        if (line != "***") std::erase(line, '*');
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
