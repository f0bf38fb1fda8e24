// SPDX-License-Identifier: GPL-3.0-or-later
/* The picture control on screen and under the mouse. The picture is a grid of frames: columns
   for the states (2 for a button or toggle, `frames` for a dial), rows for the looks (normal,
   on, clicked, inactive), then as many mask rows in the same order when the picture carries its
   own alpha. Dial angles are whole degrees clockwise from straight up, folded onto the arc of
   `degrees` centred on top, so the dead zone below the centre reads 0 on its left half and
   degrees - 1 on its right. Main thread. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/module_method.h"
#include "imagetoggle/imagetoggle.h"
#include "zol_jsurface.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"

namespace {

// Used in both directions: imagetoggle_angle multiplies by it and imagetoggle_circle_point
// divides, so the two stay inverse to each other.
constexpr double imagetoggle_degrees_per_radian = 57.29577951289617;

// Fills r with the box's rectangle in the given view. False means there is no view or no rectangle
// for it, and the callers then leave without touching the picture.
bool imagetoggle_rect(t_imagetoggle *x, t_object *view, t_rect *r)
{
    return view && jbox_get_rect_for_view(&x->box.b_ob, view, r) == ZOL_ERR_NONE;
}

// A private copy of s, drawn through a context so any stored format comes out premultiplied.
t_jsurface *imagetoggle_copy(t_jsurface *s)
{
    const int32_t w = jgraphics_image_surface_get_width(s), h = jgraphics_image_surface_get_height(s);
    // An empty picture has nothing to copy; the null result makes imagetoggle_geometry go on
    // showing the loaded picture itself.
    if (w < 1 || h < 1) return nullptr;
    t_jsurface *copy = jgraphics_image_surface_create(0, w, h);
    t_jgraphics *g = copy ? jgraphics_create(copy) : nullptr;
    if (!g) {
        jgraphics_surface_destroy(copy);
        return nullptr;
    }
    jgraphics_image_surface_draw_fast(g, s);
    // The context is ended before the copy is handed back, because imagetoggle_mask goes on to
    // lock its pixels directly.
    jgraphics_destroy(g);
    return copy;
}

// The unpremultiplied value of a colour byte of a pixel of alpha a.
inline int imagetoggle_unpremul(int byte, int a)
{
    // Adding a / 2 rounds to the nearest value: byte 64 at alpha 128 gives (16320 + 64) / 128 =
    // 128. Alpha 0 carries no colour and gives 0, which also avoids the division, and the cap
    // covers bytes larger than their alpha.
    return a ? std::min(255, (byte * 255 + a / 2) / a) : 0;
}

// Without a mask the whole box is hit, its right and bottom edges excluded. With one, the point is
// carried into the frame drawn last and the alpha of that pixel decides, so clear areas let the
// click through.
bool imagetoggle_hit(t_imagetoggle *x, t_pt pt, const t_rect &r)
{
    if (x->imagemask) {
        if (r.width <= 0 || r.height <= 0) return false;
        // For example, with 40 px frames in an 80 px wide box showing the second column, x = 30
        // maps to 30 * 40 / 80 + 40 = 55.
        const double px = std::trunc(pt.x * x->srcrect.width / r.width + x->srcrect.x);
        const double py = std::trunc(pt.y * x->srcrect.height / r.height + x->srcrect.y);
        if (!std::isfinite(px) || !std::isfinite(py)) return false;
        double rgba[4] = {};
        if (jgraphics_image_surface_get_pixel(x->surface, static_cast<int32_t>(px),
                                              static_cast<int32_t>(py), rgba) != ZOL_ERR_NONE)
            return false;
        // The comparison is strict, so at threshold 0 any pixel that is not fully clear counts.
        return rgba[3] > x->threshold;
    }
    return pt.x >= 0 && pt.y >= 0 && pt.x < r.width && pt.y < r.height;
}

// Writes the value without going through imagetoggle_rule; the mouse handlers pass numbers they
// have already worked out for the mode. Notifies and redraws but does not send, so the handlers
// choose when output happens.
void imagetoggle_changed(t_imagetoggle *x, int32_t value)
{
    x->curvalue = value;
    object_notify(x, gensym("modified"), nullptr);
    jbox_redraw(&x->box);
}

void *imagetoggle_paint(t_imagetoggle *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || !x->surface || !imagetoggle_rect(x, view, &r)) return nullptr;
    const double w = std::trunc(x->framewidth), h = std::trunc(x->frameheight);
    // The disabled look needs both an inactive box and a picture with a row for it; otherwise an
    // inactive box is drawn like an active one.
    const bool inactive_look = !x->active && x->inactiveimage;
    int32_t column = 0, row = 0;
    switch (x->mode) {
    case imagetoggle_button:
        column = x->curvalue;
        row = inactive_look ? 1 : 0;
        break;
    // A toggle uses the grid the other way round from a button: the row shows the value and the
    // column whether it is pressed. The inactive row, third from the top, shows the value by
    // column instead.
    case imagetoggle_toggle:
        if (!inactive_look) {
            column = x->trackstate == 1 ? 1 : 0;
            row = x->curvalue;
        } else {
            column = x->curvalue;
            row = 2;
        }
        break;
    default: {
        // With range 128 and 10 frames a step is 10/127 of a column: value 64 gives 5.04 and so
        // column 5, while 127 comes to about 10 and is held at the last column, 9.
        const double step = std::trunc(static_cast<double>(x->curvalue) * x->framesperstep);
        column = static_cast<int32_t>(std::clamp(step, 0.0, static_cast<double>(x->frames - 1)));
        // The inactive row comes after the clicked row when the picture has one. This order has to
        // agree with the row count in imagetoggle_geometry.
        if (inactive_look) row = x->clickedimage ? 2 : 1;
        else row = x->mousedownflag && x->clickedimage ? 1 : 0;
        break;
    }
    }
    // Kept in the record because imagetoggle_hit maps the mouse through it. The frame is then
    // stretched to the box, whatever its size.
    x->srcrect = {column * w, row * h, w, h};
    jgraphics_image_surface_draw(g, x->surface, x->srcrect, t_rect{0, 0, r.width, r.height});
    return nullptr;
}

// Starts a press if the box is active and the point is on the picture. A button goes to 1 at once,
// a toggle waits for the release, and a dial either steps by one or begins a drag.
void *imagetoggle_mousedown(t_imagetoggle *x, t_object *view, t_pt pt, long) noexcept
{
    if (!x->active) return nullptr;
    x->dragaccum = 0;
    t_rect r{};
    if (!x->surface || !imagetoggle_rect(x, view, &r) || !imagetoggle_hit(x, pt, r)) return nullptr;
    x->trackstate = 1;
    bool deltas = false;
    if (x->mode == imagetoggle_button) {
        imagetoggle_changed(x, 1);
        outlet_int(x->intoutlet, 1);
    } else if (x->mode == imagetoggle_dial && x->clickincrement) {
        // The click step returns to 0 after the last value whether or not clip is on: with range
        // 128, 127 is followed by 0.
        const int32_t next = x->curvalue + 1 >= x->range ? 0 : x->curvalue + 1;
        imagetoggle_changed(x, next);
        outlet_int(x->intoutlet, static_cast<t_atom_long>(x->offset) + next);  // no multiplier here
        // State 3 keeps this press from also dragging, since imagetoggle_mousedragdelta works in
        // state 1 only.
        x->trackstate = 3;
    } else if (x->mode == imagetoggle_dial) {
        if (x->trackcircular) {
            // The value as an angle on the arc: with range 128 and 270 degrees, value 64 lies at
            // 64 * 269 / 127, about 135.6.
            const double v = x->curvalue * (x->degrees - 1.0) / (x->range > 1 ? x->range - 1 : 1);
            // The drag starts from the point on the circle where the dial stands now, not from
            // where the mouse went down, so a click away from the present angle does not make the
            // value jump.
            pt = imagetoggle_circle_point(x, v, r.width, r.height);
            x->lastangle = v;
        }
        deltas = true;
    }
    // Linear and circular dial drags ask for movement deltas; the other cases ask for plain
    // positions, which imagetoggle_mousedrag handles.
    jbox_set_mousedragdelta(&x->box.b_ob, deltas ? 1 : 0);
    jbox_redraw(&x->box);
    x->mousedownflag = 1;
    x->dragpos = pt;
    return nullptr;
}

// Follows a pressed button or toggle on and off the picture, acting only when the state flips
// between 1 and 2. A button changes its value each time but sends it only with tracking on; a
// toggle changes just its look and leaves the value to the release.
void *imagetoggle_mousedrag(t_imagetoggle *x, t_object *view, t_pt pt, long) noexcept
{
    x->mousedownflag = 1;
    t_rect r{};
    if (!x->surface || !imagetoggle_rect(x, view, &r)) return nullptr;
    const bool hit = imagetoggle_hit(x, pt, r);
    if (x->mode == imagetoggle_button) {
        if (x->trackstate == 1 && !hit) {
            imagetoggle_changed(x, 0);
            if (x->tracking) outlet_int(x->intoutlet, 0);
            x->trackstate = 2;
        } else if (x->trackstate == 2 && hit) {
            x->trackstate = 1;
            imagetoggle_changed(x, 1);
            if (x->tracking) outlet_int(x->intoutlet, 1);
        }
    } else if (x->mode == imagetoggle_toggle) {
        if (x->trackstate == 1 && !hit) {
            x->trackstate = 2;
            jbox_redraw(&x->box);
        } else if (x->trackstate == 2 && hit) {
            x->trackstate = 1;
            jbox_redraw(&x->box);
        }
    }
    return nullptr;
}

void *imagetoggle_mousedragdelta(t_imagetoggle *x, t_object *view, t_pt delta, long) noexcept
{
    x->mousedownflag = 1;
    t_rect r{};
    if (x->mode != imagetoggle_dial || x->trackstate != 1 || !imagetoggle_rect(x, view, &r) ||
        !std::isfinite(delta.x) || !std::isfinite(delta.y))
        return nullptr;
    const double ratio = x->ratio;
    bool changed = false;
    if (x->trackcircular) {
        x->dragpos.x += delta.x;
        x->dragpos.y += delta.y;
        const double a = imagetoggle_angle(x, x->dragpos.x, x->dragpos.y, r.width, r.height);
        double d = a - x->lastangle;
        // Crossing the ends of a wide arc is taken the short way: at 360 degrees, going from 358
        // to 2 gives -356, which becomes 4. With 270 degrees the angles stay within 0 to 269, so
        // the correction never applies.
        if (d > 300) d -= 360;
        else if (d < -300) d += 360;
        // lastangle moves only when a step is taken, so slow movement adds up until it exceeds the
        // ratio. At ratio 2 a turn of 3 degrees takes value 10 to 11.5, stored as 11. A ratio of 0
        // disables the drag and avoids the division.
        if (std::fabs(d) > ratio && ratio != 0) {
            x->lastangle = a;
            changed = imagetoggle_store(x, static_cast<int32_t>(std::trunc(x->curvalue + d / ratio)), true);
        }
    } else {
        // Screen y grows downward, so it is negated to make upward movement raise the value. Of
        // the enabled directions the larger one counts, and a tie goes to the horizontal.
        const double dx = x->trackhorizontal ? delta.x : 0, dy = x->trackvertical ? -delta.y : 0;
        x->dragaccum += std::fabs(dy) > std::fabs(dx) ? dy : dx;
        if (std::fabs(x->dragaccum) > ratio && ratio != 0) {
            x->dragpos.x += delta.x;
            x->dragpos.y += delta.y;
            // At ratio 2 an accumulated 5 px gives 2 steps.
            const double steps = std::clamp(std::trunc(x->dragaccum / ratio), -1e9, 1e9);
            changed = imagetoggle_store(x, static_cast<int32_t>(x->curvalue + steps), true);
            x->dragaccum = 0;  // the remainder is dropped
        }
    }
    // A drag against the end of a clipped dial stores the same value again and therefore sends
    // nothing.
    if (changed) {
        imagetoggle_output(x);
        jbox_redraw(&x->box);
    }
    return nullptr;
}

// A button sends 0 whether it is released on the picture or off it, but its value needs resetting
// only in the first case. A toggle flips only when released on the picture, so dragging off
// cancels the click.
void *imagetoggle_mouseup(t_imagetoggle *x, t_object *, t_pt, long) noexcept
{
    if (x->mode == imagetoggle_button) {
        if (x->trackstate == 1) {
            imagetoggle_changed(x, 0);
            outlet_int(x->intoutlet, 0);
        } else if (x->trackstate == 2) {
            outlet_int(x->intoutlet, 0);
            jbox_redraw(&x->box);
        }
    } else if (x->mode == imagetoggle_toggle) {
        if (x->trackstate == 1) {
            imagetoggle_changed(x, 1 - x->curvalue);
            outlet_int(x->intoutlet, x->curvalue);
        }
    } else if (x->trackstate == 1) {
        jbox_redraw(&x->box);
    }
    // Cleared before the final redraw, so that the paint that follows no longer picks the pressed
    // look.
    x->trackstate = 0;
    x->mousedownflag = 0;
    jbox_redraw(&x->box);
    return nullptr;
}

}  // namespace

void imagetoggle_mask(t_jsurface *s, int32_t rows, int32_t columns, bool masked) noexcept
{
    const int32_t w = jgraphics_image_surface_get_width(s), h = jgraphics_image_surface_get_height(s);
    int32_t line = 0, step = 0;
    unsigned char *data = jgraphics_image_surface_lockpixels(s, 0, 0, w, h, &line, &step);
    // Fewer than four bytes per pixel leaves no alpha byte to write, so the picture stays as it
    // is.
    if (!data || step < 4) {
        jgraphics_image_surface_unlockpixels(s, data);
        return;
    }
    if (!masked) {
        // One pixel with some alpha is enough to show that the picture has an alpha channel of its
        // own, and it is then left alone. If all are clear, alpha is taken as unset and the whole
        // picture is made opaque.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (data[y * line + x * step + 3] != 0) {
                    jgraphics_image_surface_unlockpixels(s, data);
                    return;
                }
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) data[y * line + x * step + 3] = 255;
        jgraphics_image_surface_unlockpixels(s, data);
        return;
    }
    // Rows of frames: the picture's `rows`, then as many mask rows; the columns only bound the
    // area (every column of a row is masked alike).
    const int32_t fh = rows > 0 ? h / (rows * 2) : 0;
    // Columns that don't fill the width leave a strip untouched at the right: 101 px over 10
    // columns covers 100.
    const int32_t area = columns > 0 ? (w / columns) * columns : 0;
    for (int32_t y = 0; y < rows * fh; ++y) {
        unsigned char *pic = data + y * line;
        const unsigned char *mask = data + (y + rows * fh) * line;
        for (int32_t x = 0; x < area; ++x) {
            unsigned char *p = pic + x * step;
            const unsigned char *m = mask + x * step;
            const int ma = m[3];
            const int sum = imagetoggle_unpremul(m[0], ma) + imagetoggle_unpremul(m[1], ma) +
                            imagetoggle_unpremul(m[2], ma);
            // White sums to 765 and gives 0, black gives 766 / 3 = 255, and a grey of 128 gives
            // 127. A fully clear mask pixel unpremultiplies to black and so counts as opaque.
            const int alpha = (765 - sum + 1) / 3;  // white clear, black opaque
            const int pa = p[3];
            // The colour is freed from its old alpha and multiplied by the new one, as the
            // premultiplied format requires: an opaque 200 under alpha 127 becomes 100.
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<unsigned char>((imagetoggle_unpremul(p[k], pa) * alpha + 127) / 255);
            p[3] = static_cast<unsigned char>(alpha);
        }
    }
    jgraphics_image_surface_unlockpixels(s, data);
}

void imagetoggle_geometry(t_imagetoggle *x) noexcept
{
    // Returns with maskpending untouched, so a mask asked for before any picture is there is still
    // applied once one is loaded.
    if (!x->loaded) return;
    const int32_t I = x->inactiveimage != 0, C = x->clickedimage != 0, M = x->imagemask != 0;
    int32_t columns = 2, rows = 1 + I;
    if (x->mode == imagetoggle_toggle) rows = 2 + I;
    if (x->mode == imagetoggle_dial) {
        columns = std::max(x->frames, 1);
        rows = 1 + I + C;
    }
    const int32_t w = jgraphics_image_surface_get_width(x->loaded);
    const int32_t h = jgraphics_image_surface_get_height(x->loaded);
    x->framewidth = x->mode == imagetoggle_dial ? static_cast<double>(w) / columns : w * 0.5;
    // Mask rows double the count: a dial with clicked, inactive and mask rows has 6, so a 240 px
    // high picture gives frames 40 px high. Lines left over by the division are ignored.
    x->frameheight = static_cast<double>(h / (rows * (M ? 2 : 1)));
    if (x->mode == imagetoggle_dial) x->framesperstep = static_cast<double>(columns) / (x->range - 1);
    if (!x->maskpending) return;
    x->maskpending = 0;
    // A copy left from an earlier mask step is destroyed before the new one is made. The surface
    // then falls back to the loaded picture, so it stays valid if the copy fails.
    if (x->surface && x->surface != x->loaded) jgraphics_surface_destroy(x->surface);
    x->surface = x->loaded;
    // The loaded picture may be shown by other boxes: only a copy of it is ever written.
    if (t_jsurface *copy = imagetoggle_copy(x->loaded)) {
        imagetoggle_mask(copy, rows, columns, M != 0);
        x->surface = copy;
    }
}

// The surface is destroyed only when it differs from loaded, otherwise the same picture would be
// released twice. Both fields end null, so a second call does nothing.
void imagetoggle_release(t_imagetoggle *x) noexcept
{
    if (x->surface && x->surface != x->loaded) jgraphics_surface_destroy(x->surface);
    if (x->loaded && x->loaded != imagetoggle_default_picture()) jgraphics_surface_destroy(x->loaded);
    x->surface = nullptr;
    x->loaded = nullptr;
}

double imagetoggle_angle(const t_imagetoggle *x, double px, double py, double w, double h) noexcept
{
    // Adding 360.5 before truncating makes the angle positive and rounds it to a whole degree:
    // directly left of the centre is -90, giving 270.
    const double raw = std::trunc(std::atan2(px - w / 2, h / 2 - py) * imagetoggle_degrees_per_radian + 360.5);
    const double a = std::fmod(std::isfinite(raw) ? raw : 0.0, 360.0);
    // With 270 degrees half is 134.5: straight up gives 134, directly right 90 + 134.5 = 224,
    // directly left 270 - 225.5 = 44. Straight down falls in the dead zone and gives 0, while 170
    // gives 269.
    const double half = (x->degrees - 1) * 0.5;
    if (a >= 360 - half) return std::trunc(a - (360 - half));
    if (a >= 180) return 0;
    if (a >= half) return x->degrees - 1;
    return std::trunc(a + half);
}

t_pt imagetoggle_circle_point(const t_imagetoggle *x, double v, double w, double h) noexcept
{
    const double half = (x->degrees - 1) * 0.5;
    const double t = (v < half ? v + 360 - half : v - half) / imagetoggle_degrees_per_radian;
    return t_pt{w / 2 + std::sin(t) * w / 2, h / 2 - std::cos(t) * w / 2};
}

void imagetoggle_view_initclass(t_class *c) noexcept
{
    class_addmethod(c, module_method(imagetoggle_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(imagetoggle_mousedown), "mousedown", ZOL_ARG_CANT, 0);
    // Both drag handlers are registered; imagetoggle_mousedown selects which kind of drag message
    // a press will use.
    class_addmethod(c, module_method(imagetoggle_mousedrag), "mousedrag", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(imagetoggle_mousedragdelta), "mousedragdelta", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(imagetoggle_mouseup), "mouseup", ZOL_ARG_CANT, 0);
}
