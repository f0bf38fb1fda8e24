// SPDX-License-Identifier: GPL-3.0-or-later
/* The runtime's key values against the toolkit's key codes: every row of the key table one way
   and back, letters folded to lower case and values no key gives. The toolkit's own constants
   name the keys, as their codes differ between systems. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "zol_jdisplay.h"

namespace {
namespace jkeyboard_keys_test {

using juce::KeyPress;

// Checks the conversion between toolkit key codes and the runtime's values in both directions.
// key_table() builds rows of a code and the value it must give; one test converts each code,
// another converts it and back, and a third starts from values, including ones no row holds. Named
// keys have negative values from -2 down, while letters use their character codes. Numbers outside
// the table come back unchanged in both directions, apart from -50.
struct Row {
    const char *name;
    int code;
    int32_t value;
};

// Some named rows appear again in the loops below; the repeats must agree, as F5 does with -21 in
// both. No row has -50, the gap between number pad equals and play.
std::vector<Row> key_table()
{
    std::vector<Row> rows = {
        {"space", KeyPress::spaceKey, -2},
        {"escape", KeyPress::escapeKey, -3},
        {"return", KeyPress::returnKey, -4},
        {"tab", KeyPress::tabKey, -5},
        {"delete", KeyPress::deleteKey, -6},
        {"backspace", KeyPress::backspaceKey, -7},
        {"insert", KeyPress::insertKey, -8},
        {"up", KeyPress::upKey, -9},
        {"down", KeyPress::downKey, -10},
        {"left", KeyPress::leftKey, -11},
        {"right", KeyPress::rightKey, -12},
        {"page up", KeyPress::pageUpKey, -13},
        {"page down", KeyPress::pageDownKey, -14},
        {"home", KeyPress::homeKey, -15},
        {"end", KeyPress::endKey, -16},
        {"F1", KeyPress::F1Key, -17},
        {"F5", KeyPress::F5Key, -21},
        {"F12", KeyPress::F12Key, -28},
        {"F13", KeyPress::F13Key, -29},
        {"F16", KeyPress::F16Key, -32},
        {"number pad 0", KeyPress::numberPad0, -33},
        {"number pad 9", KeyPress::numberPad9, -42},
        {"number pad add", KeyPress::numberPadAdd, -43},
        {"number pad subtract", KeyPress::numberPadSubtract, -44},
        {"number pad multiply", KeyPress::numberPadMultiply, -45},
        {"number pad divide", KeyPress::numberPadDivide, -46},
        {"number pad separator", KeyPress::numberPadSeparator, -47},
        {"number pad decimal point", KeyPress::numberPadDecimalPoint, -48},
        {"number pad equals", KeyPress::numberPadEquals, -49},
        {"play", KeyPress::playKey, -51},
        {"stop", KeyPress::stopKey, -52},
        {"fast forward", KeyPress::fastForwardKey, -53},
        {"rewind", KeyPress::rewindKey, -54},
    };
    // Lists each code by its constant, because the codes need not be consecutive, while the values
    // are.
    const int f_keys[] = {KeyPress::F1Key,  KeyPress::F2Key,  KeyPress::F3Key,  KeyPress::F4Key,
                          KeyPress::F5Key,  KeyPress::F6Key,  KeyPress::F7Key,  KeyPress::F8Key,
                          KeyPress::F9Key,  KeyPress::F10Key, KeyPress::F11Key, KeyPress::F12Key,
                          KeyPress::F13Key, KeyPress::F14Key, KeyPress::F15Key, KeyPress::F16Key};
    // Counts down from F1 at -17, so F16, at i = 15, gets -32, just before number pad 0 at -33.
    for (int i = 0; i < 16; ++i) rows.push_back({"F key", f_keys[i], -17 - i});
    const int pad[] = {KeyPress::numberPad0, KeyPress::numberPad1, KeyPress::numberPad2,
                       KeyPress::numberPad3, KeyPress::numberPad4, KeyPress::numberPad5,
                       KeyPress::numberPad6, KeyPress::numberPad7, KeyPress::numberPad8,
                       KeyPress::numberPad9};
    for (int i = 0; i < 10; ++i) rows.push_back({"number pad digit", pad[i], -33 - i});
    // Adding 32 turns an ASCII capital into its small letter: 'A' is 65 and gives 97, 'a'. The
    // next loop expects the same values from the small letters, so two codes share each one.
    for (int c = 'A'; c <= 'Z'; ++c) rows.push_back({"capital letter", c, c + 32});
    for (int c = 'a'; c <= 'z'; ++c) rows.push_back({"small letter", c, c});
    return rows;
}

TEST(JkeyboardKeys, ToolkitCodesBecomeKeyValues)
{
    for (const Row &row : key_table()) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.code));
        EXPECT_EQ(row.value, jkeyboard_convert_keycode(row.code));
    }
    // The digits here are the character codes 48 and 57, which must not be taken for the number
    // pad keys with their own rows.
    const int others[] = {0, '0', '9', '!', 1000, -1};  // codes outside the table pass through
    for (int code : others) {
        SCOPED_TRACE(code);
        EXPECT_EQ(code, jkeyboard_convert_keycode(code));
    }
}

// The way back cannot restore a capital, since both cases share one value: 'Q', 81, becomes 113
// and returns as 113. The other codes in the table must return exactly.
TEST(JkeyboardKeys, EveryCodeComesBackACapitalInLowerCase)
{
    for (const Row &row : key_table()) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.code));
        const int want = (row.code >= 'A' && row.code <= 'Z') ? row.code + 32 : row.code;
        EXPECT_EQ(want, jkeyboard_unconvert_keycode(jkeyboard_convert_keycode(row.code)));
    }
}

TEST(JkeyboardKeys, KeyValuesGoBackToToolkitCodes)
{
    struct Case {
        const char *name;
        int32_t value;
        int want;
    };
    // Covers the edges of the value range: -2 and -54 are the first and last rows, while -1 and
    // -55 lie just outside and pass through. Going back is not one to one, as -6 and -50 both give
    // the delete key. Lower-casing belongs to the other direction only, so 81 stays 81 here.
    const Case cases[] = {
        {"delete", -6, KeyPress::deleteKey},
        {"the value no key gives", -50, KeyPress::deleteKey},
        {"space", -2, 32},
        {"F16", -32, KeyPress::F16Key},
        {"rewind", -54, KeyPress::rewindKey},
        {"number pad equals", -49, KeyPress::numberPadEquals},
        {"q", 113, 113},
        {"Q is not lowered", 81, 81},
        {"zero", 0, 0},
        {"-1 is no row", -1, -1},
        {"past the table", -55, -55},
        {"a digit", '7', '7'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, jkeyboard_unconvert_keycode(c.value));
    }
}

}  // namespace jkeyboard_keys_test
}  // namespace
