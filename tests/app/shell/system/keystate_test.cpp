// SPDX-License-Identifier: GPL-3.0-or-later
/* The key tests under the interface's names, the pointer move and the retired cursor calls. */
#include <gtest/gtest.h>

#include <string>

#include "app/shell/system/keystate_internal.h"
#include "support/console_capture.h"
#include "zol_post.h"

namespace {
namespace keystate_test {

struct HeldKeys {
    explicit HeldKeys(int32_t mask) { keystate_settestmask(mask); }
    ~HeldKeys() { keystate_settestmask(-1); }
};

// As a signed 16-bit value this is -32768, so a held key answers with a negative number rather
// than 1.
constexpr int16_t held = static_cast<int16_t>(0x8000);

TEST(KeyState, CommandIsTheControlKeyAndControlTheRightButton)
{
    {
        // The inner braces end this guard before the next one is made, so the two masks never
        // overlap.
        HeldKeys keys(KEYSTATE_RIGHTBUTTON);
        EXPECT_EQ(held, CtrlKeyDown());
        EXPECT_EQ(0, CmdKeyDown());
    }
    {
        HeldKeys keys(KEYSTATE_CONTROL);
        EXPECT_EQ(held, CmdKeyDown());
        EXPECT_EQ(0, CtrlKeyDown());
    }
}

TEST(KeyState, MaskAndKeyCodes)
{
    struct Case {
        int32_t keys;
        int16_t mask;
    };
    // Control, shift and caps lock together give 0x0700, alt gives 0x0800 and the right button
    // 0x1000; all five combine to 0x1f00.
    const Case cases[] = {
        {0, 0},
        {KEYSTATE_CONTROL | KEYSTATE_SHIFT | KEYSTATE_CAPSLOCK, 0x0700},
        {KEYSTATE_ALT, 0x0800},
        {KEYSTATE_RIGHTBUTTON, 0x1000},
        {KEYSTATE_CONTROL | KEYSTATE_SHIFT | KEYSTATE_CAPSLOCK | KEYSTATE_ALT | KEYSTATE_RIGHTBUTTON,
         0x1f00},
    };
    for (const Case &c : cases) {
        HeldKeys keys(c.keys);
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(c.mask, CurrentOptionKeysDown());
        EXPECT_EQ(CmdKeyDown(), IsKeyDown(55));
        EXPECT_EQ(ShiftKeyDown(), IsKeyDown(56));
        // Caps lock answers a plain 1 here, unlike the modifier codes around it, which repeat the
        // value of their own functions.
        EXPECT_EQ((c.keys & KEYSTATE_CAPSLOCK) ? 1 : 0, IsKeyDown(57));
        EXPECT_EQ(OptionKeyDown(), IsKeyDown(58));
        EXPECT_EQ(CtrlKeyDown(), IsKeyDown(59));
        // The codes on either side of the known range, 60 and 54, answer 0 whatever is held.
        EXPECT_EQ(0, IsKeyDown(60));
        EXPECT_EQ(0, IsKeyDown(54));
    }
}

TEST(KeyState, AnyKeyAndTheHaltKeys)
{
    struct Case {
        int32_t keys;
        int16_t any;
        int16_t halt;
    };
    const Case cases[] = {
        {0, 0, 0},
        {KEYSTATE_CAPSLOCK, 0, 0},  // switched on, not held
        {KEYSTATE_PERIOD, 1, 0},
        {KEYSTATE_CONTROL, 1, 0},
        {KEYSTATE_CONTROL | KEYSTATE_PERIOD, 1, 1},
        {KEYSTATE_RIGHTBUTTON | KEYSTATE_PERIOD, 1, 0},  // the interface's Control is not the halt key
    };
    for (const Case &c : cases) {
        HeldKeys keys(c.keys);
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(c.any, AnyKeyDown());
        EXPECT_EQ(c.halt, scheduler_haltkeysdown());
    }
}

int32_t moved_x = -1, moved_y = -1;

void record_move(int32_t x, int32_t y)
{
    moved_x = x;
    moved_y = y;
}

TEST(Cursor, MoveSplitsThePointIntoSignedHalves)
{
    keystate_setcursormover(record_move);
    // The upper 16 bits carry x and the lower 16 carry y.
    movecursor(100 * 65536 + 50);
    EXPECT_EQ(100, moved_x);
    EXPECT_EQ(50, moved_y);
    // Each half needs its own sign: 0xfffb read as unsigned would give 65531 instead of -5.
    movecursor(static_cast<int32_t>(0xfff6fffbu));  // (-10, -5)
    EXPECT_EQ(-10, moved_x);
    EXPECT_EQ(-5, moved_y);
    // Takes the recorder out again so that later pointer moves do not land in these variables.
    keystate_setcursormover(nullptr);
}

TEST(Cursor, RetiredKindsReportAsBugs)
{
    const char *names[] = {"arrowcursor", "waitcursor", "editcursor", "handcursor",
                           "crosscursor", "pencilcursor", "blankcursor", "fourgrowcursor",
                           "twogrowcursor", "diaggrowcursor"};
    ConsoleCapture console;
    // Twelve kinds are tried but exactly ten lines are expected, in the order of the names, so two
    // of the kinds must stay silent.
    for (int16_t kind = 0; kind <= 11; ++kind) wind_setcursor(kind);
    auto lines = console.lines();
    ASSERT_EQ(10u, lines.size());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(std::string(names[i]) + ": not supported", lines[i].text);
        EXPECT_EQ(POST_KIND_BUG, lines[i].kind);
    }
    console.clear();
    // The calls with names of their own have to report the same text as the numbered kinds.
    waitcursor();
    diaggrowcursor();
    EXPECT_EQ(1u, console.count("waitcursor: not supported"));
    EXPECT_EQ(1u, console.count("diaggrowcursor: not supported"));
}

}  // namespace keystate_test
}  // namespace
