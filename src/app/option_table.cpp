#include "app/option_table.h"

#include <algorithm>

#include "app/help.h"
#include "app/placeholders.h"
#include "util/text.h"

namespace app {

namespace {

using V = OptionValue;
using S = RunSettings;
using R = util::Reporter;
using T = std::u16string;

// Written for -edge and -pandoc, it keeps the paths looked for; it is no
// path itself, so it is compared before anything is expanded.
const std::u16string_view default_word = u"~default~";

std::u16string expand(const std::u16string& value) { return expand_placeholders(value, false); }

void set_source(S& s, SourceKind kind, const T& path) {
    s.source_kind = kind;
    s.source_path = expand(path);
}

constexpr OptionRow rows[] = {
    {u"help", u"?", V::none, {}, [](S& s, const T&, R&) { s.show_help = true; }},
    {u"html",
     {},
     V::path,
     u"the page's path",
     [](S& s, const T& v, R&) { set_source(s, SourceKind::html, v); }},
    {u"gdocs",
     {},
     V::path,
     u"the folder's path, with its final ",
     [](S& s, const T& v, R&) { set_source(s, SourceKind::gdocs, v); }},
    {u"word",
     {},
     V::path,
     u"the folder's path, with its final ",
     [](S& s, const T& v, R&) { set_source(s, SourceKind::word, v); }},
    {u"doc",
     {},
     V::path,
     u"the document's path, or its folder's with the final ",
     [](S& s, const T& v, R&) { set_source(s, SourceKind::doc, v); }},
    {u"edge",
     {},
     V::path,
     u"the browser's path (or ~default~)",
     [](S& s, const T& v, R&) {
         s.use_edge = true;
         if (v == default_word) return;
         s.edge_path = expand(v);
         s.edge_given = true;
     }},
    {u"readaloud", {}, V::none, {}, [](S& s, const T&, R&) { s.read_aloud = true; }},
    {u"pandoc",
     {},
     V::path,
     u"pandoc's path (or ~default~)",
     [](S& s, const T& v, R&) {
         if (v == default_word) return;
         s.pandoc_path = expand(v);
         s.pandoc_given = true;
     }},
    {u"noimmersive", {}, V::none, {}, [](S& s, const T&, R&) { s.use_markers = false; }},
    {u"mdash", {}, V::none, {}, [](S& s, const T&, R&) { s.emdash = true; }},
    {u"mode", {}, V::text, {}, [](S& s, const T& v, R&) { s.mode = util::text_to_integer(v); }},
    {u"cleanup", {}, V::none, {}, [](S& s, const T&, R&) { s.cleanup = true; }},
    {u"unread", {}, V::none, {}, [](S& s, const T&, R&) { s.unread = true; }},
    {u"anytime", {}, V::none, {}, [](S& s, const T&, R&) { s.anytime = true; }},
    {u"scanwait", {}, V::text, {}, [](S& s, const T& v, R&) { s.scan_wait = v; }},
    {u"wait", {}, V::none, {}, [](S& s, const T&, R&) { s.wait = true; }},
    {u"nowait", {}, V::none, {}, [](S& s, const T&, R&) { s.nowait = true; }},
    // Taken as typed, never expanded: it is words of the document, not a path.
    {u"trigger", {}, V::text, {}, [](S& s, const T& v, R&) { s.trigger = v; }},
    {u"version", {}, V::none, {}, [](S&, const T&, R& r) { print_version(r); }},
    {u"keephash", {}, V::none, {}, [](S& s, const T&, R&) { s.keephash = true; }},
    {u"keepaccent", {}, V::none, {}, [](S& s, const T&, R&) { s.keep_accent = true; }},
    {u"changed", {}, V::none, {}, [](S& s, const T&, R&) { s.changed = true; }},
    {u"forget", {}, V::none, {}, [](S& s, const T&, R&) { s.forget = true; }},
    {u"html4", {}, V::none, {}, [](S& s, const T&, R&) { s.html4 = true; }},
    {u"markdown", {}, V::none, {}, [](S& s, const T&, R&) { s.markdown = true; }},
    {u"check", {}, V::none, {}, [](S& s, const T&, R&) { s.check = true; }},
    {u"lexicon",
     {},
     V::path,
     u"the lexicon file's path",
     [](S& s, const T& v, R&) {
         s.use_lexicon = true;
         s.lexicon_path = expand(v);
     }},
};

}  // namespace

std::span<const OptionRow> option_table() { return rows; }

const OptionRow* find_option(std::u16string_view word) {
    const auto row = std::find_if(std::begin(rows), std::end(rows), [&](const OptionRow& r) {
        return r.word == word || (!r.alias.empty() && r.alias == word);
    });
    return row == std::end(rows) ? nullptr : row;
}

}  // namespace app
