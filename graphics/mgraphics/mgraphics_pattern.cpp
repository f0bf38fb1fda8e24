// SPDX-License-Identifier: GPL-3.0-or-later
/* The pattern object of the scriptable drawing object: holds one reference to a pattern, made
   empty and filled by the drawing object's answers. No relative mapping anywhere; an empty
   object ignores every message. Main thread. */
#include <algorithm>

#include "graphics/mgraphics/mgraphics_internal.h"
#include "kernel/object/classes/method_cast.h"

namespace {

// Stays null until mgraphics_pattern_initclass has registered the class, and pattern_new answers
// null for as long as it does.
t_class *pattern_class = nullptr;  // main thread; never freed

void *pattern_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return pattern_class ? object_alloc(pattern_class) : nullptr;
}

void pattern_free(t_mgraphics_pattern *x) noexcept
{
    // The object gives up the one reference it took over in mgraphics_pattern_make.
    jgraphics_pattern_destroy(x->pattern);
    x->pattern = nullptr;
}

// The first n numbers, converted, over the given defaults.
template <int N>
void numbers(int32_t ac, t_atom *av, double (&out)[N])
{
    // N comes from the size of the defaults array, so surplus arguments are dropped and the write
    // stays inside out.
    mgraphics_args_to_doubles(std::min<int32_t>(ac, N), av, out);
}

void add_color_stop_rgba(t_mgraphics_pattern *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->pattern || ac < 1) return;
    // Only alpha starts at 1, so a short message gives an opaque stop: "0.5 1" becomes 0.5 1 0 0
    // 1, full red at 0.5.
    double v[5] = {0, 0, 0, 0, 1};
    numbers(ac, av, v);
    jgraphics_pattern_add_color_stop_rgba(x->pattern, v[0], v[1], v[2], v[3], v[4]);
}

// Indexed by the number the pattern library returns, so the order of the names matters.
const char *const type_names[] = {"solid", "surface", "linear", "radial"};
// Serves both directions: set_extend sends the index of a name and get_extend turns the index back
// into the name.
const char *const extend_names[] = {"none", "repeat", "reflect", "pad"};

t_zol_err get_type(t_mgraphics_pattern *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    const int32_t type = x->pattern ? jgraphics_pattern_get_type(x->pattern) : 0;
    // A type outside 0 to 3 is answered as "solid", as is an empty object, so the index never
    // leaves the array.
    atom_setsym(rv, gensym(type_names[type >= 0 && type < 4 ? type : 0]));
    return ZOL_ERR_NONE;
}

void set_extend(t_mgraphics_pattern *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->pattern || ac < 1) return;
    int32_t extend = 0;
    // A first argument that is not a symbol leaves s null, which matches no name.
    t_symbol *s = atom_gettype(&av[0]) == atomtype_sym ? atom_getsym(&av[0]) : nullptr;
    // Starts at 1 because 0, "none", is already the default: "reflect" gives 2, while an unknown
    // word or a number gives 0 and so turns extending off.
    for (int32_t i = 1; i < 4; ++i)
        if (s == gensym(extend_names[i])) extend = i;
    jgraphics_pattern_set_extend(x->pattern, extend);
}

t_zol_err get_extend(t_mgraphics_pattern *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    const int32_t extend = x->pattern ? jgraphics_pattern_get_extend(x->pattern) : 0;
    // The same fallback as in get_type: an unexpected value reads as "none".
    atom_setsym(rv, gensym(extend_names[extend >= 0 && extend < 4 ? extend : 0]));
    return ZOL_ERR_NONE;
}

void set_matrix(t_mgraphics_pattern *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->pattern) return;
    // The defaults are the identity, so a message without arguments resets the matrix and "2"
    // alone changes just the first entry, giving 2 0 0 1 0 0.
    double v[6] = {1, 0, 0, 1, 0, 0};
    numbers(ac, av, v);
    t_jmatrix m;
    jgraphics_matrix_init(&m, v[0], v[1], v[2], v[3], v[4], v[5]);
    jgraphics_pattern_set_matrix(x->pattern, &m);
}

// An empty object answers the identity.
t_zol_err get_matrix(t_mgraphics_pattern *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    t_jmatrix m;
    // Set before the query so that m holds defined values when there is no pattern to ask.
    jgraphics_matrix_init_identity(&m);
    if (x->pattern) jgraphics_pattern_get_matrix(x->pattern, &m);
    // The order is the one set_matrix reads, so an answer can be sent back unchanged to restore
    // the matrix.
    const double v[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    mgraphics_answer_floats(rv, v, 6);
    return ZOL_ERR_NONE;
}

void translate(t_mgraphics_pattern *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->pattern) return;
    // A missing offset counts as 0, so "translate 10" moves along x only.
    double v[2] = {0, 0};
    numbers(ac, av, v);
    jgraphics_pattern_translate(x->pattern, v[0], v[1]);
}

void scale(t_mgraphics_pattern *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->pattern) return;
    // A missing factor counts as 1, not as a copy of the first: "scale 2" stretches x and leaves y
    // as it is. A default of 0 would collapse the pattern.
    double v[2] = {1, 1};
    numbers(ac, av, v);
    jgraphics_pattern_scale(x->pattern, v[0], v[1]);
}

void rotate(t_mgraphics_pattern *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->pattern) return;
    // Without an argument the rotation is by 0 and changes nothing.
    double v[1] = {0};
    numbers(ac, av, v);
    jgraphics_pattern_rotate(x->pattern, v[0]);
}

void identity_matrix(t_mgraphics_pattern *x) noexcept
{
    if (!x->pattern) return;
    t_jmatrix m;
    jgraphics_matrix_init_identity(&m);
    // Replaces the whole matrix, so earlier translate, scale and rotate messages are undone
    // together.
    jgraphics_pattern_set_matrix(x->pattern, &m);
}

// For C callers, not for scripts: it returns a bare pointer instead of filling an atom, hence its
// registration through class_addcodemethod.
void *get_surface_private(t_mgraphics_pattern *x) noexcept
{
    return x->pattern ? jgraphics_pattern_get_surface(x->pattern) : nullptr;
}

}  // namespace

void mgraphics_pattern_initclass(void) noexcept
{
    // A second call must not register the class again.
    if (pattern_class) return;
    t_class *c = class_new("mgraphics_pattern", as_method(pattern_new), as_method(pattern_free),
                           sizeof(t_mgraphics_pattern), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(add_color_stop_rgba), "add_color_stop_rgba", ZOL_ARG_GIMME, 0);
    // The get_ methods are registered as GIMMEBACK because they take the extra rv atom and return
    // an error code; the type given here has to match the function's signature.
    class_addmethod(c, as_method(get_type), "get_type", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(set_extend), "set_extend", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(get_extend), "get_extend", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(set_matrix), "set_matrix", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(get_matrix), "get_matrix", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(translate), "translate", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(scale), "scale", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(rotate), "rotate", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(identity_matrix), "identity_matrix", 0);
    class_addcodemethod(c, as_method(get_surface_private), "get_surface_private");
    class_register(gensym("nobox"), c);
    // Assigned last, so pattern_new cannot allocate from a class whose methods are still being
    // added. After a failed class_new it stays null and a later call tries again.
    pattern_class = c;
}

// Takes over the caller's reference in every case: the new object keeps it, or it is destroyed
// here when no object can be made. The caller must not destroy it afterwards.
t_mgraphics_pattern *mgraphics_pattern_make(t_jpattern *taken) noexcept
{
    auto *x = static_cast<t_mgraphics_pattern *>(
        object_new_typed(gensym("nobox"), gensym("mgraphics_pattern"), 0, nullptr));
    if (!x) {
        jgraphics_pattern_destroy(taken);
        return nullptr;
    }
    x->pattern = taken;
    return x;
}

// Returns the object behind an atom, or null if the atom holds anything else. The reference stays
// with the object; the result is only borrowed.
t_mgraphics_pattern *mgraphics_pattern_of(const t_atom *a) noexcept
{
    if (!a || a->a_type != atomtype_obj || !a->a_w.w_obj) return nullptr;
    // The cast below is valid only for this class, so the class name is compared first. Symbols
    // are unique, which makes comparing pointers enough.
    if (object_classname(a->a_w.w_obj) != gensym("mgraphics_pattern")) return nullptr;
    return static_cast<t_mgraphics_pattern *>(atom_getobj(a));
}
