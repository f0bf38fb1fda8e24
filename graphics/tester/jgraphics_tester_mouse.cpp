// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's cursor on mouse entry: a standard kind, or for -2 a red circle drawn
   into a 32 by 32 image with its hot spot at the centre. Main thread. */
#include "graphics/tester/jgraphics_tester_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "zol_jdisplay.h"

namespace {

constexpr int32_t circle_cursor = -2;
constexpr int32_t cursor_side = 32;

void *tester_mouseenter(t_jgraphics_tester *x, t_object *view, t_pt *, t_atom_long) noexcept
{
    if (x->cursor >= 0) {
        jmouse_setcursor(view, &x->box.b_ob, x->cursor);
    } else if (x->cursor == circle_cursor) {
        t_jsurface *image = jgraphics_tester_cursorimage();
        jmouse_setcursor_surface(view, &x->box.b_ob, image, cursor_side / 2, cursor_side / 2);
        jgraphics_surface_destroy(image);
    }
    return nullptr;
}

}  // namespace

t_jsurface *jgraphics_tester_cursorimage(void) noexcept
{
    t_jsurface *image = jgraphics_image_surface_create(0, cursor_side, cursor_side);
    t_jgraphics *g = image ? jgraphics_create(image) : nullptr;
    if (!g) return image;
    jgraphics_arc(g, 16, 16, 15, 0, 2 * 3.14159265358979323846);
    jgraphics_set_source_rgba(g, 0.8, 0.1, 0.1, 0.5);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_set_line_width(g, 1);
    jgraphics_stroke(g);
    jgraphics_destroy(g);
    return image;
}

void jgraphics_tester_mouse_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(tester_mouseenter), "mouseenter");
}
