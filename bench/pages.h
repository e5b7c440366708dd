// Generated inputs for the rewrite benchmarks: pages shaped like what Google
// Docs exports, built deterministically so every run measures the same bytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace bench {

constexpr std::size_t megabyte = 1024 * 1024;

void write_file(const std::filesystem::path& path, const std::string& bytes);

// One long line: head with a style sheet full of "#" colours, then
// <p class=..><span class=..> runs with curly quotes, dashes, ellipses and
// "--", headings now and then, and a marked section from about a tenth of
// the page to about nine tenths. About `bytes` long.
std::string google_docs_page(std::size_t bytes);

// A marked section holding one paragraph of about `bytes` whose text is cut
// by `tags` inline tags.
std::string inline_tag_page(std::size_t bytes, std::size_t tags);

// A marked section of ordinary paragraphs, about `bytes` in all.
std::string ordinary_paragraph_page(std::size_t bytes);

// One long line shaped like a long manuscript: one span a paragraph, raw
// curly quotes, ellipses, dashes, "--", "#3", few references, a marked
// section over nearly all of it. About `bytes` long.
std::string manuscript_page(std::size_t bytes);

// Pages shaped as writers' are, each a marked section over nearly all of
// it, about `bytes` long:
// - a manuscript typed with two spaces after each sentence;
// - what pandoc writes of a Word document: its head, each paragraph's
//   lines wrapped at 72 columns, "<p>" on several lines;
// - a Google Docs export: spans, "&rsquo;", "&#39;", "&nbsp;" before a
//   word, "&ldquo;" quotes.
std::string two_space_manuscript_page(std::size_t bytes);
std::string pandoc_shaped_page(std::size_t bytes);
std::string google_export_page(std::size_t bytes);

// A sed script that applies the typographic byte map, nothing else.
std::string typography_sed_script();

}  // namespace bench
