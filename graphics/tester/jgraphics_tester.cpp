// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's class: its record's life, the transform, routine and parameter
   messages, and the paint that puts transform, pattern and routine together. Main thread. */
#include "graphics/tester/jgraphics_tester_internal.h"

#include <cmath>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

// Both flag words go unchanged to the box calls: this one to jbox_initclass once for the class,
// the next to jbox_new for each box.
constexpr int32_t tester_class_flags = 0x100000;
constexpr int32_t tester_box_flags = 329;
// Valid routine numbers run from 0 to 30; tester_int checks against this before asking for a
// routine.
constexpr int32_t routine_count = 31;
// Radians per degree: the rotate messages take degrees and the matrix calls radians, so 90 becomes
// about 1.5708.
constexpr double degrees = 3.14159265358979323846 / 180.0;

// Null until jgraphics_tester_initclass has registered the class; tester_new allocates from it.
t_class *tester_class = nullptr;
// The box whose routine is running, not owned. A routine receives only the context and a size, so
// this is its way to the box's own fields.
t_jgraphics_tester *current = nullptr;

// Defaults are set before the dictionary is processed, so attributes saved with the patcher win
// over them. jbox_ready comes last, once the record is complete.
void *tester_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_jgraphics_tester *>(object_alloc(tester_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, tester_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    x->cursor = -1;
    jgraphics_matrix_init_identity(&x->transform);
    jgraphics_matrix_init_identity(&x->patterntransform);
    x->text = gensym("testing the textlayout stuff");
    // Made by a patcher: its box dictionary follows the patcher.
    if (ac > 1 && atom_gettype(&av[1]) == atomtype_obj)
        if (t_dictionary *d = object_dictionaryarg(1, &av[1])) attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void tester_free(t_jgraphics_tester *x) noexcept
{
    // A box freed while it is the current one must not stay reachable through
    // jgraphics_tester_current.
    if (current == x) current = nullptr;
    jbox_free(&x->box);
    jgraphics_pattern_destroy(x->pattern);
    x->pattern = nullptr;
    jgraphics_surface_destroy(x->image);
    x->image = nullptr;
    jgraphics_tester_releasesvg(x);
    // The stop array and its count are reset together, so the count never describes memory that is
    // gone.
    if (x->stops) sysmem_freeptr(x->stops);
    x->stops = nullptr;
    x->stopcount = 0;
}

void redraw(t_jgraphics_tester *x)
{
    jbox_redraw(&x->box);
}

// Paints in layers: the transform is set first, then the pattern covers the area, then the routine
// draws over it. Without a pattern or a routine that layer is skipped; without a view or a context
// nothing is drawn.
void *tester_paint(t_jgraphics_tester *x, t_object *view) noexcept
{
    auto *g = view ? static_cast<t_jgraphics *>(object_method(view, gensym("getjgraphics")))
                   : nullptr;
    if (!g) return nullptr;
    // A box can have a different rectangle in each mode, so the size is read from the one this
    // view is showing.
    const bool presentation = patcherview_get_presentation(view) != 0;
    t_rect rect = {0, 0, 0, 0};
    object_attr_get_rect(&x->box.b_ob,
                         gensym(presentation ? "presentation_rect" : "patching_rect"), &rect);
    double w = rect.width, h = rect.height;
    // Autoscale lets a routine draw in a unit square. With a 200 by 100 box and an identity
    // transform, the point (0.5, 0.5) lands at (100, 50), and the routine is told its size is 1 by
    // 1 further down.
    if (x->autoscale) {
        t_jmatrix scaled;
        jgraphics_matrix_init_scale(&scaled, w, h);
        jgraphics_matrix_multiply(&scaled, &scaled, &x->transform);
        jgraphics_set_matrix(g, &scaled);
    } else {
        jgraphics_set_matrix(g, &x->transform);
    }
    if (x->pattern) {
        // The pattern's matrix is set again at each paint, because the pattern messages change
        // only patterntransform in the record.
        jgraphics_pattern_set_matrix(x->pattern, &x->patterntransform);
        jgraphics_set_source(g, x->pattern);
        jgraphics_paint_with_alpha(g, 1.0);
    }
    if (x->routine) {
        if (x->autoscale) w = h = 1.0;
        jgraphics_set_source_rgba(g, 0, 0, 0, 1);
        // The previous value is put back afterwards rather than null, so a paint that runs inside
        // another, or a box chosen through jgraphics_tester_setcurrent, is not forgotten.
        t_jgraphics_tester *was = current;
        current = x;
        x->routine(g, w, h);
        current = was;
    }
    return nullptr;
}

void tester_setmouse(t_jgraphics_tester *x, t_atom_long cursor) noexcept
{
    x->cursor = static_cast<int32_t>(cursor);
    redraw(x);
}

void tester_identity(t_jgraphics_tester *x) noexcept
{
    jgraphics_matrix_init_identity(&x->transform);
    redraw(x);
}

// Transform messages accumulate: each one changes the matrix left by those before it, until
// identity resets it.
void tester_translate(t_jgraphics_tester *x, double tx, double ty) noexcept
{
    jgraphics_matrix_translate(&x->transform, tx, ty);
    redraw(x);
}

// Lets a list message leave out trailing arguments: the missing ones count as 0.
double number_or_zero(int32_t ac, t_atom *av, int32_t i)
{
    return i < ac ? atom_getfloat(&av[i]) : 0.0;
}

// Takes an angle in degrees and an optional centre. "rotate 90" alone makes both translations zero
// and turns about the origin; "rotate 90 64 64" brackets the turn with translations by -64 and 64.
void tester_rotate(t_jgraphics_tester *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    const double angle = number_or_zero(ac, av, 0);
    const double cx = number_or_zero(ac, av, 1), cy = number_or_zero(ac, av, 2);
    jgraphics_matrix_translate(&x->transform, -cx, -cy);
    jgraphics_matrix_rotate(&x->transform, angle * degrees);
    jgraphics_matrix_translate(&x->transform, cx, cy);
    redraw(x);
}

void tester_scale(t_jgraphics_tester *x, double sx, double sy) noexcept
{
    jgraphics_matrix_scale(&x->transform, sx, sy);
    redraw(x);
}

void tester_patternidentity(t_jgraphics_tester *x) noexcept
{
    jgraphics_matrix_init_identity(&x->patterntransform);
    redraw(x);
}

void tester_patterntranslate(t_jgraphics_tester *x, double tx, double ty) noexcept
{
    jgraphics_matrix_translate(&x->patterntransform, tx, ty);
    redraw(x);
}

// Unlike the rotate message for the drawing, this takes no centre, only an angle in degrees.
void tester_patternrotate(t_jgraphics_tester *x, double angle) noexcept
{
    jgraphics_matrix_rotate(&x->patterntransform, angle * degrees);
    redraw(x);
}

void tester_patternscale(t_jgraphics_tester *x, double sx, double sy) noexcept
{
    jgraphics_matrix_scale(&x->patterntransform, sx, sy);
    redraw(x);
}

void tester_autoscale(t_jgraphics_tester *x, t_atom_long on) noexcept
{
    x->autoscale = static_cast<int32_t>(on);
    redraw(x);
}

// The presentation size when the box takes it, else the patching size.
void tester_size(t_jgraphics_tester *x, t_atom_long width, t_atom_long height) noexcept
{
    const double size[2] = {static_cast<double>(width), static_cast<double>(height)};
    if (object_attr_setdouble_array(x, gensym("presentation_size"), 2, const_cast<double *>(size)) !=
        ZOL_ERR_NONE)
        object_attr_setdouble_array(x, gensym("patching_size"), 2, const_cast<double *>(size));
    redraw(x);
}

// The index is not checked here; the four callers below pass 0 to 3, one less than the number in
// their message name.
void set_param(t_jgraphics_tester *x, int i, double value)
{
    x->param[i] = value;
    redraw(x);
}

void tester_param1(t_jgraphics_tester *x, double v) noexcept { set_param(x, 0, v); }
void tester_param2(t_jgraphics_tester *x, double v) noexcept { set_param(x, 1, v); }
void tester_param3(t_jgraphics_tester *x, double v) noexcept { set_param(x, 2, v); }
void tester_param4(t_jgraphics_tester *x, double v) noexcept { set_param(x, 3, v); }

void tester_settext(t_jgraphics_tester *x, t_symbol *text) noexcept
{
    // A null symbol becomes the empty one, so this message never leaves the text null.
    x->text = text ? text : gensym("");
    redraw(x);
}

void tester_int(t_jgraphics_tester *x, t_atom_long n) noexcept
{
    // Tested at full width before the cast to 32 bits, so a huge number cannot wrap into a valid
    // one. A number out of range, such as 31, keeps the current routine and causes no redraw.
    if (n < 0 || n >= routine_count) return;
    x->routine = jgraphics_tester_routine(static_cast<int32_t>(n));
    redraw(x);
}

// Symbols are unique per name, so comparing pointers is enough. "rectangle" picks the same routine
// as the number 0; another name removes the routine, leaving only the pattern to paint.
void tester_paintmeth(t_jgraphics_tester *x, t_symbol *name) noexcept
{
    x->routine = name == gensym("rectangle") ? jgraphics_tester_routine(0) : nullptr;
    redraw(x);
}

void tester_setpattern(t_jgraphics_tester *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // An empty list leaves the present pattern in place.
    if (ac <= 0) return;
    jgraphics_tester_setpattern(x, s, ac, av);
    redraw(x);
}

void tester_addcolorstop(t_jgraphics_tester *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    jgraphics_tester_addcolorstop(x, s, ac, av);
    redraw(x);
}

void tester_clearcolorstops(t_jgraphics_tester *x) noexcept
{
    jgraphics_tester_clearcolorstops(x);
    redraw(x);
}

}  // namespace

// Repeated calls do nothing once the class exists. If class_new fails, tester_class stays null and
// a later call tries again.
void jgraphics_tester_initclass(void) noexcept
{
    if (tester_class) return;
    t_class *c = class_new("jgraphics_tester", as_method(tester_new), as_method(tester_free),
                           sizeof(t_jgraphics_tester), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, tester_class_flags);
    class_addcodemethod(c, as_method(tester_paint), "paint");
    // as_method hides a handler's real signature, so the argument types listed here must agree
    // with its parameters: a GIMME handler takes a symbol, a count and atoms, the others one
    // parameter per listed type. The 0 ends the list.
    class_addmethod(c, as_method(tester_setmouse), "setmouse", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(jgraphics_tester_read), "read", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(tester_identity), "identity", 0);
    class_addmethod(c, as_method(tester_translate), "translate", ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(tester_rotate), "rotate", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(tester_scale), "scale", ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(tester_patternidentity), "patternidentity", 0);
    class_addmethod(c, as_method(tester_patterntranslate), "patterntranslate", ZOL_ARG_FLOAT,
                    ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(tester_patternrotate), "patternrotate", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(tester_patternscale), "patternscale", ZOL_ARG_FLOAT,
                    ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(tester_setpattern), "setpattern", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(tester_addcolorstop), "addcolorstop", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(tester_clearcolorstops), "clearcolorstops", 0);
    class_addmethod(c, as_method(tester_autoscale), "autoscale", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(tester_size), "size", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(tester_param1), "param1", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(tester_param2), "param2", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(tester_param3), "param3", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(tester_param4), "param4", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(tester_settext), "settext", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(tester_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(tester_paintmeth), "paintmeth", ZOL_ARG_SYM, 0);
    jgraphics_tester_mouse_addmethods(c);
    class_attr_addattr_parse(c, "rect", "default", gensym("atom"), 0, "0. 0. 128. 128.");
    class_register(gensym("box"), c);
    // Published only after the methods, attribute default and registration are in place.
    tester_class = c;
}

t_class *jgraphics_tester_class(void) noexcept
{
    return tester_class;
}

// May be null: outside a paint there is usually no current box, so callers need to check.
t_jgraphics_tester *jgraphics_tester_current(void) noexcept
{
    return current;
}

// Takes no ownership. Null clears the current box, and a paint started later puts this value back
// when its routine returns.
void jgraphics_tester_setcurrent(t_jgraphics_tester *x) noexcept
{
    current = x;
}
