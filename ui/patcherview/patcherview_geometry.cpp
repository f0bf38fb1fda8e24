// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view's messages about its canvas's geometry: the visible canvas rectangle,
   points between the screen and the patcher, scrolling to show a rectangle, the view offset
   of a view inside a box, and the notices the canvas sends back. Main thread. */
#include "ui/patcherview/patcherview_object.h"

#include "kernel/object/method_cast.h"
#include "ui/patcherview/canvas.h"
#include "ui/patcherview/canvas_content.h"
#include "zol_attr.h"
#include "zol_geometry.h"

namespace {

void *view_getvisiblecanvasrect(PatcherView *x, t_rect *out) noexcept
{
    if (!out) return nullptr;
    *out = {0, 0, 0, 0};
    if (!x->canvas) return nullptr;
    const juce::Rectangle<double> r = x->canvas->visibleCanvasRect();
    *out = {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
    return nullptr;
}

// A screen point in patcher coordinates, without rounding.
void *view_screentocanvas(PatcherView *x, t_ptr_int sx, t_ptr_int sy, double *cx, double *cy) noexcept
{
    if (!x->canvas) return nullptr;
    const juce::Point<int> host = x->canvas->mapFromScreen({int(sx), int(sy)});
    const juce::Point<double> p = x->canvas->mapToPatcher(host);
    if (cx) *cx = p.x;
    if (cy) *cy = p.y;
    return nullptr;
}

void *view_canvastoscreen(PatcherView *x, double px, double py, int32_t *sx, int32_t *sy) noexcept
{
    if (!x->canvas) return nullptr;
    const juce::Point<int> s = x->canvas->mapToScreen(x->canvas->mapFromPatcher({px, py}));
    if (sx) *sx = s.x;
    if (sy) *sy = s.y;
    return nullptr;
}

void *view_scrollviewtoshow(PatcherView *x, t_rect *r, void *animate) noexcept
{
    if (x->canvas && r)
        x->canvas->scrollRectToVisible({r->x, r->y, r->width, r->height}, animate != nullptr);
    return nullptr;
}

void *view_updateoffset(PatcherView *x, double ox, double oy) noexcept
{
    if (x->canvas) x->canvas->setViewOffset(ox, oy);
    return nullptr;
}

void *view_visiblecanvasrectnotify(PatcherView *x) noexcept
{
    object_attr_touch(x, gensym("visiblecanvasrect"));
    return nullptr;
}

void *view_commandupdate(PatcherView *x) noexcept
{
    patcherview_commandupdate(x);
    return nullptr;
}

}  // namespace

void patcherview_addgeometrymessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_getvisiblecanvasrect), "getvisiblecanvasrect");
    class_addcodemethod(c, as_method(view_screentocanvas), "screentocanvas");
    class_addcodemethod(c, as_method(view_canvastoscreen), "canvastoscreen");
    class_addcodemethod(c, as_method(view_scrollviewtoshow), "scrollviewtoshow");
    class_addmethod(c, as_method(view_updateoffset), "updateoffset", ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(view_visiblecanvasrectnotify), "visiblecanvasrectnotify", ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(view_commandupdate), "commandupdate");
}
