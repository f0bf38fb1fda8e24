// SPDX-License-Identifier: GPL-3.0-or-later
/* The dial on screen and under the mouse. Angles are radians with 0 pointing right and growing
   clockwise, so the circle in use, centred on top, runs from 270 - degrees/2 to
   270 + degrees/2 degrees. Vertical tracking turns upward movement into higher values (in whole
   steps once 5 pixels have gathered, with integer output); circular tracking follows a virtual
   pointer moved by the drag deltas around the centre. Main thread. */
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/module_method.h"
#include "dial/dial.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jdisplay.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"

namespace {

constexpr double dial_pi = 3.14159265358979323846;
// Twenty-five thousandths of a radian is about 1.4 degrees. The pie's own test in dial_paint uses
// the same limit.
constexpr double dial_min_sweep = 0.025;  // radians: shorter arcs are not drawn

double radians(double degrees)
{
    return degrees * dial_pi / 180.0;
}

// Styled colours come from the box's style until set on the box: asked, not read.
void dial_styled_colours(t_dial *x)
{
    t_object *o = &x->box.b_ob;
    // Each call fills a whole colour through the address of its first component, so the four
    // components have to lie one after another as doubles.
    object_attr_getdouble_array(o, gensym("bgcolor"), 4, &x->bgcolor.red);
    object_attr_getdouble_array(o, gensym("outlinecolor"), 4, &x->outlinecolor.red);
    object_attr_getdouble_array(o, gensym("needlecolor"), 4, &x->needlecolor.red);
}

// False without a view, or when the box has no rectangle in it; the handlers then leave at once
// and must not use r.
bool dial_rect(t_dial *x, t_object *view, t_rect *r)
{
    return view && jbox_get_rect_for_view(&x->box.b_ob, view, r) == ZOL_ERR_NONE;
}

void dial_arc_stroke(t_jgraphics *g, double cx, double cy, double radius, double from, double to)
{
    // The difference is signed, so a sweep running backwards is dropped as well as a tiny one.
    if (to - from <= dial_min_sweep) return;
    jgraphics_arc(g, cx, cy, radius, from, to);
    jgraphics_stroke(g);
}

void *dial_paint(t_dial *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || !dial_rect(x, view, &r)) return nullptr;
    dial_styled_colours(x);
    // The radius follows the width alone, while the height just moves the centre: a box 40 wide
    // has a radius of 15.
    const double w = r.width, h = r.height, cx = w / 2, cy = h / 2, radius = 0.375 * w;
    jgraphics_set_source_jrgba(g, &x->bgcolor);
    jgraphics_rectangle(g, 0, 0, w, h);
    jgraphics_fill(g);
    // A thickness of 100 percent is a tenth of the width, so 4 pixels for a box 40 wide.
    jgraphics_set_line_width(g, x->thickness * 0.01 * (w * 0.1));
    // With 270 degrees the circle runs from 135 (lower left) to 405, which is 45 (lower right).
    const double start = radians(270.0 - x->degrees / 2.0), end = radians(270.0 + x->degrees / 2.0);
    const int32_t mode = x->mode;
    jgraphics_set_source_jrgba(g, &x->outlinecolor);
    if (mode == dial_pie || mode == dial_classic) {
        jgraphics_piesegment(g, cx, cy, radius, start, end, 0);
        jgraphics_fill(g);
    } else {
        jgraphics_arc(g, cx, cy, radius, start, end);
        jgraphics_stroke(g);
    }
    // Integer output reaches its end at size - 1, so position 127 of 128 is a full circle. The
    // lower bound of 1 avoids dividing by zero when there is a single step.
    const double steps = std::max(1.0, x->floatoutput ? x->size : x->size - 1);
    const double t = std::clamp(x->value / steps, 0.0, 1.0);
    // Measured back from the end, so that t = 1 lands exactly on it. With 270 degrees, t = 0.5
    // gives 405 - 135 = 270, straight up.
    const double v = end - radians(x->degrees) * (1.0 - t);
    jgraphics_set_source_jrgba(g, &x->needlecolor);
    const double piece = radians(3.0);
    switch (mode) {
    case dial_arc:
    case dial_stage:
        dial_arc_stroke(g, cx, cy, radius, start, v);
        break;
    case dial_indicator:
        // The marker is 6 degrees wide and stays whole at the ends. With a start of 135 and the
        // position at 136, the piece would begin at 133, so 135 to 141 is drawn instead.
        if (start > v - piece) dial_arc_stroke(g, cx, cy, radius, start, start + 2 * piece);
        else if (v + piece > end) dial_arc_stroke(g, cx, cy, radius, end - 2 * piece, end);
        else dial_arc_stroke(g, cx, cy, radius, v - piece, v + piece);
        break;
    case dial_pan:
        // The middle is tested against size and not with t: for integer output and size 128,
        // position 64 is the middle, although t is 64 / 127, slightly above 0.5.
        if (x->value / std::max(1.0, x->size) != 0.5) {
            if (t > 0.5) dial_arc_stroke(g, cx, cy, radius, v, end);
            else dial_arc_stroke(g, cx, cy, radius, start, v);
        }
        break;
    case dial_pie:
        if (v - start > dial_min_sweep) {
            jgraphics_piesegment(g, cx, cy, radius, start, v, 0);
            jgraphics_fill(g);
        }
        return nullptr;
    default:
        break;
    }
    // Relies on the order of dial_mode: classic, needle, stage and pan get a needle, the modes
    // before them none. A new style has to be placed with this in mind.
    if (mode >= dial_classic) {
        // The outline's stroke reaches half a line width, 0.05 of the width at full thickness,
        // past the radius. The needle is lengthened by nearly as much to meet its outer edge;
        // classic fills its circle without a stroke and needs no extension.
        const double extension = mode == dial_classic ? 0 : x->thickness * 0.01 * (w * 0.0475);
        // With both angles equal the segment has no area, and stroking it leaves a line from the
        // centre to the rim.
        jgraphics_piesegment(g, cx, cy, radius + extension, v, v, 0);
        jgraphics_stroke(g);
    }
    return nullptr;
}

bool dial_transparent(const t_dial *x)
{
    // Reads the stored colour, so callers run dial_styled_colours first.
    return x->bgcolor.alpha == 0;
}

// The mouse moved the dial: the output goes first, so clients told of the change see it sent.
void dial_moved(t_dial *x)
{
    dial_output(x);
    jbox_redraw(&x->box);
    object_notify(x, gensym("modified"), nullptr);
}

void *dial_mousedown(t_dial *x, t_object *view, t_pt pt, long) noexcept
{
    t_rect r{};
    if (!dial_rect(x, view, &r)) return nullptr;
    dial_styled_colours(x);
    // Without a background, a click counts only within half the box's height of the centre.
    // Outside that disc the value stays as it is and no drag follows.
    if (dial_transparent(x) &&
        std::hypot(pt.x - r.width / 2, pt.y - r.height / 2) > r.height / 2) {
        jbox_set_mousedragdelta(&x->box.b_ob, 0);
        return nullptr;
    }
    if (x->vtracking) {
        x->drag_accum = 0;
    } else {
        // The virtual pointer starts at the click, because the drag delivers movements and not
        // positions.
        x->pointer[0] = pt.x;
        x->pointer[1] = pt.y;
        x->value = dial_angle_value(x, pt.x, pt.y, r.width, r.height);
    }
    // With vertical tracking the value has not changed yet, but a click still sends the current
    // output.
    dial_moved(x);
    jbox_set_mousedragdelta(&x->box.b_ob, 1);
    return nullptr;
}

// One vertical movement dy; false when it changes nothing yet.
bool dial_vertical(t_dial *x, double dy, double w)
{
    // A drag as long as the box is wide covers the whole range: size 128, width 64 and 8 pixels
    // make 16 steps. Downward movement is positive, hence the subtraction below.
    const double step = x->size / w * dy;
    if (x->floatoutput) {
        const double v = x->value - step;
        // Adding size before the remainder wraps a position below zero to the top: -3 with size
        // 128 becomes 125.
        x->value = x->clip ? (v <= 0 ? 0 : std::min(v, x->size)) : std::fmod(x->size + v, x->size);
        return true;
    }
    // The movement stays in drag_accum, so slow drags add up over several calls.
    if (std::fabs(x->drag_accum) < 5) return false;
    int32_t k = dial_trunc32(std::round(step));
    // The step count comes from this movement alone and may round to 0, as with size 10, width 100
    // and 2 pixels (0.2 steps). Once 5 pixels have gathered, one step is taken in the gathered
    // direction.
    if (k == 0) k = x->drag_accum > 0 ? 1 : -1;
    const double v = x->value - k;
    x->value = x->clip ? (v <= 0 ? 0 : std::min(v, x->size - 1)) : std::fmod(x->size + v, x->size);
    // The next integer step needs 5 new pixels.
    x->drag_accum = 0;
    return true;
}

void *dial_mousedragdelta(t_dial *x, t_object *view, t_pt delta, long modifiers) noexcept
{
    t_rect r{};
    // A value that is not finite would stay in drag_accum and pointer for the rest of the drag,
    // and a width of 0 would be divided by in dial_vertical.
    if (!dial_rect(x, view, &r) || !std::isfinite(delta.x) || !std::isfinite(delta.y) ||
        r.width <= 0)
        return nullptr;
    double dy = delta.y;
    // Added before the slowdown below, so the 5 pixel threshold counts real mouse movement even
    // when the steps are scaled to a fifth.
    x->drag_accum += dy;
    if (x->vtracking && (modifiers & 2)) dy *= 0.2;
    x->pointer[0] += delta.x;
    x->pointer[1] += dy;
    if (x->vtracking) {
        if (!dial_vertical(x, dy, r.width)) return nullptr;
    } else {
        x->value = dial_angle_value(x, x->pointer[0], x->pointer[1], r.width, r.height);
    }
    dial_moved(x);
    return nullptr;
}

// After circular tracking, puts the mouse cursor on the needle, since the virtual pointer may have
// ended elsewhere. This inverts dial_angle_value and uses the same span of degrees - 1.
void *dial_mouseup(t_dial *x, t_object *view, t_pt, long) noexcept
{
    t_rect r{};
    if (x->vtracking || !dial_rect(x, view, &r)) return nullptr;
    dial_styled_colours(x);
    if (dial_transparent(x)) return nullptr;
    const double span = x->degrees - 1.0, half = span / 2;
    const double steps = x->floatoutput ? x->size : x->size - 1;
    if (steps <= 0) return nullptr;
    const double a = span * x->value / steps;
    // Clockwise from the top. With 271 degrees, half is 135: the lowest position gives 225 (lower
    // left), the middle 0 (top) and the highest 135 (lower right).
    const double phi = radians(a >= half ? a - half : 360.0 - half + a);
    const double w = r.width;
    jmouse_setposition_box(view, &x->box.b_ob, w / 2 + std::sin(phi) * 0.37 * w,
                           r.height / 2 - std::cos(phi) * 0.37 * w);
    return nullptr;
}

}  // namespace

int32_t dial_trunc32(double v) noexcept
{
    // Tested first because clamping leaves not-a-number as it is, and converting that to an
    // integer is undefined.
    if (std::isnan(v)) return 0;
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(v), low, high));
}

double dial_clamped(const t_dial *x, double v) noexcept
{
    // Written as a negation so that not-a-number also becomes 0.
    if (!(v >= 0)) v = 0;
    v = std::min(v, x->size);
    if (!x->floatoutput)
        v = std::max(0, std::min(dial_trunc32(v), dial_trunc32(x->size) - 1));
    return v;
}

void dial_output(t_dial *x) noexcept
{
    const double v = x->value > 0 ? std::min(x->value, x->size) : 0.0;
    const double out = v * x->mult + x->min;
    // Integer output is truncated after scaling: position 10 with a factor of 0.25 and a minimum
    // of 0 is 2.5 and sends 2.
    if (x->floatoutput) outlet_float(x->outlet, out);
    else outlet_int(x->outlet, dial_trunc32(out));
}

// Sends no output, unlike dial_moved.
void dial_changed(t_dial *x) noexcept
{
    object_notify(x, gensym("modified"), nullptr);
    jbox_redraw(&x->box);
}

double dial_angle_value(const t_dial *x, double px, double py, double w, double h) noexcept
{
    // Degrees clockwise from the top, shifted by half a degree; the added 360 keeps the remainder
    // positive. A point straight to the right gives 90.5.
    const double theta =
        std::fmod(std::atan2(px - w / 2, h / 2 - py) * 180.0 / dial_pi + 360.5, 360.0);
    const int32_t half = (x->degrees - 1) / 2, span = x->degrees - 1;
    double position = 0;
    // With 271 degrees, half is 135 and span 270: 90.5 gives 225.5. The gap at the bottom is split
    // at 180, so a point in it goes to the nearer end.
    if (theta >= 360 - half) position = theta - (360 - half);
    else if (theta >= 180) position = 0;
    else if (theta >= half) position = span;
    else position = theta + half;
    if (span <= 0) return 0;
    return x->floatoutput ? position * x->size / span : (x->size - 1) * position / span;
}

void dial_view_initclass(t_class *c) noexcept
{
    class_addmethod(c, module_method(dial_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(dial_mousedown), "mousedown", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(dial_mousedragdelta), "mousedragdelta", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(dial_mouseup), "mouseup", ZOL_ARG_CANT, 0);
}
