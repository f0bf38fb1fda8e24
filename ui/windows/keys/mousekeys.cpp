// SPDX-License-Identifier: GPL-3.0-or-later
/* The mouse position and the held modifiers, read from the toolkit at the moment of the call
   (not from the last event), since the edits that ask run from menus and key commands too.
   The toolkit's flags carry no Caps Lock: an event's bits take it from the state of the X
   event being handled (no round trip per event), the current modifiers from the display's
   keyboard indicator; both only where a display is in use, so a headless run answers the same
   bits for the same flags. */
#include "ui/windows/keys/mousekeys_internal.h"

#include "app/shell/application.h"
#include "app/shell/system/capslock_event.h"
#include "zol_keys.h"

namespace {

bool have_display()
{
    auto *messages = juce::MessageManager::getInstanceWithoutCreating();
    return application_isheadless() == 0 && messages && messages->isThisTheMessageThread() &&
           !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

int32_t toolkit_bits(int32_t raw, int32_t repeat)
{
    juce::ModifierKeys flags(raw);
    int32_t bits = 0;
    if (flags.isCommandDown()) bits |= 1;
    if (flags.isShiftDown()) bits |= 2;
    if (flags.isCtrlDown()) bits |= 4;
    if (flags.isAltDown()) bits |= 8;
    if (flags.isLeftButtonDown()) bits |= 16;
    if (flags.isRightButtonDown()) bits |= 32;
    if (flags.isMiddleButtonDown()) bits |= 64;
    if (flags.isPopupMenu()) bits |= 128;
    if (repeat) bits |= 512;
    return bits;
}

}  // namespace

int32_t jkeyboard_convert_modifiers(int32_t raw, int32_t repeat) noexcept
{
    int32_t bits = toolkit_bits(raw, repeat);
    try {
        if (have_display() && keystate_capslockinlastevent()) bits |= 256;
    } catch (...) {
    }
    return bits;
}

int32_t jkeyboard_getcurrentmodifiers() noexcept
{
    try {
        if (!have_display()) return 0;
        int32_t bits = toolkit_bits(juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags(), 0);
        if (IsKeyDown(ZOL_KEYCODE_CAPSLOCK)) bits |= 256;
        return bits;
    } catch (...) {
        return 0;
    }
}

int32_t jmouse_getposition_global(int32_t *x, int32_t *y) noexcept
{
    int32_t px = 0, py = 0;
    int32_t result = -1;
    try {
        if (have_display()) {
            juce::Point<int> at = juce::Desktop::getMousePosition();  // rounded by the toolkit
            px = at.x;
            py = at.y;
            result = 0;
        }
    } catch (...) {
        result = -1;
    }
    if (x) *x = px;
    if (y) *y = py;
    return result;
}

int32_t mousekeys_getposition(double *x, double *y) noexcept
{
    int32_t px = 0, py = 0;
    int32_t result = jmouse_getposition_global(&px, &py);
    if (x) *x = px;
    if (y) *y = py;
    return result;
}
