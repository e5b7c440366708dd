#include "host/key_chord.h"

#include <algorithm>

namespace host {

std::vector<KeyStroke> control_shift_strokes(Key control, Key shift, Key letter,
                                             const std::vector<Key>& held) {
    std::vector<KeyStroke> strokes = {{control, true}};
    for (Key key : held) {
        // Ours are let go at the end, after the letter.
        if (key != control && key != shift) strokes.push_back({key, false});
    }
    strokes.insert(
        strokes.end(),
        {{shift, true}, {letter, true}, {letter, false}, {shift, false}, {control, false}});
    return strokes;
}

bool keys_land_in(std::uint64_t window, const WindowLine& focus, const WindowLine& around) {
    if (focus.empty() || window == 0) return false;
    // The focus is on the window, or on one inside it.
    if (std::find(focus.begin(), focus.end(), window) != focus.end()) return true;
    // The focus is on a frame around it.
    return std::find(around.begin(), around.end(), focus.front()) != around.end();
}

}  // namespace host
