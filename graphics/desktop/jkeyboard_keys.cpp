// SPDX-License-Identifier: GPL-3.0-or-later
/* The runtime's key values and the toolkit's key codes. The toolkit's codes of non-character
   keys are constants it fixes at start (they differ between systems), so the table pairs the
   toolkit's names with the runtime's values and is sorted by code once, on first use; a look-up
   is then a binary search of about fifty codes. Letters and every code the table lacks pass
   through unchanged. Any thread. */
#include <algorithm>
#include <array>
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "zol_jdisplay.h"

namespace {

struct KeyRow {
    int32_t code;   /* the toolkit's */
    int32_t value;  /* the runtime's */
};

using juce::KeyPress;

constexpr size_t row_count = 52;

// In the order of the runtime's values, -2 to -54 without -50 (which no key gives).
std::array<KeyRow, row_count> rows_by_value()
{
    return {{
        {KeyPress::spaceKey, -2},
        {KeyPress::escapeKey, -3},
        {KeyPress::returnKey, -4},
        {KeyPress::tabKey, -5},
        {KeyPress::deleteKey, -6},
        {KeyPress::backspaceKey, -7},
        {KeyPress::insertKey, -8},
        {KeyPress::upKey, -9},
        {KeyPress::downKey, -10},
        {KeyPress::leftKey, -11},
        {KeyPress::rightKey, -12},
        {KeyPress::pageUpKey, -13},
        {KeyPress::pageDownKey, -14},
        {KeyPress::homeKey, -15},
        {KeyPress::endKey, -16},
        {KeyPress::F1Key, -17},
        {KeyPress::F2Key, -18},
        {KeyPress::F3Key, -19},
        {KeyPress::F4Key, -20},
        {KeyPress::F5Key, -21},
        {KeyPress::F6Key, -22},
        {KeyPress::F7Key, -23},
        {KeyPress::F8Key, -24},
        {KeyPress::F9Key, -25},
        {KeyPress::F10Key, -26},
        {KeyPress::F11Key, -27},
        {KeyPress::F12Key, -28},
        {KeyPress::F13Key, -29},
        {KeyPress::F14Key, -30},
        {KeyPress::F15Key, -31},
        {KeyPress::F16Key, -32},
        {KeyPress::numberPad0, -33},
        {KeyPress::numberPad1, -34},
        {KeyPress::numberPad2, -35},
        {KeyPress::numberPad3, -36},
        {KeyPress::numberPad4, -37},
        {KeyPress::numberPad5, -38},
        {KeyPress::numberPad6, -39},
        {KeyPress::numberPad7, -40},
        {KeyPress::numberPad8, -41},
        {KeyPress::numberPad9, -42},
        {KeyPress::numberPadAdd, -43},
        {KeyPress::numberPadSubtract, -44},
        {KeyPress::numberPadMultiply, -45},
        {KeyPress::numberPadDivide, -46},
        {KeyPress::numberPadSeparator, -47},
        {KeyPress::numberPadDecimalPoint, -48},
        {KeyPress::numberPadEquals, -49},
        {KeyPress::playKey, -51},
        {KeyPress::stopKey, -52},
        {KeyPress::fastForwardKey, -53},
        {KeyPress::rewindKey, -54},
    }};
}

struct KeyTable {
    std::array<KeyRow, row_count> by_code = rows_by_value();
    std::array<int32_t, 55> code_of_value{};  // index -value; 0 where no key has that value

    KeyTable()
    {
        for (const KeyRow &row : by_code) code_of_value[size_t(-row.value)] = row.code;
        code_of_value[50] = KeyPress::deleteKey;
        std::sort(by_code.begin(), by_code.end(),
                  [](const KeyRow &a, const KeyRow &b) { return a.code < b.code; });
    }
};

// Made on first use, after the toolkit's constants hold their values.
namespace jkeyboard_keys_local {
const KeyTable &table()
{
    static const KeyTable keys;
    return keys;
}
}  // namespace jkeyboard_keys_local

bool is_letter(int32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

int32_t jkeyboard_convert_keycode(int32_t keycode) noexcept
{
    if (keycode >= 'A' && keycode <= 'Z') return keycode + ('a' - 'A');
    if (keycode >= 'a' && keycode <= 'z') return keycode;
    const auto &rows = jkeyboard_keys_local::table().by_code;
    auto at = std::lower_bound(rows.begin(), rows.end(), keycode,
                               [](const KeyRow &row, int32_t code) { return row.code < code; });
    return at != rows.end() && at->code == keycode ? at->value : keycode;
}

int32_t jkeyboard_unconvert_keycode(int32_t keyvalue) noexcept
{
    if (is_letter(keyvalue)) return keyvalue;
    if (keyvalue <= -2 && keyvalue >= -54)
        return jkeyboard_keys_local::table().code_of_value[size_t(-keyvalue)];
    return keyvalue;
}

int32_t jkeyboard_keycode_to_char(const void *keypress) noexcept
{
    if (!keypress) return 0;
    const auto &key = *static_cast<const KeyPress *>(keypress);
    const int code = key.getKeyCode();
    int32_t c = 0;
    if (code == KeyPress::pageUpKey) c = 11;
    else if (code == KeyPress::pageDownKey) c = 12;
    else if (code == KeyPress::endKey) c = 4;
    else if (code == KeyPress::homeKey) c = 1;
    else if (code == KeyPress::leftKey) c = 28;
    else if (code == KeyPress::upKey) c = 30;
    else if (code == KeyPress::rightKey) c = 29;
    else if (code == KeyPress::downKey) c = 31;
    else if (code == KeyPress::deleteKey) c = 127;
    else if (code >= KeyPress::F1Key && code <= KeyPress::F12Key) c = 16;
    else c = static_cast<int32_t>(key.getTextCharacter());
    const juce::ModifierKeys mods = key.getModifiers();
    if (mods.isCtrlDown() && !mods.isAltDown()) {
        // Control with a key of the upper half of the ASCII control range: its control
        // character (control-C is 3), whatever case the letter came in.
        int32_t control = (code >= 'a' && code <= 'z') ? code - 32 : code;
        control -= 64;
        if (control >= 0 && control < 32) c = control;
    }
    return c;
}
