// SPDX-License-Identifier: GPL-3.0-or-later
/* Which part of a box lies under a point of a view, and the geometry of a box's named
   rectangles. A view is read through its attributes ("locked", "unlockedinteraction",
   "presentation", "zoomfactor", "autolockunselected"), so any object that has them serves.
   Whether a box shows selected is the user interface's to say. A box showing a view of its
   own asks that view. Main thread. */
#include <algorithm>
#include <cmath>

#include "patcher/boxes/jbox_hittest.h"
#include "patcher/boxes/jbox_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_prefs.h"

namespace {

struct ViewState {
    bool locked;
    bool presentation;
    bool autolock;
    double zoom;
};

ViewState state_of(t_object *view)
{
    ViewState v{false, false, false, 1.0};
    if (!view) return v;
    v.locked = object_attr_getlong(view, gensym("unlockedinteraction")) != 0 ||
               object_attr_getlong(view, gensym("locked")) != 0;
    v.presentation = object_attr_getlong(view, gensym("presentation")) != 0;
    v.autolock = object_attr_getlong(view, gensym("autolockunselected")) != 0;
    double zoom = object_attr_getfloat(view, gensym("zoomfactor"));
    v.zoom = zoom > 0.0 ? zoom : 1.0;
    return v;
}

// The object a box shows: its own object for an object box, else the box.
t_object *object_of(t_jbox *b)
{
    t_object *o = jbox_get_object(&b->b_ob);
    return o ? o : &b->b_ob;
}

bool refuses_autolock(t_jbox *b)
{
    static t_symbol *const selector = gensym("noautolockunselected");
    t_object *o = object_of(b);
    return jbox_answers(o, selector) && object_method(o, selector) != nullptr;
}

bool ignores_clicks(t_jbox *b, bool autolock)
{
    if (b->b_ignoreclick) return true;
    if (!autolock) return false;
    if (jbox_answers(object_of(b), gensym("noautolockunselected")))
        return refuses_autolock(b);
    return !jbox_answers(&b->b_ob, gensym("mousedown")) &&
           !jbox_answers(&b->b_ob, gensym("mt_mousedown"));
}

// A let's zone: its rectangle widened by mx and heightened by my, half on each side.
bool in_let_zone(const double *let, double mx, double my, double px, double py, double top,
                 double bottom)
{
    double left = let[0] - mx * 0.5, right = let[0] + let[2] + mx * 0.5;
    double up = std::max(let[1] - my * 0.5, top);
    double down = std::min(let[1] + let[3] + my * 0.5, bottom);
    return px >= left && px < right && py >= up && py < down;
}

// Inside the rectangle with its corners rounded by the corner size.
bool in_rounded(double px, double py, double width, double height, double corner)
{
    if (px < 0.0 || py < 0.0 || px >= width || py >= height) return false;
    double r = std::min(corner * 0.5, std::min(width, height) * 0.5);
    double cx = px < r ? r : px > width - r ? width - r : px;
    double cy = py < r ? r : py > height - r ? height - r : py;
    double dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= r * r;
}

// A box showing a view of its own lets that view find the part: its box view (the "jboxview"
// entry) answers "hittest" with the box, the view, the point within the box, and the box found
// inside and its part. A clickable box found gives its part; nothing, or a box that ignores
// clicks, leaves the click to this box (part 7). False when the box shows no view.
bool view_finds_part(t_jbox *b, t_object *view, double px, double py, int32_t *part)
{
    t_object *boxview = nullptr;
    if (object_obex_lookup(b, gensym("jboxview"), &boxview) != ZOL_ERR_NONE || !boxview ||
        !zgetfn(boxview, gensym("hittest")))
        return false;
    double point[2] = {px, py};
    t_object *found = nullptr;
    t_atom_long found_part = ZOL_JBOX_PART_NOTHING;
    object_method(boxview, gensym("hittest"), b, view, point, &found, &found_part);
    t_jbox *inner = found ? jbox_record(found) : nullptr;
    *part = inner && !inner->b_ignoreclick ? static_cast<int32_t>(found_part)
                                           : ZOL_JBOX_PART_BOX;
    return true;
}

const double *rect_of(t_jbox *b, t_symbol *which)
{
    static const double none[4] = {0.0, 0.0, 0.0, 0.0};
    if (which == gensym("patching_rect")) return b->b_patching_rect;
    if (which == gensym("presentation_rect")) return b->b_presentation_rect;
    return none;
}

}  // namespace

void jbox_hittest_part(t_jbox *b, t_object *view, double x, double y, int32_t flags,
                       int32_t *part, int32_t *n) noexcept
{
    if (part) *part = ZOL_JBOX_PART_NOTHING;
    if (n) *n = 0;
    if (!b || !part) return;
    ViewState v = state_of(view);
    const double *r = v.presentation ? b->b_presentation_rect : b->b_patching_rect;
    const double px = x - r[0], py = y - r[1], W = r[2], H = r[3];
    const bool ignores = ignores_clicks(b, v.autolock);
    bool priority = preferences_getlong("prioritizepatchlines") != 0;
    if (flags & 8) priority = !priority;
    double mx = 4.0, my = 3.0;
    if (v.zoom > 1.25) {
        mx -= v.zoom - 1.0;
        my -= v.zoom - 1.0;
    }
    t_jbox_drawparams p{};
    jbox_getdrawparams(b, &p);
    const bool shownSelected = !v.locked && view_hooks.box_isshownselected(&b->b_ob, view);
    const bool bands = !(v.autolock && !ignores && !shownSelected);
    const double inband = bands ? p.inletheight + p.inletoffset : 0.0;
    const double outband = bands ? p.outletheight + p.outletoffset : 0.0;

    if (!v.locked && !v.presentation) {
        double let[4];
        if (py < inband) {
            double top = priority ? 0.0 : -1e300;
            for (int32_t i = 0; i < jbox_countinlets(b); ++i) {
                if (jbox_getletrect(b, i, let, nullptr, 0) != ZOL_ERR_NONE) continue;
                if (in_let_zone(let, mx, my, px, py, top, 1e300)) {
                    *part = ZOL_JBOX_PART_INLET;
                    if (n) *n = i;
                    return;
                }
            }
        } else if (py >= H - outband) {
            double bottom = priority ? H + 1.0 : 1e300;  // cords keep what lies lower
            for (int32_t i = 0; i < jbox_countoutlets(b); ++i) {
                if (jbox_getletrect(b, i, let, nullptr, 1) != ZOL_ERR_NONE) continue;
                if (in_let_zone(let, mx, my, px, py, -1e300, bottom)) {
                    *part = ZOL_JBOX_PART_OUTLET;
                    if (n) *n = i;
                    return;
                }
            }
        }
    }
    const bool inside = px >= 0.0 && py >= 0.0 && px < W && py < H;
    if (!inside) {
        if (!v.locked && (shownSelected || v.autolock)) {
            const double m = v.autolock ? 6.0 : 3.0;
            if (px >= -m && py >= -m && px < W + m && py < H + m) *part = ZOL_JBOX_PART_BOX;
        }
        return;
    }
    if (v.locked) {
        if (jbox_answers(&b->b_ob, gensym("hittest"))) {
            using HitTest = t_atom_long (*)(t_jbox *, t_object *, double *);
            double point[2] = {px, py};
            auto hit = reinterpret_cast<HitTest>(object_getmethod(b, gensym("hittest")));
            *part = hit(b, view, point) ? ZOL_JBOX_PART_OBJECT : ZOL_JBOX_PART_NOTHING;
            return;
        }
    }
    if (!v.locked && v.autolock && view_finds_part(b, view, px, py, part)) return;
    if (!in_rounded(px, py, W, H, p.cornersize)) return;
    if (v.locked) *part = ZOL_JBOX_PART_OBJECT;
    else *part = !ignores && v.autolock ? ZOL_JBOX_PART_OBJECT : ZOL_JBOX_PART_BOX;
}

int32_t jbox_is_invisible_in_view(t_jbox *b, t_object *view) noexcept
{
    if (!b) return 0;
    ViewState v = state_of(view);
    if ((b->b_hidden && v.locked) || (!b->b_presentation && v.presentation)) return -1;
    return 0;
}

int32_t jbox_containspoint_for_sym(t_jbox *b, t_symbol *which, double x, double y) noexcept
{
    if (!b) return 0;
    const double *r = rect_of(b, which);
    return x >= r[0] && y >= r[1] && x < r[0] + r[2] && y < r[1] + r[3] ? 1 : 0;
}

int32_t jbox_intersectsrect_for_sym(t_jbox *b, t_symbol *which, const double *rect) noexcept
{
    if (!b || !rect) return 0;
    const double *r = rect_of(b, which);
    return rect[0] + rect[2] > r[0] && r[1] < rect[1] + rect[3] && rect[0] < r[0] + r[2] &&
                   rect[1] < r[1] + r[3] && rect[2] > 0.0 && rect[3] > 0.0
               ? 1
               : 0;
}

int32_t jbox_linecrossings_for_sym(t_jbox *b, t_symbol *which, double x1, double y1, double x2,
                                   double y2) noexcept
{
    if (!b || x1 == x2) return 0;
    const double *r = rect_of(b, which);
    double slope = (y2 - y1) / (x2 - x1);
    double left = y1 + slope * (r[0] - x1);
    double right = y1 + slope * (r[0] + r[2] - x1);
    double top = r[1], bottom = r[1] + r[3];
    return (left > top) + (left > bottom) + (right > top) + (right > bottom);
}

void jbox_hittest_box(t_object *box, t_object *view, double x, double y, int32_t flags,
                      int32_t *part, int32_t *n) noexcept
{
    if (part) *part = ZOL_JBOX_PART_NOTHING;
    if (n) *n = 0;
    if (!box || !jbox_is(box)) return;
    jbox_hittest_part(jbox_record(box), view, x, y, flags, part, n);
}

int32_t jbox_autolocks(t_object *box, t_object *view) noexcept
{
    // Symbols made once, whichever thread asks first.
    static t_symbol *const autolock = gensym("autolockunselected");
    if (!view || object_attr_getlong(view, autolock) == 0) return 0;
    if (!box) return 1;
    if (!jbox_is(box)) return 0;
    t_jbox *b = jbox_record(box);
    return b->b_ignoreclick || refuses_autolock(b) ? 0 : 1;
}

int32_t jbox_ignoresclicks(t_object *box) noexcept
{
    return box && jbox_is(box) && jbox_record(box)->b_ignoreclick ? 1 : 0;
}

int32_t jbox_objecthasmethod(t_object *box, t_symbol *selector) noexcept
{
    if (!box || !selector) return 0;
    t_object *o = jbox_is(box) ? object_of(jbox_record(box)) : box;
    return jbox_answers(o, selector);
}

int32_t jbox_boxhasmethod(t_object *box, t_symbol *selector) noexcept
{
    return box && selector && jbox_answers(box, selector) ? 1 : 0;
}
