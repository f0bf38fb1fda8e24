// SPDX-License-Identifier: GPL-3.0-or-later
/* The scriptable drawing object's class: construction standalone (own surface and context) or
   owner-bound (a box whose painter lends a context), its attributes and the messages about the
   object itself. The drawing vocabulary is in the table, direct and query files. Main
   thread. */
#include <cstddef>
#include <initializer_list>

#include "graphics/context/jfill.h"
#include "graphics/mgraphics/mgraphics_internal.h"
#include "graphics/surfaces/sketch_image_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"

namespace {

// Width and height in pixels of a standalone object's surface when it is made without arguments.
constexpr int32_t default_side = 64;

t_class *mgraphics_class = nullptr;  // main thread; never freed

// Turns an atom into a usable surface side. The limit is applied before the narrowing cast, so a
// large number becomes INT32_MAX instead of wrapping to a negative one; 0 and -5 both give 1.
int32_t side(const t_atom *a)
{
    const t_atom_long n = atom_getlong(a);
    return n > 0 ? static_cast<int32_t>(n > INT32_MAX ? INT32_MAX : n) : 1;
}

// Makes either kind of object. The first atom decides: an object atom makes it owner-bound, and
// anything else is read as the size of a standalone one.
void *mgraphics_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    mgraphics_initclass();
    if (!mgraphics_class) return nullptr;
    auto *x = static_cast<t_mgraphics *>(object_alloc(mgraphics_class));
    if (!x) return nullptr;
    x->autosketch = 1;
    // The owner-bound path returns before any surface or context is made. Its jgraphics has to be
    // lent before drawing messages have an effect, and atoms after the owner are ignored.
    if (ac > 0 && atom_gettype(&av[0]) == atomtype_obj) {
        x->owner = static_cast<t_object *>(atom_getobj(&av[0]));
        return x;
    }
    int32_t w = default_side, h = default_side;
    // A single number gives a square, so 200 makes 200 by 200, while 300 150 makes 300 by 150.
    // Further atoms are ignored.
    if (ac == 1) w = h = side(&av[0]);
    else if (ac > 1) w = side(&av[0]), h = side(&av[1]);
    x->size[0] = w;
    x->size[1] = h;
    x->surface = jgraphics_image_surface_create(0, w, h);
    // A failed surface still yields an object, with a null context; the methods here that draw
    // test for that themselves.
    x->jgraphics = x->surface ? jgraphics_create(x->surface) : nullptr;
    return x;
}

// An owner-bound object owns nothing: the lent context is the view's, the owner its patcher's.
void mgraphics_free(t_mgraphics *x) noexcept
{
    if (x->owner) return;
    // The context goes before the surface it draws on.
    jgraphics_destroy(x->jgraphics);
    x->jgraphics = nullptr;
    jgraphics_surface_destroy(x->surface);
    x->surface = nullptr;
}

void mgraphics_init(t_mgraphics *x) noexcept
{
    x->autosketch = 0;
    x->autopaint = 1;
}

// Asks the owner box for a new paint. A standalone object, or an owner that is not a box, has
// nothing to repaint, so the message does nothing.
void mgraphics_redraw(t_mgraphics *x) noexcept
{
    if (x->owner && jbox_is(x->owner)) jbox_redraw(reinterpret_cast<t_jbox *>(x->owner));
}

// Runs the paint method of the owner's own class in the middle of a script's drawing. It needs the
// lent context and the view, so outside a paint it returns at once.
void mgraphics_parentpaint(t_mgraphics *x) noexcept
{
    if (!x->owner || !x->jgraphics || !x->view) return;
    t_class *c = object_class(x->owner);
    // Classes that answer newpatcherview are left out; only the others have their paint method
    // called directly with the view.
    if (!c || class_findmess(c, gensym("newpatcherview"))) return;
    t_messlist *entry = class_findmess(c, gensym("paint"));
    method paint = entry ? entry->m_fun : nullptr;
    if (!paint) return;
    t_jgraphics *g = x->jgraphics;
    // Save and restore bracket the call, so a colour, transform or clip that the owner's paint
    // sets on this context does not leak into what the script draws next.
    jgraphics_save(g);
    paint(x->owner, x->view);
    jgraphics_restore(g);
}

// Takes an attribute name and an optional rectangle of four numbers, and makes that attribute of
// the owner the fill source.
void mgraphics_attr_setfill(t_mgraphics *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->owner || !x->jgraphics || ac < 1) return;
    t_symbol *name = atom_getsym(&av[0]);
    if (!name || name == gensym("")) return;
    t_rect r = {0, 0, static_cast<double>(x->size[0]), static_cast<double>(x->size[1])};
    // The rectangle counts only when complete. With a size of 200 by 100, a name alone or a name
    // with two numbers uses 0, 0, 200, 100.
    if (ac >= 5)
        r = {atom_getfloat(&av[1]), atom_getfloat(&av[2]), atom_getfloat(&av[3]),
             atom_getfloat(&av[4])};
    // A gradient's pattern is the context's source now; the reference handed back is dropped.
    jgraphics_pattern_destroy(jgraphics_attr_setfill(x->owner, x->jgraphics, name, &r));
}

// Clears only a surface the object owns. An owner-bound object draws into a context that belongs
// to the view, so the message leaves it alone.
void mgraphics_clear_surface(t_mgraphics *x) noexcept
{
    if (x->owner || !x->surface) return;
    jgraphics_image_surface_clear(x->surface, 0, 0, x->size[0], x->size[1]);
}

// Asks the context for its target instead of returning the surface field, which is null for an
// owner-bound object. This way both kinds can answer, the owner-bound one only while a context is
// lent.
void *mgraphics_get_surface_private(t_mgraphics *x) noexcept
{
    return x->jgraphics ? jgraphics_get_target(x->jgraphics) : nullptr;
}

t_object *owner_textfield(t_mgraphics *x)
{
    return x->owner ? jbox_get_textfield(x->owner) : nullptr;
}

// Reports 0 when there is no owner or the owner has no text field, so a reader gets one atom in
// either case.
t_zol_err textfieldvisible_get(t_mgraphics *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    t_object *field = owner_textfield(x);
    atom_setlong(*av, field ? object_attr_getlong(field, gensym("visible")) : 0);
    return ZOL_ERR_NONE;
}

t_zol_err textfieldvisible_set(t_mgraphics *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_object *field = owner_textfield(x);
    if (!field) return ZOL_ERR_NONE;
    // No atom sets 0; the flag is one byte, so it is compared and kept as one.
    const t_atom_long want = ac > 0 && av ? atom_getlong(&av[0]) : 0;
    const auto now = static_cast<int8_t>(object_attr_getlong(field, gensym("visible")));
    // An unchanged value ends here without a redraw. A script that sets the same value during each
    // paint therefore does not ask for another paint every time.
    if (now == want) return ZOL_ERR_NONE;
    object_attr_setlong(field, gensym("visible"), static_cast<int8_t>(want));
    mgraphics_redraw(x);
    return ZOL_ERR_NONE;
}

// With null accessors the attribute reads and writes the field at the offset directly. No code
// runs on a change; it shows when a later message reads the field.
void add_flag(t_class *c, const char *name, size_t offset)
{
    class_addattr(c, attr_offset_new(name, gensym("long"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offset)));
}

void add_attributes(t_class *c)
{
    add_flag(c, "autosketch", offsetof(t_mgraphics, autosketch));
    add_flag(c, "autopaint", offsetof(t_mgraphics, autopaint));
    add_flag(c, "autofill", offsetof(t_mgraphics, autofill));
    add_flag(c, "relative_coords", offsetof(t_mgraphics, relative_coords));
    // Setting size changes these two numbers only. The surface keeps the dimensions it was created
    // with.
    class_addattr(c, attr_offset_array_new("size", gensym("long"), 2, 0, nullptr, nullptr, 0,
                                           static_cast<int32_t>(offsetof(t_mgraphics, size))));
    // The context and the view are pointers for code to set around a paint, so users can neither
    // read nor write them.
    constexpr int32_t code_only = ZOL_ATTR_USER_NOT_READABLE | ZOL_ATTR_USER_NOT_WRITABLE;
    class_addattr(c, attr_offset_new("jgraphics", gensym("object"), code_only, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_mgraphics, jgraphics))));
    class_addattr(c, attr_offset_new("view", gensym("object"), code_only, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_mgraphics, view))));
    // This attribute has no field in the record; its accessors pass through to the owner's text
    // field.
    class_addattr(c, attribute_new("textfieldvisible", gensym("long"), 0,
                                   as_method(textfieldvisible_get),
                                   as_method(textfieldvisible_set)));
}

// Interns the names ahead of use. The results can be dropped because gensym returns the same
// pointer for the same text later on, which is what makes symbol comparison by pointer work.
void make_symbols()
{
    for (const char *name :
         {"atomarray", "butt", "round", "square", "miter", "bevel", "bold", "italic", "none",
          "repeat", "reflect", "pad", "solid", "surface", "linear", "radial", "get_image_surface",
          "sketch_image", "mgraphics_pattern", "mgraphics_path", "mgraphics_svg", "vyxel"})
        gensym(name);
}

}  // namespace

// Guarded by the class pointer, so it can be called from startup and again from each construction.
// If class_new fails the pointer stays null, and the next call tries again from the top.
void mgraphics_initclass(void) noexcept
{
    if (mgraphics_class) return;
    make_symbols();
    mgraphics_table_fill();
    t_class *c = class_new("mgraphics", as_method(mgraphics_new), as_method(mgraphics_free),
                           sizeof(t_mgraphics), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(mgraphics_init), "init", 0);
    class_addmethod(c, as_method(mgraphics_redraw), "redraw", 0);
    class_addmethod(c, as_method(mgraphics_parentpaint), "parentpaint", 0);
    class_addmethod(c, as_method(mgraphics_attr_setfill), "attr_setfill", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(mgraphics_clear_surface), "clear_surface", 0);
    class_addcodemethod(c, as_method(mgraphics_get_surface_private), "get_surface_private");
    mgraphics_table_addmethods(c);
    mgraphics_direct_addmethods(c);
    mgraphics_queries_addmethods(c);
    add_attributes(c);
    class_register(gensym("nobox"), c);
    // Stored only once the methods and attributes are in place, so a non-null pointer means a
    // complete, registered class.
    mgraphics_class = c;
    mgraphics_pattern_initclass();
    mgraphics_path_initclass();
    mgraphics_svg_initclass();
    // The image class image arguments make, until it has a start-up step of its own.
    sketch_image_initclass();
}
