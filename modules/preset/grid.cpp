// SPDX-License-Identifier: GPL-3.0-or-later
/* The preset box on screen: its slots as squares in reading order, coloured by state, the
   hover highlight and number label in a locked view, and the mouse: a click recalls, a
   shift-click stores at release, a shift-alt-click empties. The geometry is in geometry.cpp;
   this paints through the drawing calls and answers the box's mouse messages. Main thread. */
#include "preset/grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "preset/preset.h"
#include "zol_inout.h"
#include "zol_attr.h"
#include "zol_jfont.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"

namespace {

// The same two bits choose the action in presetbox_mousedown and its preview in presetbox_paint,
// so both must read them alike.
constexpr long shift_key = 2, alt_key = 8; /* modifier bits as boxes get them */

// Worked out afresh from the view's rectangle for each paint and each mouse message, so drawing
// and hit testing agree on the columns after the box is resized.
preset_grid grid_of(t_preset *x, t_object *view, t_rect *rect)
{
    *rect = {};
    jbox_get_rect_for_view(&x->box.b_ob, view, rect);
    return preset_grid_make(rect->width, rect->height, std::max(x->bubblesize, 2), x->spacing,
                            x->margin);
}

// The result refers either to a colour field of the box or to the caller's scratch, so scratch
// must live as long as the result is used. State 0 is a dimmed copy of the active colour; the
// field itself must not be dimmed, since state 1 shows it as it is.
const t_jrgba &state_colour(t_preset *x, int32_t state, t_jrgba *scratch)
{
    switch (state) {
    case 0:
        *scratch = x->active1;
        jgraphics_jrgba_set_brightness(scratch, 0.4);
        return *scratch;
    case 1: return x->active1;
    case 2: return x->stored1;
    default: return x->emptycolor;
    }
}

void fill_square(t_jgraphics *g, const t_jrgba &c, double px, double py, double side)
{
    jgraphics_set_source_jrgba(g, &c);
    jgraphics_rectangle(g, px, py, side, side);
    jgraphics_fill(g);
}

// The hover label: the slot's number (and its name when linked) beside or in its square.
void paint_label(t_preset *x, t_jgraphics *g, const preset_grid &grid, const t_rect &rect,
                 int32_t k)
{
    if (x->textcolor.alpha <= 0) return;
    char text[300];
    std::snprintf(text, sizeof text, "%d", k);
    // The name is cut at 255 bytes, so a number of up to 11 characters, the separator and the
    // final zero still fit in 300.
    if (t_symbol *name = presetbox_slotname(x, k); name && name->s_name[0])
        std::snprintf(text, sizeof text, "%d: %.255s", k, name->s_name);
    t_symbol *family = jbox_get_fontname(&x->box.b_ob);
    int32_t weight = 0, slant = 0;
    jbox_fontface_to_weight_slant(&x->box.b_ob, &weight, &slant);
    t_jfont *font = jfont_create(family ? family->s_name : "", slant, weight,
                                 jbox_get_fontsize(&x->box.b_ob));
    if (!font) return;
    double w = 0, h = 0;
    // The text is measured first because its size decides whether the label goes in the square or
    // beside it.
    jfont_text_measure(font, text, &w, &h);
    const preset_label l = preset_grid_label(grid, k, rect.width, rect.height, w, h);
    t_jrgba back = jgraphics_jrgba_contrasting(&x->textcolor, 0.4);
    back.alpha = 0.4 * x->textcolor.alpha;
    jgraphics_set_source_jrgba(g, &back);
    // Corner radius 4: the call takes the corner oval's width and height.
    jgraphics_rectangle_rounded(g, l.x - 2, l.y - 2, l.width + 4, l.height + 4, 8, 8);
    jgraphics_fill(g);
    t_jtextlayout *layout = jtextlayout_create();
    if (layout) {
        jtextlayout_set(layout, text, font, l.x, l.y, l.width, l.height, 36, l.flags);
        const double colour[4] = {x->textcolor.red, x->textcolor.green, x->textcolor.blue,
                                  x->textcolor.alpha};
        jtextlayout_settextcolor(layout, colour);
        jtextlayout_draw(layout, g);
        jtextlayout_destroy(layout);
    }
    jfont_destroy(font);
}

void remember_colours(t_preset *x)
{
    // Styled colours come from the box's style until set on it: asked, not read.
    struct Colour {
        const char *name;
        t_jrgba *into;
    };
    const Colour colours[] = {{"bgcolor", &x->bgcolor}, {"textcolor", &x->textcolor},
                              {"stored1", &x->stored1}, {"active1", &x->active1},
                              {"emptycolor", &x->emptycolor}};
    for (const Colour &c : colours) {
        // The current colour is the starting value, so a query that fills in nothing leaves the
        // field as it was.
        double rgba[4] = {c.into->red, c.into->green, c.into->blue, c.into->alpha};
        object_attr_getdouble_array(&x->box.b_ob, gensym(c.name), 4, rgba);
        *c.into = {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
}

// The hit is clamped to the grid, so the result is at least 1 and a click in the margin still acts
// on the nearest slot.
int32_t hit(t_preset *x, t_object *view, t_pt point)
{
    t_rect rect;
    preset_grid grid = grid_of(x, view, &rect);
    return preset_grid_hit(grid, point.x, point.y);
}

}  // namespace

void presetbox_paint(t_preset *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    if (!g) return;
    // Must come before the first fill: the background, the squares and the label all read these
    // fields.
    remember_colours(x);
    t_rect rect;
    const preset_grid grid = grid_of(x, view, &rect);
    jgraphics_set_source_jrgba(g, &x->bgcolor);
    jgraphics_rectangle(g, 0, 0, rect.width, rect.height);
    jgraphics_fill(g);
    const bool locked = patcherview_get_locked(view) != 0;
    const int32_t count = grid.columns * grid.rows;
    for (int32_t k = 1; k <= count; ++k) {
        double sx = 0, sy = 0;
        preset_grid_corner(grid, k, &sx, &sy);
        t_jrgba scratch;
        const t_jrgba &colour = state_colour(x, presetbox_slot_state(x, k), &scratch);
        if (!locked || k != x->hover) {
            fill_square(g, colour, sx, sy, grid.size);
            continue;
        }
        // A copy, because colour may refer to the box's own field, which the alpha changes below
        // must not touch. The edge further down still uses the unchanged colour.
        t_jrgba shown = colour;
        if ((x->modifiers & shift_key) && (x->modifiers & alt_key)) {
            shown = x->emptycolor;
            shown.alpha *= 0.4;
        } else if (x->modifiers & shift_key) {
            shown = x->active1;
            shown.alpha *= 0.4;
        }
        fill_square(g, shown, sx, sy, grid.size);
        const t_jrgba edge = jgraphics_jrgba_contrasting(&colour, 0.4);
        jgraphics_set_source_jrgba(g, &edge);
        jgraphics_set_line_width(g, 1);
        // The half-pixel inset keeps a line of width 1 on whole pixels inside the square: with
        // size 8 at 4, the path runs from 4.5 to 11.5 and the line covers 4 to 12.
        jgraphics_rectangle(g, sx + 0.5, sy + 0.5, grid.size - 1, grid.size - 1);
        jgraphics_stroke(g);
    }
    // Painted after the loop so that later squares do not cover it. The upper bound matters when
    // the box has shrunk since the last mouse move and hover is beyond the grid.
    if (locked && x->hover >= 1 && x->hover <= count) paint_label(x, g, grid, rect, x->hover);
}

void presetbox_mousedown(t_preset *x, t_object *view, t_pt point, long modifiers) noexcept
{
    x->modifiers = modifiers;
    const int32_t k = hit(x, view, point);
    if (modifiers & shift_key) {
        if (modifiers & alt_key) {
            presetbox_clear(x, k);
            return;
        }
        // Only noted here; presetbox_mouseup does the store. It uses the slot that was pressed,
        // even if the mouse is released over another one.
        x->clicked = k;
        x->pending_store = 1;
        jbox_redraw(&x->box);
        return;
    }
    // A slot in state 3, painted in the empty colour, neither recalls nor outputs its number.
    if (presetbox_slot_state(x, k) == 3) return;
    presetbox_recall(x, k);
    outlet_int(x->recalled_out, k);
    x->clicked = k;
}

void presetbox_mouseup(t_preset *x, t_object *, t_pt, long) noexcept
{
    x->modifiers = 0;
    const t_atom_long k = x->clicked;
    if (x->pending_store && k) {
        // Cleared before the store and the output, since the output can run other boxes' code
        // before it returns.
        x->pending_store = 0;
        presetbox_store(x, k);
        outlet_int(x->stored_out, k);
    }
    if (x->clicked) {
        x->clicked = 0;
        jbox_redraw(&x->box);
    }
}

void presetbox_mousemove(t_preset *x, t_object *view, t_pt point, long modifiers) noexcept
{
    const int32_t k = hit(x, view, point);
    // Hover messages come often, so a redraw is asked for only when the slot or the modifiers
    // differ. Pressing shift over the same square therefore shows at the next move.
    if (k == x->hover && modifiers == x->modifiers) return;
    x->hover = k;
    x->modifiers = modifiers;
    jbox_redraw(&x->box);
}

// Hover 0 means no slot. A pending store is left alone, so dragging out of the box does not cancel
// it.
void presetbox_mouseleave(t_preset *x, t_object *, t_pt, long) noexcept
{
    x->modifiers = 0;
    if (!x->hover) return;
    x->hover = 0;
    jbox_redraw(&x->box);
}
