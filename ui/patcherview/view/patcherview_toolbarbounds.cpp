// SPDX-License-Identifier: GPL-3.0-or-later
/* Where a toolbar item of the view's frame (or its window's root view's frame) is: its screen
   rectangle, or that rectangle in patcher coordinates through the view's canvas, corner by
   corner; the "andbar" forms also give the edge of the toolbar that holds it (0 bottom, 1 top,
   2 left, 3 right). A view without such an item gets zeros. The answer is 0 when the item was
   found, -1 otherwise or when an out pointer is missing. Main thread. */
#include "ui/patcherview/view/patcherview_toolbar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_geometry.h"

namespace {

// The item's screen bounds and its toolbar's edge; false when the frame has no such item.
bool find_item(PatcherView *x, t_symbol *name, juce::Rectangle<int> &bounds, int &edge)
{
    PatcherFrameComponent *frame = patcherview_frame(x);
    if (!frame || !name) return false;
    for (int e = 0; e < 4; ++e)
        if (PatcherToolbarComponent *toolbar = frame->getToolbar(e))
            if (PatcherToolbarItemComponent *item = toolbar->findItem(name)) {
                bounds = item->getScreenBounds();
                edge = e;
                return true;
            }
    return false;
}

bool to_canvas(PatcherView *x, juce::Rectangle<int> screen, t_rect *out)
{
    if (!x->canvas) return false;
    PatcherComponent *canvas = x->canvas;
    const juce::Point<double> a = canvas->mapToPatcher(canvas->mapFromScreen(screen.getTopLeft()));
    const juce::Point<double> b =
        canvas->mapToPatcher(canvas->mapFromScreen(screen.getBottomRight()));
    *out = {a.x, a.y, b.x - a.x, b.y - a.y};
    return true;
}

void *bounds(PatcherView *x, t_symbol *name, t_rect *out, t_atom_long *edgeOut, bool canvas)
{
    *out = {0, 0, 0, 0};
    if (edgeOut) *edgeOut = 0;
    juce::Rectangle<int> screen;
    int edge = 0;
    if (!find_item(x, name, screen, edge)) return patcherview_answer(-1);
    if (canvas) {
        if (!to_canvas(x, screen, out)) return patcherview_answer(-1);
    } else {
        *out = {double(screen.getX()), double(screen.getY()), double(screen.getWidth()),
                double(screen.getHeight())};
    }
    if (edgeOut) *edgeOut = edge;
    return patcherview_answer(0);
}

void *view_screenbounds(PatcherView *x, t_symbol *name, t_rect *out) noexcept
{
    return out ? bounds(x, name, out, nullptr, false) : patcherview_answer(-1);
}

void *view_screenboundsandbar(PatcherView *x, t_symbol *name, t_rect *out,
                              t_atom_long *edge) noexcept
{
    return out && edge ? bounds(x, name, out, edge, false) : patcherview_answer(-1);
}

void *view_canvasbounds(PatcherView *x, t_symbol *name, t_rect *out) noexcept
{
    return out ? bounds(x, name, out, nullptr, true) : patcherview_answer(-1);
}

void *view_canvasboundsandbar(PatcherView *x, t_symbol *name, t_rect *out,
                              t_atom_long *edge) noexcept
{
    return out && edge ? bounds(x, name, out, edge, true) : patcherview_answer(-1);
}

}  // namespace

void patcherview_addtoolbarboundsmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_screenbounds), "gettoolbaritemscreenbounds");
    class_addcodemethod(c, as_method(view_screenboundsandbar), "gettoolbaritemscreenboundsandbar");
    class_addcodemethod(c, as_method(view_canvasbounds), "gettoolbaritemcanvasbounds");
    class_addcodemethod(c, as_method(view_canvasboundsandbar), "gettoolbaritemcanvasboundsandbar");
}
