// The key strokes of a Control+Shift chord, and where typed keys land, as
// plain functions over the platform's values, so that they are tested on
// every platform.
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

// A window and the windows around it, innermost first, up to the root (left
// out): X11's parent chain.
using WindowLine = std::vector<std::uint64_t>;

// True when keys typed now land in `window`: the input focus (`focus`, with
// the windows around it) is on the window or on one inside it, or on a frame
// that a window manager put around it (`around`: the window and the windows
// around it). A window manager reports the window it activates before the
// focus has moved there, so its word alone is not enough. No focus, or the
// pointer's (an empty line), is none of these.
bool keys_land_in(std::uint64_t window, const WindowLine& focus, const WindowLine& around);

}  // namespace host
