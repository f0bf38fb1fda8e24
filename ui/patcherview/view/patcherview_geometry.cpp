// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view's messages about its canvas's geometry: the visible canvas rectangle (read,
   and set by zooming and scrolling to fit one), its centre where new boxes go, points between
   the screen and the patcher, scrolling to show a rectangle, the view offset of a view inside
   a box, and the notices the canvas sends back. Main thread. */
#include "ui/patcherview/view/patcherview_object.h"

#include <algorithm>
#include <cmath>

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "ui/patcherview/view/patcherview_newobject.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_sysmem.h"

namespace {

namespace patcherview_geometry_local {
constexpr t_zol_err refused = static_cast<t_zol_err>(-1);
}  // namespace patcherview_geometry_local

// The part of the canvas's content that no ancestor clips, in patcher coordinates.
juce::Rectangle<double> visible_canvas(PatcherView *x)
{
    return x->canvas ? x->canvas->visibleCanvasRect() : juce::Rectangle<double>();
}

// The zoom that fits the rectangle (x, y, w, h) into the viewport. The span shown now decides
// whether a scroll bar will take room: one that shows a part beside the rectangle stays.
double fitting_zoom(PatcherView *x, const double r[4])
{
    juce::Viewport *viewport = x->canvas->getViewport();
    double width = viewport->getWidth(), height = viewport->getHeight();
    const juce::Rectangle<double> span = x->canvas->visiblePatcherArea();
    const double plain = std::min(height / r[3], width / r[2]);
    const double thickness = viewport->getScrollBarThickness();
    if (viewport->isHorizontalScrollBarShown() &&
        (r[0] > span.getX() || span.getRight() > r[0] + r[2]))
        height -= thickness;
    if (viewport->isVerticalScrollBarShown() &&
        (r[1] > span.getY() || span.getBottom() > r[1] + r[3]))
        width -= thickness;
    const double zoom = std::min(height / r[3], width / r[2]);
    // A rectangle that fitted larger than life is never shown smaller for a scroll bar.
    return zoom < 1.0 && plain > 1.0 ? 1.0 : zoom;
}

void *view_getvisiblecanvasrect(PatcherView *x, t_rect *out) noexcept
{
    if (!out) return nullptr;
    *out = {0, 0, 0, 0};
    const juce::Rectangle<double> r = visible_canvas(x);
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

t_zol_err patcherview_visiblecanvasrect_get(PatcherView *x, t_object *, int32_t *ac,
                                            t_atom **av) noexcept
{
    if (!ac || !av) return patcherview_geometry_local::refused;
    if (*ac < 4 || !*av) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(4 * sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 4;
    const juce::Rectangle<double> r = visible_canvas(x);
    atom_setfloat(*av + 0, r.getX());
    atom_setfloat(*av + 1, r.getY());
    atom_setfloat(*av + 2, r.getWidth());
    atom_setfloat(*av + 3, r.getHeight());
    return ZOL_ERR_NONE;
}

t_zol_err patcherview_visiblecanvasrect_set(PatcherView *x, t_object *, int32_t ac,
                                            t_atom *av) noexcept
{
    if (ac < 4 || !av) return patcherview_geometry_local::refused;
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = atom_getfloat(av + i);
    // An empty or unbounded rectangle has no zoom that fits it.
    for (double v : r)
        if (!std::isfinite(v)) return patcherview_geometry_local::refused;
    if (r[2] <= 0.0 || r[3] <= 0.0) return patcherview_geometry_local::refused;
    if (!x->canvas) return ZOL_ERR_NONE;
    object_attr_setfloat(&x->ob, gensym("zoomfactor"), fitting_zoom(x, r));
    const juce::Point<int> corner = x->canvas->contentPixel({r[0], r[1]});
    // While the viewport slides, the corner becomes where it stops.
    x->canvas->getViewport()->setPosition(corner.x, corner.y);
    return ZOL_ERR_NONE;
}

t_pt patcherview_visiblecenter(t_object *view) noexcept
{
    PatcherView *x = patcherview_cast(view);
    const juce::Point<double> centre = x ? visible_canvas(x).getCentre() : juce::Point<double>();
    return {centre.x, centre.y};
}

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
