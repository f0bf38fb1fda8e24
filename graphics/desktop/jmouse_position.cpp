// SPDX-License-Identifier: GPL-3.0-or-later
/* Moving the mouse: to a screen point, or to a point of a patcher view's canvas, which the view
   itself turns into a screen point with its "canvastoscreen" method (its scroll, zoom and
   window are its own business). Reading the position is in the interface's mouse and key file,
   one implementation for the edits and for modules. Main thread. */
#include "graphics/desktop/jdisplay_toolkit.h"
#include "zol_jdisplay.h"
#include "zol_patcheraccess.h"

void jmouse_setposition_global(int32_t x, int32_t y) noexcept
{
    try {
        if (jdisplay_available()) juce::Desktop::setMousePosition({int(x), int(y)});
    } catch (...) {
    }
}

void jmouse_setposition_view(t_object *patcherview, double x, double y) noexcept
{
    if (!patcherview) return;
    int32_t sx = 0, sy = 0;
    if (!patcherview_canvas_to_screen(patcherview, x, y, &sx, &sy)) return;
    jmouse_setposition_global(sx, sy);
}

void jmouse_setposition_box(t_object *patcherview, t_object *box, double x, double y) noexcept
{
    if (!patcherview || !box) return;
    t_rect rect{0, 0, 0, 0};
    // A box shows at its presentation place only in a view in presentation mode.
    if (patcherview_get_presentation(patcherview)) jbox_get_presentation_rect(box, &rect);
    else jbox_get_patching_rect(box, &rect);
    jmouse_setposition_view(patcherview, rect.x + x, rect.y + y);
}
