/*
 * Checks two decisions on plain values, with no real keyboard or window: which strokes send a
 * Control, Shift and U chord while other keys are held, and whether the focus lies where keys
 * would reach a given window. Each is a table of cases, and the first also replays the strokes to
 * see what stays down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/key_chord.h"

namespace {

using host::KeyStroke;

// Made-up key codes: the order is what matters.
constexpr host::Key kControl = 1, kShift = 2, kU = 3, kRightControl = 4, kAlt = 5, kSuper = 6;

TEST(ControlShiftStrokes, HeldModifiersAreLetGoBehindControlAndNoneStaysDown) {
    struct Case {
        const char* what;
        std::vector<host::Key> held;
        std::vector<KeyStroke> expected;
    };
    const std::vector<KeyStroke> chord_end = {
        {kShift, true}, {kU, true}, {kU, false}, {kShift, false}, {kControl, false}};
    // Takes the start by value, so each row extends its own copy and chord_end stays whole.
    const auto with = [&](std::vector<KeyStroke> start) {
        start.insert(start.end(), chord_end.begin(), chord_end.end());
        return start;
    };
    // Control goes down before Alt or the Windows key is let go, as releasing one of those by
    // itself can open a menu. Held Control and Shift get no early release, since the chord's end
    // lets them go.
    const Case cases[] = {
        {"nothing held", {}, with({{kControl, true}})},
        {"our own Control and Shift held", {kShift, kControl}, with({{kControl, true}})},
        {"Alt and the right Control held",
         {kAlt, kRightControl},
         with({{kControl, true}, {kAlt, false}, {kRightControl, false}})},
        {"the Windows key held", {kSuper}, with({{kControl, true}, {kSuper, false}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<KeyStroke> strokes =
            host::control_shift_strokes(kControl, kShift, kU, c.held);
        EXPECT_EQ(strokes, c.expected);
        // Whatever was down before, every key ends up.
        std::vector<host::Key> down = c.held;
        for (const KeyStroke& stroke : strokes) {
            // Erasing first keeps one entry for a key pressed while already held.
            std::erase(down, stroke.key);
            if (stroke.down) down.push_back(stroke.key);
        }
        EXPECT_TRUE(down.empty());
    }
}

TEST(KeysLandIn, TheFocusMustBeOnTheWindowInsideItOrOnItsFrame) {
    // Made-up window ids: 10 is the browser's window, 11 a window inside it,
    // 9 the frame a window manager put around it; 20 another program's.
    const host::WindowLine around = {10, 9};
    struct Case {
        const char* what;
        host::WindowLine focus;
        bool lands;
    };
    const Case cases[] = {
        {"on the window", {10, 9}, true},
        {"on a window inside it", {11, 10, 9}, true},
        {"on its frame", {9}, true},
        {"on another program's window, the manager's word notwithstanding", {20, 19}, false},
        {"on a window inside another's", {21, 20, 19}, false},
        {"nowhere, or following the pointer", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host::keys_land_in(10, c.focus, around), c.lands);
    }
    // Id 0 names no window, so finding it in the focus line must not count.
    EXPECT_FALSE(host::keys_land_in(0, {0}, {}));
}

}  // namespace
