// The key strokes of a Control+Shift chord, as a plain function over the
// platform's key codes, so that its order is tested on every platform.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

using Key = std::uint32_t;

struct KeyStroke {
    Key key = 0;
    bool down = false;
    bool operator==(const KeyStroke&) const = default;
};

// The strokes that press `letter` with `control` and `shift`, when the
// modifier keys `held` are down already (a keypad app that has not let go
// of its own chord yet). Every held key is let go while our Control is
// down: a lone Alt or Windows key released on its own would open a menu.
// Afterwards no modifier is down, neither ours nor the held ones.
std::vector<KeyStroke> control_shift_strokes(Key control, Key shift, Key letter,
                                             const std::vector<Key>& held);

}  // namespace host
