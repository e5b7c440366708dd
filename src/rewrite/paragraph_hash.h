// What a paragraph says, as one number: the hash that the memory of a
// reading keeps of each paragraph, so that -changed can tell the revised
// ones from the rest without keeping any of their words.
#pragma once

#include <cstdint>
#include <string_view>

namespace rewrite {

// The ways of computing it, by what the processor offers: every way gives
// the same number. `fastest` is the fastest this processor has; another
// way must be one that hash_way_available says it has.
enum class HashWay { fastest, portable, aes, aes_wide };
bool hash_way_available(HashWay way);

// A hash of the text with each run of white space (space, tab, line feed,
// form feed, carriage return) read as one space and none at either end:
// text that differs only in its white space has the same hash.
std::uint64_t paragraph_hash(std::string_view text, HashWay way = HashWay::fastest);
// The same hash of the text of an HTML fragment outside its tags.
std::uint64_t paragraph_hash_outside_tags(std::string_view html);
// The hash of a paragraph with nothing to hear.
std::uint64_t empty_paragraph_hash();

}  // namespace rewrite
