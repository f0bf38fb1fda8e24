// SPDX-License-Identifier: GPL-3.0-or-later
/* The table of messages the scriptable drawing object's dispatcher serves: each names its
   drawing call, how many numbers it needs, how relative coordinates rewrite them, or a handler
   of its own. Filled once at class registration into a table of 29 slots, never freed, read
   without a lock afterwards. Main thread. */
#include <cstddef>
#include <utility>

#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/mgraphics/mgraphics_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_hashtab.h"
#include "zol_jfont.h"
#include "zol_linklist.h"

namespace {

// While this is null, mgraphics_table_lookup finds nothing.
t_hashtab *table = nullptr;  // main thread; never freed

// A drawing call of the context and n doubles, called with the first n of the block.
template <class... D>
constexpr size_t arity(void (*)(t_jgraphics *, D...) noexcept)
{
    // Counts the parameters after the context, so move_to has 2 and new_path 0. Only functions
    // taking nothing but doubles match.
    return sizeof...(D);
}

// Spreads the block over the parameters: with indices 0 and 1 this becomes F(g, a[0], a[1]).
template <auto F, size_t... I>
void call_with(t_jgraphics *g, const double *a, std::index_sequence<I...>)
{
    F(g, a[I]...);
}

// Gives every drawing call one common signature, so functions with different parameter counts fit
// in the same table column. The block must hold at least arity(F) doubles.
template <auto F>
void draw(t_jgraphics *g, const double *a)
{
    call_with<F>(g, a, std::make_index_sequence<arity(F)>{});
}

// Relative adapters: which doubles are points, lengths, vectors or translations.
void point(t_mgraphics *x, double *a)
{
    mgraphics_map_point(x, &a[0], &a[1]);
}

// A displacement, so it is scaled but not shifted to the centre. With a height of 100, "0 0.5"
// becomes 0 -25, which is upwards on the screen.
void vector(t_mgraphics *x, double *a)
{
    mgraphics_map_vector(x, &a[0], &a[1]);
}

void three_points(t_mgraphics *x, double *a)
{
    // Steps by two because each point takes an x and a y: two control points and the end point of
    // a curve.
    for (int i = 0; i < 6; i += 2) mgraphics_map_point(x, &a[i], &a[i + 1]);
}

void three_vectors(t_mgraphics *x, double *a)
{
    for (int i = 0; i < 6; i += 2) mgraphics_map_vector(x, &a[i], &a[i + 1]);
}

// Centre or corner, then n lengths.
template <int N>
void point_lengths(t_mgraphics *x, double *a)
{
    // In a 200 by 100 drawing, rectangle -1 0.5 1 0.5 becomes 50 25 50 25: the corner is moved and
    // turned over, while the sizes are only scaled and stay positive.
    mgraphics_map_point(x, &a[0], &a[1]);
    // N must count lengths only. An arc uses 1, so its radius is scaled and the two angles behind
    // it stay untouched.
    for (int i = 0; i < N; ++i) mgraphics_map_length(x, &a[2 + i]);
}

// For calls whose first number is a plain length, such as a line width.
void length(t_mgraphics *x, double *a)
{
    mgraphics_map_length(x, &a[0]);
}

// Separate from vector because the vertical sign is kept here.
void translation(t_mgraphics *x, double *a)
{
    mgraphics_map_translation(x, &a[0], &a[1]);
}

// Handlers.
void matrix_of(t_mgraphics *x, t_atom *av, t_jmatrix *m)
{
    double v[6];
    // Reads six atoms without looking at how many there are; the rows of its two callers therefore
    // ask for 6.
    mgraphics_args_to_doubles(6, av, v);
    // Entries 4 and 5 are the translation. The other four have no unit of length and are not
    // converted.
    if (x->relative_coords) mgraphics_map_translation(x, &v[4], &v[5]);
    jgraphics_matrix_init(m, v[0], v[1], v[2], v[3], v[4], v[5]);
}

void handle_transform(t_mgraphics *x, t_symbol *, int32_t, t_atom *av)
{
    t_jmatrix m;
    matrix_of(x, av, &m);
    // Combines the matrix with the current one, whereas handle_set_matrix replaces it.
    jgraphics_transform(x->jgraphics, &m);
}

void handle_set_matrix(t_mgraphics *x, t_symbol *, int32_t, t_atom *av)
{
    t_jmatrix m;
    matrix_of(x, av, &m);
    jgraphics_set_matrix(x->jgraphics, &m);
}

void handle_set_source(t_mgraphics *x, t_symbol *, int32_t, t_atom *av)
{
    t_mgraphics_pattern *p = mgraphics_pattern_of(&av[0]);
    // An atom that is not a pattern object, or one holding an empty pattern, leaves the current
    // source in place.
    if (p && p->pattern) jgraphics_set_source(x->jgraphics, p->pattern);
}

void handle_set_source_surface(t_mgraphics *x, t_symbol *, int32_t ac, t_atom *av)
{
    t_mgraphics_image image = mgraphics_image_from_args(ac, av);
    if (image.surface) {
        // The image may take up more than one argument, so the position is looked for where the
        // image's own arguments end. Either coordinate may be missing and is then 0.
        const int32_t at = image.after;
        const double px = at < ac ? atom_getfloat(&av[at]) : 0.0;
        const double py = at + 1 < ac ? atom_getfloat(&av[at + 1]) : 0.0;
        jgraphics_set_source_surface(x->jgraphics, image.surface, px, py);
    }
    // Reached with and without a surface, after the last use of the image.
    mgraphics_image_release(image);
}

// Returns 1 or 2 for the two given names and 0 for anything else, numbers included. The callers
// pass the names in the order of the library's values, so 0 stands for the default, "butt" or
// "miter".
int32_t named(const t_atom *a, const char *one, const char *two)
{
    if (atom_gettype(a) != atomtype_sym) return 0;
    t_symbol *s = atom_getsym(a);
    if (s == gensym(one)) return 1;
    if (s == gensym(two)) return 2;
    return 0;
}

void handle_set_line_cap(t_mgraphics *x, t_symbol *, int32_t, t_atom *av)
{
    jgraphics_set_line_cap(x->jgraphics, named(&av[0], "round", "square"));
}

void handle_set_line_join(t_mgraphics *x, t_symbol *, int32_t, t_atom *av)
{
    jgraphics_set_line_join(x->jgraphics, named(&av[0], "round", "bevel"));
}

void handle_set_dash(t_mgraphics *x, t_symbol *, int32_t, t_atom *av)
{
    double dashes[2];
    mgraphics_args_to_doubles(2, av, dashes);
    // Two zeros are the way to switch dashing off: the call then gets no array at all. Otherwise
    // the numbers are the drawn and the skipped length, starting at offset 0.
    if (dashes[0] == 0.0 && dashes[1] == 0.0) jgraphics_set_dash(x->jgraphics, nullptr, 0, 0.0);
    else jgraphics_set_dash(x->jgraphics, dashes, 2, 0.0);
}

void handle_show_text(t_mgraphics *x, t_symbol *, int32_t, t_atom *av)
{
    // The argument goes through mgraphics_atom_text, so the handler itself does not test the
    // atom's type.
    jgraphics_show_text(x->jgraphics, mgraphics_atom_text(&av[0]));
}

void handle_text_path(t_mgraphics *x, t_symbol *, int32_t, t_atom *av)
{
    jgraphics_text_path(x->jgraphics, mgraphics_atom_text(&av[0]));
}

// A row has either a drawing call or a handler, never both: row fills in the first and handled the
// second. An adapter occurs only together with a drawing call.
struct Row {
    const char *name;
    t_mgraphics_drawfn drawing;
    t_mgraphics_adapter adapter;
    t_mgraphics_handler handler;
    int32_t count;
    int32_t fills;
};

template <auto F>
constexpr Row row(const char *name, t_mgraphics_adapter adapter = nullptr, int32_t fills = 0)
{
    // The count is taken from the function's own signature, so it cannot drift from what draw
    // reads out of the block.
    return {name, draw<F>, adapter, nullptr, static_cast<int32_t>(arity(F)), fills};
}

// Here the count is written by hand and must cover each atom the handler reads without checking.
// There is no adapter, so a handler does any relative conversion itself, as matrix_of does.
constexpr Row handled(const char *name, t_mgraphics_handler handler, int32_t count)
{
    return {name, nullptr, nullptr, handler, count, 0};
}

// The single list of messages: both the lookup table and the class's methods are built from it, so
// a new message needs just one row. A row without an adapter passes its numbers unchanged even
// with relative coordinates on, as suits scale factors, angles and colours.
const Row rows[] = {
    // Path construction.
    row<jgraphics_new_path>("new_path"),
    row<jgraphics_close_path>("close_path"),
    row<jgraphics_move_to>("move_to", point),
    row<jgraphics_rel_move_to>("rel_move_to", vector),
    row<jgraphics_line_to>("line_to", point),
    row<jgraphics_rel_line_to>("rel_line_to", vector),
    row<jgraphics_curve_to>("curve_to", three_points),
    row<jgraphics_rel_curve_to>("rel_curve_to", three_vectors),
    row<jgraphics_arc>("arc", point_lengths<1>),
    row<jgraphics_arc_negative>("arc_negative", point_lengths<1>),
    row<jgraphics_ovalarc>("ovalarc", point_lengths<2>),
    row<jgraphics_rectangle>("rectangle", point_lengths<2>, 1),
    row<jgraphics_rectangle_rounded>("rectangle_rounded", point_lengths<4>, 1),
    row<jgraphics_ellipse>("ellipse", point_lengths<2>, 1),
    row<jgraphics_path_roundcorners>("path_roundcorners", length),
    // Transforms and state.
    row<jgraphics_translate>("translate", translation),
    row<jgraphics_scale>("scale"),
    row<jgraphics_rotate>("rotate"),
    handled("transform", handle_transform, 6),
    handled("set_matrix", handle_set_matrix, 6),
    row<jgraphics_identity_matrix>("identity_matrix"),
    row<jgraphics_save>("save"),
    row<jgraphics_restore>("restore"),
    row<jgraphics_push_group>("push_group"),
    row<jgraphics_pop_group_to_source>("pop_group_to_source"),
    // Sources, line style and painting.
    row<jgraphics_set_source_rgba>("set_source_rgba"),
    row<jgraphics_set_source_rgb>("set_source_rgb"),
    row<jgraphics_scale_source_rgba>("scale_source_rgba"),
    row<jgraphics_translate_source_rgba>("translate_source_rgba"),
    handled("set_source", handle_set_source, 1),
    handled("set_source_surface", handle_set_source_surface, 1),
    row<jgraphics_set_line_width>("set_line_width", length),
    handled("set_line_cap", handle_set_line_cap, 1),
    handled("set_line_join", handle_set_line_join, 1),
    handled("set_dash", handle_set_dash, 2),
    row<jgraphics_fill>("fill"),
    row<jgraphics_fill_preserve>("fill_preserve"),
    row<jgraphics_fill_with_alpha>("fill_with_alpha"),
    row<jgraphics_fill_preserve_with_alpha>("fill_preserve_with_alpha"),
    row<jgraphics_stroke>("stroke"),
    row<jgraphics_stroke_preserve>("stroke_preserve"),
    row<jgraphics_stroke_with_alpha>("stroke_with_alpha"),
    row<jgraphics_stroke_preserve_with_alpha>("stroke_preserve_with_alpha"),
    row<jgraphics_paint>("paint"),
    row<jgraphics_paint_with_alpha>("paint_with_alpha"),
    // Text.
    row<jgraphics_set_font_size>("set_font_size"),
    handled("show_text", handle_show_text, 1),
    handled("text_path", handle_text_path, 1),
};

// The hash table stores pointers into this array, so it has static storage and is never moved. Its
// size follows rows.
t_mgraphics_method_entry entries[std::size(rows)];

}  // namespace

void mgraphics_table_fill(void) noexcept
{
    // Runs once; if the table could not be created, the pointer is still null and a later call
    // tries again.
    if (table) return;
    table = hashtab_new(29);
    if (!table) return;
    size_t i = 0;
    for (const Row &r : rows) {
        t_mgraphics_method_entry &e = entries[i++];
        // Selectors need gensym, so the entries are completed at run time from the constant rows.
        e = {gensym(r.name), r.drawing, r.adapter, r.handler, r.count, r.fills};
        // The flag marks the value as plain data, because an entry is not an object and must not
        // be treated as one.
        hashtab_storeflags(table, e.selector, reinterpret_cast<t_object *>(&e), ZOL_OBJ_FLAG_DATA);
    }
}

// Returns null for an unknown selector or before the table is filled. The entry belongs to the
// table and is not to be freed.
const t_mgraphics_method_entry *mgraphics_table_lookup(t_symbol *selector) noexcept
{
    t_object *found = nullptr;
    if (!table || !selector || hashtab_lookup(table, selector, &found) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<const t_mgraphics_method_entry *>(found);
}

void mgraphics_table_addmethods(t_class *c) noexcept
{
    // Every message is bound to the same function, which can tell them apart only by the selector
    // it receives. This walks rows, so it does not depend on the table having been filled.
    for (const Row &r : rows)
        class_addmethod(c, as_method(mgraphics_dispatch), r.name, ZOL_ARG_GIMME, 0);
}
