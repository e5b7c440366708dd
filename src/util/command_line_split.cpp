#include "util/command_line_split.h"

namespace util {

std::vector<std::u16string> split_command_line(std::u16string_view line) {
    std::vector<std::u16string> items;
    std::size_t i = 0;
    const std::size_t n = line.size();
    for (;;) {
        while (i < n && line[i] == u' ') ++i;
        if (i >= n) break;
        std::u16string item;
        if (line[i] == u'"') {
            ++i;
            while (i < n && line[i] != u'"') item += line[i++];
            if (i < n) ++i;  // the closing quote; the next item starts here
        } else {
            bool quoted = false;
            while (i < n && (quoted || line[i] != u' ')) {
                if (line[i] == u'"') {
                    quoted = !quoted;
                } else {
                    item += line[i];
                }
                ++i;
            }
        }
        items.push_back(std::move(item));
    }
    if (!items.empty()) items.erase(items.begin());
    return items;
}

}  // namespace util
