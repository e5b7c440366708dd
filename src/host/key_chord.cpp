#include "host/key_chord.h"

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

}  // namespace host
