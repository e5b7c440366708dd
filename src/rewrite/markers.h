// The markers that open and close a marked section, spelled once: each is a
// word between angle brackets, and every form the rewrites look for is made
// from that word.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace rewrite {

constexpr std::string_view start_marker_word = "immersive";
constexpr std::string_view end_marker_word = "endimmersive";

enum class Marker { start, end };

// One marker's four spellings, with one or two brackets on each side and
// with or without a space inside them: "< w >", "<< w >>", "<w>", "<<w>>".
// In each list the two-bracket forms come first, since each holds the
// one-bracket form of the same spacing.
struct MarkerForms {
    // As the text reads once decoded: lower case, so already folded.
    std::array<std::string, 4> plain;
    // As an HTML page writes them: "&lt;&lt; w &gt;&gt;".
    std::array<std::string, 4> html_escaped;
    // As pandoc writes them in markdown: "\<\< w \>\>".
    std::array<std::string, 4> markdown_escaped;
    // "<< w >>": the form of the console's "...found" line and of a marker
    // line in the markdown text.
    std::string canonical;
};

const MarkerForms& marker_forms(Marker marker);

}  // namespace rewrite
