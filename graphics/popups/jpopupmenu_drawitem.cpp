// SPDX-License-Identifier: GPL-3.0-or-later
/* One standard menu row drawn through the menu's own look-and-feel, for the components boxes
   supply as menu items: enabled, not a separator, no arrow, shortcut or icon, the text in the
   look-and-feel's colour. Nothing of the menu changes, and nothing is reported to the highlight
   callback. Main thread. */
#include "graphics/popups/jpopupmenu_internal.h"

void jpopupmenu_drawitem(t_jpopupmenu *menu, void *graphics, int32_t x, int32_t y,
                         int32_t width, int32_t height, const char *text, char highlighted,
                         char ticked) noexcept
{
    if (!menu || !graphics) return;
    try {
        auto &g = *static_cast<juce::Graphics *>(graphics);
        menu->lookandfeel.drawPopupMenuItem(g, {x, y, width, height}, false, true,
                                            highlighted != 0, ticked != 0, false,
                                            juce::String::fromUTF8(text ? text : ""), {},
                                            nullptr, nullptr);
    } catch (...) {
    }
}
