// SPDX-License-Identifier: GPL-3.0-or-later
/* The scriptable drawing object's queries: each answers through the returned atom and returns
   0, or returns -1 and leaves the atom alone without a context (some answer anyway, as their
   comments say). Positions are mapped back to relative coordinates when those are on. Main
   thread. */
#include <algorithm>

#include "graphics/mgraphics/mgraphics_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_jfont.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Also returned for missing arguments by in_fill and text_measure, so it does not prove that the
// context was absent.
constexpr t_zol_err no_context = ZOL_ERR_GENERIC;

// The first n numbers, converted; missing ones keep their defaults.
namespace mgraphics_queries_local {
// The array's size fixes N, so each caller states with its defaults both how many numbers it takes
// and what the missing ones are.
template <int N>
void numbers(int32_t ac, t_atom *av, double (&out)[N])
{
    mgraphics_args_to_doubles(std::min<int32_t>(ac, N), av, out);
}
}  // namespace mgraphics_queries_local

// Takes a point in the context's coordinates. In a 200 by 100 drawing with relative coordinates
// on, 100 50 is answered as 0 0, the centre; with them off it passes unchanged.
void answer_point(t_mgraphics *x, t_atom *rv, double px, double py)
{
    mgraphics_unmap_point(x, &px, &py);
    const double v[2] = {px, py};
    mgraphics_answer_floats(rv, v, 2);
}

// Takes over the pattern's reference. No cleanup is needed when the object cannot be made, since
// mgraphics_pattern_make then destroys the pattern itself, and rv is left untouched.
void answer_pattern(t_atom *rv, t_jpattern *pattern)
{
    if (!pattern) return;
    if (t_mgraphics_pattern *made = mgraphics_pattern_make(pattern)) atom_setobj(rv, made);
}

// Without a context: nothing, and 0.
t_zol_err copy_path(t_mgraphics *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    if (!x->jgraphics) return ZOL_ERR_NONE;
    // When no path object can be made the atom stays as it was and the result is still 0, so the
    // return value alone does not tell a caller that there is a path.
    if (t_mgraphics_path *made = mgraphics_path_make(jgraphics_copy_path(x->jgraphics)))
        atom_setobj(rv, made);
    return ZOL_ERR_NONE;
}

// Without a context: the point 0 0.
t_zol_err get_current_point(t_mgraphics *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    // This default is a point of the context, not a relative one: answer_point still converts it,
    // so with relative coordinates on and a size of 200 by 100 it comes out as -2 1, the top left
    // corner.
    double px = 0, py = 0;
    if (x->jgraphics) jgraphics_get_current_point(x->jgraphics, &px, &py);
    answer_point(x, rv, px, py);
    return ZOL_ERR_NONE;
}

namespace mgraphics_queries_local {
t_zol_err get_matrix(t_mgraphics *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    if (!x->jgraphics) return no_context;
    t_jmatrix m;
    jgraphics_get_matrix(x->jgraphics, &m);
    // Just the two translations depend on the relative scale; the other four entries pass as they
    // are. Both are divided by half the height without a change of sign, the inverse of what the
    // set_matrix message does: with a height of 100, 50 is answered as 1.
    const double v[6] = {m.xx, m.yx, m.xy, m.yy, mgraphics_unmap_translation(x, m.x0),
                         mgraphics_unmap_translation(x, m.y0)};
    mgraphics_answer_floats(rv, v, 6);
    return ZOL_ERR_NONE;
}
}  // namespace mgraphics_queries_local

// The point goes in mapped and comes out mapped back; without a context it passes unconverted.
template <void (*Convert)(t_jgraphics *, double *, double *) noexcept>
t_zol_err convert_point(t_mgraphics *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    // Missing coordinates count as 0 before the mapping, which means the centre when relative
    // coordinates are on.
    double p[2] = {0, 0};
    mgraphics_queries_local::numbers(ac, av, p);
    // Done in both directions of conversion, so device points too are given and answered in
    // relative form when that is on.
    mgraphics_map_point(x, &p[0], &p[1]);
    if (x->jgraphics) Convert(x->jgraphics, &p[0], &p[1]);
    answer_point(x, rv, p[0], p[1]);
    return ZOL_ERR_NONE;
}

t_zol_err in_fill(t_mgraphics *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    // Checked before the context, so a message that is too short posts its error even when there
    // is nothing to draw on. It also keeps the read of two atoms below within av, as no defaults
    // are used here.
    if (ac < 2) {
        error("mgraphics: in_fill needs x and y args");
        return no_context;
    }
    if (!x->jgraphics) return no_context;
    double p[2];
    mgraphics_args_to_doubles(2, av, p);
    mgraphics_map_point(x, &p[0], &p[1]);
    // The answer is exactly 1 or 0, whatever nonzero value the library may return.
    atom_setlong(rv, jgraphics_in_fill(x->jgraphics, p[0], p[1]) ? 1 : 0);
    return ZOL_ERR_NONE;
}

t_zol_err fill_extents(t_mgraphics *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    if (!x->jgraphics) return no_context;
    double v[4] = {0, 0, 0, 0};
    jgraphics_fill_extents(x->jgraphics, &v[0], &v[1], &v[2], &v[3]);
    // The extents are two corners, not a corner and a size, so each pair is unmapped as a point.
    // With 200 by 100, the box 50 25 150 75 becomes -1 0.5 1 -0.5: the vertical axis turns over,
    // so the first y is now the larger one.
    mgraphics_unmap_point(x, &v[0], &v[1]);
    mgraphics_unmap_point(x, &v[2], &v[3]);
    mgraphics_answer_floats(rv, v, 4);
    return ZOL_ERR_NONE;
}

t_zol_err get_line_width(t_mgraphics *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    if (!x->jgraphics) return no_context;
    // Answered in the context's own units, without mapping back from relative coordinates.
    atom_setfloat(rv, jgraphics_get_line_width(x->jgraphics));
    return ZOL_ERR_NONE;
}

// Turns a library value into its name, falling back to the first name for a value outside 0 to 2.
t_zol_err answer_name(t_atom *rv, int32_t value, const char *const (&names)[3])
{
    atom_setsym(rv, gensym(names[value >= 0 && value < 3 ? value : 0]));
    return ZOL_ERR_NONE;
}

// Without a context: the first name.
t_zol_err get_line_cap(t_mgraphics *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    // The order must agree with handle_set_line_cap in the message table, which sends 1 for
    // "round" and 2 for "square".
    static const char *const names[3] = {"butt", "round", "square"};
    return answer_name(rv, x->jgraphics ? jgraphics_get_line_cap(x->jgraphics) : 0, names);
}

t_zol_err get_line_join(t_mgraphics *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    // Likewise tied to handle_set_line_join: 1 is "round" and 2 is "bevel".
    static const char *const names[3] = {"miter", "round", "bevel"};
    return answer_name(rv, x->jgraphics ? jgraphics_get_line_join(x->jgraphics) : 0, names);
}

t_zol_err font_extents(t_mgraphics *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    if (!x->jgraphics) return no_context;
    t_jgraphics_font_extents e = {0, 0, 0, 0, 0};
    jgraphics_font_extents(x->jgraphics, &e);
    // The library fills five fields; three of them are answered, in this order and not mapped to
    // relative units.
    const double v[3] = {e.ascent, e.descent, e.height};
    mgraphics_answer_floats(rv, v, 3);
    return ZOL_ERR_NONE;
}

t_zol_err text_measure(t_mgraphics *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    // A missing text is an error here, not an empty measurement, and nothing is posted.
    if (!x->jgraphics || ac < 1) return no_context;
    double v[2] = {0, 0};
    jgraphics_text_measure(x->jgraphics, mgraphics_atom_text(&av[0]), &v[0], &v[1]);
    mgraphics_answer_floats(rv, v, 2);
    return ZOL_ERR_NONE;
}

// No context needed.
t_zol_err getfontlist(t_mgraphics *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    int32_t count = 0;
    t_symbol **list = nullptr;
    const int32_t err = jfont_getfontlist(&count, &list);
    // Covers a failed call as well as an empty list. The error code is passed on as it came, so it
    // may be 0 with the atom left alone.
    if (count <= 0 || !list) {
        object_error(&x->ob, "no fonts available");
        // An array can come back even with a count of 0, and it is ours to free.
        if (list) sysmem_freeptr(list);
        return err;
    }
    const size_t bytes = sizeof(t_atom) * static_cast<size_t>(count);
    auto *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(bytes));
    if (atoms)
        for (int32_t i = 0; i < count; ++i) atom_setsym(&atoms[i], list[i]);
    // The symbols have been put into atoms by now, or there was no memory for them; the list is
    // freed either way.
    sysmem_freeptr(list);
    if (err == 0 && atoms) mgraphics_answer_atoms(rv, atoms, count);
    if (atoms) sysmem_freeptr(atoms);
    // An error from the font list wins over a failed allocation, and success is reported only if
    // the atoms were really answered.
    return err != 0 ? err : atoms ? ZOL_ERR_NONE : ZOL_ERR_OUT_OF_MEMORY;
}

// Without a context: nothing, and 0.
t_zol_err pop_group(t_mgraphics *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    if (!x->jgraphics) return ZOL_ERR_NONE;
    // The popped group's reference goes straight to answer_pattern, which keeps or destroys it.
    answer_pattern(rv, jgraphics_pop_group(x->jgraphics));
    return ZOL_ERR_NONE;
}

// The pattern constructors need no context and answer nothing without an argument.
t_zol_err pattern_create_rgba(t_mgraphics *, t_symbol *, int32_t ac, t_atom *av,
                              t_atom *rv) noexcept
{
    if (ac < 1) return ZOL_ERR_NONE;
    // Alpha defaults to 1, so "1 0 0" makes an opaque red.
    double v[4] = {0, 0, 0, 1};
    mgraphics_queries_local::numbers(ac, av, v);
    answer_pattern(rv, jgraphics_pattern_create_rgba(v[0], v[1], v[2], v[3]));
    return ZOL_ERR_NONE;
}

t_zol_err pattern_create_linear(t_mgraphics *, t_symbol *, int32_t ac, t_atom *av,
                                t_atom *rv) noexcept
{
    if (ac < 1) return ZOL_ERR_NONE;
    // Two points, x and y each. The drawing object is not looked at, so relative coordinates do
    // not affect them.
    double v[4] = {0, 0, 0, 0};
    mgraphics_queries_local::numbers(ac, av, v);
    answer_pattern(rv, jgraphics_pattern_create_linear(v[0], v[1], v[2], v[3]));
    return ZOL_ERR_NONE;
}

t_zol_err pattern_create_radial(t_mgraphics *, t_symbol *, int32_t ac, t_atom *av,
                                t_atom *rv) noexcept
{
    if (ac < 1) return ZOL_ERR_NONE;
    // Two circles, each as x, y and radius, equally unmapped. Missing numbers are 0, so a message
    // with only the first three gives a second circle of radius 0 at the origin.
    double v[6] = {0, 0, 0, 0, 0, 0};
    mgraphics_queries_local::numbers(ac, av, v);
    answer_pattern(rv, jgraphics_pattern_create_radial(v[0], v[1], v[2], v[3], v[4], v[5]));
    return ZOL_ERR_NONE;
}

t_zol_err pattern_create_for_surface(t_mgraphics *, t_symbol *, int32_t ac, t_atom *av,
                                     t_atom *rv) noexcept
{
    t_mgraphics_image image = mgraphics_image_from_args(ac, av);
    // Without a usable image no pattern is made and the atom stays unset, yet the result is 0.
    if (image.surface) answer_pattern(rv, jgraphics_pattern_create_for_surface(image.surface));
    // Released on both paths, and only after the pattern has been created from the surface.
    mgraphics_image_release(image);
    return ZOL_ERR_NONE;
}

// Every query goes through here, so each must have the GIMMEBACK signature with rv as its last
// parameter.
void add(t_class *c, method m, const char *name)
{
    class_addmethod(c, m, name, ZOL_ARG_GIMMEBACK, 0);
}

}  // namespace

void mgraphics_queries_addmethods(t_class *c) noexcept
{
    add(c, as_method(copy_path), "copy_path");
    add(c, as_method(get_current_point), "get_current_point");
    add(c, as_method(mgraphics_queries_local::get_matrix), "get_matrix");
    // One template serves both directions; the library function given as its argument is the whole
    // difference.
    add(c, as_method(convert_point<jgraphics_user_to_device>), "user_to_device");
    add(c, as_method(convert_point<jgraphics_device_to_user>), "device_to_user");
    add(c, as_method(in_fill), "in_fill");
    add(c, as_method(fill_extents), "fill_extents");
    add(c, as_method(get_line_width), "get_line_width");
    add(c, as_method(get_line_cap), "get_line_cap");
    add(c, as_method(get_line_join), "get_line_join");
    add(c, as_method(font_extents), "font_extents");
    add(c, as_method(text_measure), "text_measure");
    add(c, as_method(getfontlist), "getfontlist");
    add(c, as_method(pop_group), "pop_group");
    add(c, as_method(pattern_create_rgba), "pattern_create_rgba");
    add(c, as_method(pattern_create_linear), "pattern_create_linear");
    add(c, as_method(pattern_create_radial), "pattern_create_radial");
    add(c, as_method(pattern_create_for_surface), "pattern_create_for_surface");
}
