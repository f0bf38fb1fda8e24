// SPDX-License-Identifier: GPL-3.0-or-later
/* Boxes, in the least form the patcher needs until the box layer is complete. A box is made
   from its patcher and a box dictionary: it takes its id (a new one when the dictionary's is
   missing or taken), rectangles, scripting name and flags from it, and then joins its patcher,
   which keeps the list, the id table and the scripting names. The object box ("newobj") makes
   its object from its "text" with the patcher bound to "#P" and itself to "#B"; the placeholder
   ("juibogus") keeps the dictionary of a class that could not be made so it is saved unchanged.
   A box tells its patcher when its rectangle or scripting name changes, and moves itself in the
   patcher's list for the four order messages. Main thread. */
#include "zol_jbox.h"

#include <cstddef>
#include <cstring>

#include "app/shell/loader.h"
#include "kernel/object/class_internal.h"
#include "kernel/object/liveobject.h"
#include "kernel/object/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/jbox_save_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"

namespace {

constexpr int32_t box_text_atoms = 256;  // atoms of one box's text

t_class *newobj_class = nullptr;
t_class *bogus_class = nullptr;

t_jbox *as_box(void *x)
{
    return jbox_is(static_cast<t_object *>(x)) ? static_cast<t_jbox *>(x) : nullptr;
}

// Reads up to n numbers of a dictionary entry into out; the count read.
int32_t read_numbers(t_dictionary *d, const char *key, double *out, int32_t n)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (!d || dictionary_getatoms(d, gensym(key), &count, &atoms) != ZOL_ERR_NONE || !atoms)
        return 0;
    int32_t read = 0;
    for (; read < count && read < n; ++read) out[read] = atom_getfloat(&atoms[read]);
    return read;
}

char read_flag(t_dictionary *d, const char *key)
{
    t_atom_long value = 0;
    dictionary_getlong(d, gensym(key), &value);
    return value ? 1 : 0;
}

t_symbol *read_symbol(t_dictionary *d, const char *key)
{
    t_symbol *value = nullptr;
    if (dictionary_getsym(d, gensym(key), &value) != ZOL_ERR_NONE) return nullptr;
    return value && *value->s_name ? value : nullptr;
}

t_zol_err give_numbers(int32_t *ac, t_atom **av, const double *values, int32_t n)
{
    char alloc = 0;
    t_zol_err err = atom_alloc_array(n, ac, av, &alloc);
    if (err != ZOL_ERR_NONE) return err;
    for (int32_t i = 0; i < n; ++i) atom_setfloat(*av + i, values[i]);
    return ZOL_ERR_NONE;
}

t_zol_err give_object(int32_t *ac, t_atom **av, t_object *value)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setobj(*av, value);
    return ZOL_ERR_NONE;
}

t_zol_err give_symbol(int32_t *ac, t_atom **av, t_symbol *value)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setsym(*av, value);
    return ZOL_ERR_NONE;
}

void notify(t_jbox *x, const char *kind)
{
    if (x->b_patcher) jpatcher_boxnotify(x->b_patcher, gensym(kind), &x->b_ob);
}

// Rectangles: each value given replaces its field; the patcher hears of the change.
void set_numbers(double *field, int32_t n, int32_t ac, t_atom *av)
{
    for (int32_t i = 0; i < n && i < ac; ++i) {
        if (atom_gettype(&av[i]) == atomtype_long || atom_gettype(&av[i]) == atomtype_float)
            field[i] = atom_getfloat(&av[i]);
    }
}

t_zol_err patching_rect_set(t_jbox *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_numbers(x->b_patching_rect, 4, ac, av);
    notify(x, "patching_rect");
    return ZOL_ERR_NONE;
}

t_zol_err patching_position_get(t_jbox *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_numbers(ac, av, x->b_patching_rect, 2);
}

t_zol_err patching_position_set(t_jbox *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_numbers(x->b_patching_rect, 2, ac, av);
    notify(x, "patching_rect");
    return ZOL_ERR_NONE;
}

t_zol_err presentation_rect_set(t_jbox *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_numbers(x->b_presentation_rect, 4, ac, av);
    notify(x, "presentation_rect");
    return ZOL_ERR_NONE;
}

t_zol_err presentation_position_get(t_jbox *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_numbers(ac, av, x->b_presentation_rect, 2);
}

t_zol_err presentation_position_set(t_jbox *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_numbers(x->b_presentation_rect, 2, ac, av);
    notify(x, "presentation_rect");
    return ZOL_ERR_NONE;
}

// The patcher drops the old name before the new one is stored under the box.
t_zol_err varname_set(t_jbox *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    if (name && !*name->s_name) name = nullptr;
    if (name == x->b_varname) return ZOL_ERR_NONE;
    if (x->b_varname) notify(x, "varname_unset");
    x->b_varname = name;
    if (name) notify(x, "varname_set");
    return ZOL_ERR_NONE;
}

t_zol_err neighbour_get(t_jbox *x, int32_t *ac, t_atom **av, bool next)
{
    t_object *found = nullptr;
    t_linklist *list = x->b_patcher ? jpatcher_boxlist(x->b_patcher) : nullptr;
    if (list) {
        void *out = nullptr;
        if (next) linklist_next(list, x, &out);
        else linklist_prev(list, x, &out);
        found = static_cast<t_object *>(out);
    }
    return give_object(ac, av, found);
}

t_zol_err nextobject_get(t_jbox *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return neighbour_get(x, ac, av, true);
}

t_zol_err prevobject_get(t_jbox *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return neighbour_get(x, ac, av, false);
}

t_zol_err patcher_get(t_jbox *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, x->b_patcher);
}

t_zol_err zolclass_get(t_jbox *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_symbol(ac, av, object_classname(x));
}

// The four order messages move the box in its patcher's drawing list.
void *box_bringtofront(t_jbox *x) noexcept
{
    t_linklist *list = x->b_patcher ? jpatcher_boxlist(x->b_patcher) : nullptr;
    if (list && linklist_chuckobject(list, x) == ZOL_ERR_NONE) linklist_append(list, x);
    return nullptr;
}

void *box_sendtoback(t_jbox *x) noexcept
{
    t_linklist *list = x->b_patcher ? jpatcher_boxlist(x->b_patcher) : nullptr;
    if (list && linklist_chuckobject(list, x) == ZOL_ERR_NONE) linklist_insertindex(list, x, 0);
    return nullptr;
}

void *box_bringforward(t_jbox *x) noexcept
{
    t_linklist *list = x->b_patcher ? jpatcher_boxlist(x->b_patcher) : nullptr;
    if (!list) return nullptr;
    t_atom_long index = linklist_objptr2index(list, x);
    if (index >= 0 && index + 1 < linklist_getsize(list)) linklist_swap(list, index, index + 1);
    return nullptr;
}

void *box_sendbackward(t_jbox *x) noexcept
{
    t_linklist *list = x->b_patcher ? jpatcher_boxlist(x->b_patcher) : nullptr;
    if (!list) return nullptr;
    t_atom_long index = linklist_objptr2index(list, x);
    if (index > 0) linklist_swap(list, index, index - 1);
    return nullptr;
}

void box_free(t_jbox *x) noexcept
{
    if (x->b_patcher && jpatcher_is(x->b_patcher)) {
        jpatcher_removeboxlistener(x->b_patcher, &x->b_ob);
        jpatcher_forgetbox(x->b_patcher, &x->b_ob);
    }
    t_object *inside = x->b_firstin;
    x->b_firstin = nullptr;
    if (inside) object_free(inside);
    if (x->b_saved) object_free(x->b_saved);
}

// The object named by the box's text, made with the patcher bound to "#P" and the box to
// "#B". A patcher made so learns which box holds it.
void make_object(t_jbox *x, t_dictionary *d)
{
    const char *text = nullptr;
    if (dictionary_getstring(d, gensym("text"), &text) != ZOL_ERR_NONE || !text || !*text) return;
    x->b_text = gensym(text);
    t_atom atoms[box_text_atoms];
    int32_t ac = box_text_atoms;
    if (atoms_fromtext(text, &ac, atoms) != ZOL_ERR_NONE || ac < 1) return;
    if (atom_gettype(&atoms[0]) != atomtype_sym) return;
    t_symbol *patcher_binding = gensym("#P");
    t_symbol *box_binding = gensym("#B");
    t_object *outer_patcher = patcher_binding->s_thing;
    t_object *outer_box = box_binding->s_thing;
    patcher_binding->s_thing = x->b_patcher;
    box_binding->s_thing = &x->b_ob;
    t_object *made = loader_newobject(atom_getsym(&atoms[0]), static_cast<int16_t>(ac - 1),
                                      atoms + 1);
    patcher_binding->s_thing = outer_patcher;
    box_binding->s_thing = outer_box;
    x->b_firstin = made;
    if (!made) return;
    if (jpatcher_is(made)) object_method(made, gensym("imbed"), &x->b_ob);
    // Box classes get "#B" when they are made; other objects learn their box here.
    t_object *known = nullptr;
    if (object_obex_lookup(made, box_binding, &known) != ZOL_ERR_NONE || known != &x->b_ob)
        object_obex_storeflags(made, box_binding, &x->b_ob, ZOL_OBJ_FLAG_REF);
}

// Both box classes are made from the box dictionary, which holds the patcher under "#P".
t_object *patcher_of(t_dictionary *d)
{
    t_object *patcher = nullptr;
    if (!d || dictionary_getobject(d, gensym("#P"), &patcher) != ZOL_ERR_NONE ||
        !jpatcher_is(patcher))
        return nullptr;
    return patcher;
}

void *newobj_new(t_dictionary *d) noexcept
{
    t_object *patcher = patcher_of(d);
    if (!patcher) return nullptr;
    auto *x = static_cast<t_jbox *>(object_alloc(newobj_class));
    if (!x) return nullptr;
    jbox_initfromdictionary(x, patcher, d);
    make_object(x, d);
    jbox_ready(x, d);
    return x;
}

void *bogus_new(t_dictionary *d) noexcept
{
    t_object *patcher = patcher_of(d);
    if (!patcher) return nullptr;
    auto *x = static_cast<t_jbox *>(object_alloc(bogus_class));
    if (!x) return nullptr;
    jbox_initfromdictionary(x, patcher, d);
    x->b_realclass = read_symbol(d, "realclass");
    x->b_saved = dictionary_clone(d);
    if (x->b_saved) dictionary_deleteentry(x->b_saved, gensym("#P"));
    jbox_ready(x, d);
    return x;
}

t_zol_err realclass_get(t_jbox *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_symbol(ac, av, x->b_realclass ? x->b_realclass : gensym(""));
}

t_zol_err placeholder_get(t_jbox *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, x->b_placeholder);
    return ZOL_ERR_NONE;
}

}  // namespace

void jbox_initfromdictionary(t_jbox *x, t_object *patcher, t_dictionary *d) noexcept
{
    x->b_patcher = patcher;
    if (!d) return;
    if (read_numbers(d, "patching_rect", x->b_patching_rect, 4) == 0)
        read_numbers(d, "patching_position", x->b_patching_rect, 2);
    if (read_numbers(d, "presentation_rect", x->b_presentation_rect, 4) == 0)
        read_numbers(d, "presentation_position", x->b_presentation_rect, 2);
    x->b_presentation = read_flag(d, "presentation");
    x->b_hidden = read_flag(d, "hidden");
    x->b_background = read_flag(d, "background");
    x->b_ignoreclick = read_flag(d, "ignoreclick");
    x->b_annotation = read_symbol(d, "annotation");
    x->b_hint = read_symbol(d, "hint");
}

void jbox_ready(t_jbox *x, t_dictionary *d) noexcept
{
    t_symbol *id = d ? read_symbol(d, "id") : nullptr;
    if (!id || jpatcher_getboxfromid(x->b_patcher, id)) id = jpatcher_newboxid(x->b_patcher);
    x->b_id = id;
    jpatcher_addbox(x->b_patcher, &x->b_ob, d);
    t_symbol *varname = d ? read_symbol(d, "varname") : nullptr;
    if (varname) {
        t_atom a;
        atom_setsym(&a, varname);
        object_attr_setvalueof(x, gensym("varname"), 1, &a);
    }
}

void jbox_addattributes(t_class *c) noexcept
{
    t_symbol *f64 = gensym("float64");
    t_symbol *sym = gensym("symbol");
    t_symbol *chr = gensym("char");
    t_symbol *obj = gensym("object");
    class_addattr(c, attr_offset_new("id", sym, ZOL_ATTR_USER_NOT_WRITABLE, nullptr, nullptr,
                                     offsetof(t_jbox, b_id)));
    class_addattr(c, attr_offset_new("varname", sym, 0, nullptr, as_method(varname_set),
                                     offsetof(t_jbox, b_varname)));
    class_addattr(c, attr_offset_array_new("patching_rect", f64, 4, 0, nullptr,
                                           as_method(patching_rect_set), 0,
                                           offsetof(t_jbox, b_patching_rect)));
    class_addattr(c, attribute_new("patching_position", f64, 0, as_method(patching_position_get),
                                   as_method(patching_position_set)));
    class_addattr(c, attr_offset_array_new("presentation_rect", f64, 4, 0, nullptr,
                                           as_method(presentation_rect_set), 0,
                                           offsetof(t_jbox, b_presentation_rect)));
    class_addattr(c, attribute_new("presentation_position", f64, 0,
                                   as_method(presentation_position_get),
                                   as_method(presentation_position_set)));
    class_addattr(c, attr_offset_new("presentation", chr, 0, nullptr, nullptr,
                                     offsetof(t_jbox, b_presentation)));
    class_addattr(c, attr_offset_new("hidden", chr, 0, nullptr, nullptr,
                                     offsetof(t_jbox, b_hidden)));
    class_addattr(c, attr_offset_new("background", chr, 0, nullptr, nullptr,
                                     offsetof(t_jbox, b_background)));
    class_addattr(c, attr_offset_new("ignoreclick", chr, 0, nullptr, nullptr,
                                     offsetof(t_jbox, b_ignoreclick)));
    class_addattr(c, attr_offset_new("annotation", sym, 0, nullptr, nullptr,
                                     offsetof(t_jbox, b_annotation)));
    class_addattr(c, attr_offset_new("hint", sym, 0, nullptr, nullptr,
                                     offsetof(t_jbox, b_hint)));
    const int32_t readonly = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE;
    class_addattr(c, attribute_new("nextobject", obj, readonly, as_method(nextobject_get),
                                   nullptr));
    class_addattr(c, attribute_new("prevobject", obj, readonly, as_method(prevobject_get),
                                   nullptr));
    class_addattr(c, attribute_new("patcher", obj, readonly, as_method(patcher_get), nullptr));
    class_addattr(c, attribute_new("zolclass", sym, readonly, as_method(zolclass_get), nullptr));
    class_addmethod(c, as_method(box_bringtofront), "bringtofront", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(box_sendtoback), "sendtoback", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(box_bringforward), "bringforward", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(box_sendbackward), "sendbackward", ZOL_ARG_NOTHING);
    jbox_save_addmethods(c);
}

void jbox_initclasses(void) noexcept
{
    if (newobj_class) return;
    t_class *c = class_new("newobj", as_method(newobj_new), as_method(box_free), sizeof(t_jbox),
                           nullptr, ZOL_ARG_OBJ, 0);
    if (!c) return;
    c->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
    jbox_addattributes(c);
    class_register(gensym("box"), c);
    newobj_class = c;

    c = class_new("juibogus", as_method(bogus_new), as_method(box_free), sizeof(t_jbox), nullptr,
                  ZOL_ARG_OBJ, 0);
    if (!c) return;
    jbox_addattributes(c);
    class_addattr(c, attribute_new("realclass", gensym("symbol"),
                                   ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE,
                                   as_method(realclass_get), nullptr));
    class_addattr(c, attribute_new("placeholder", gensym("char"),
                                   ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE,
                                   as_method(placeholder_get), nullptr));
    class_register(gensym("box"), c);
    bogus_class = c;
}

void jbox_setplaceholder(t_object *box) noexcept
{
    if (t_jbox *x = as_box(box)) x->b_placeholder = 1;
}

int32_t jbox_is(t_object *x) noexcept
{
    if (!x || !liveobject_check(x)) return 0;
    t_class *c = object_class(x);
    return c && (c == newobj_class || c == bogus_class) ? 1 : 0;
}

int32_t isnewex(t_object *x) noexcept
{
    static t_symbol *const newobj = gensym("newobj");
    return x && liveobject_check(x) && object_classname(x) == newobj ? 1 : 0;
}

t_object *jbox_get_object(t_object *box) noexcept
{
    if (!box || !liveobject_check(box)) return box;
    t_object *inside = reinterpret_cast<t_jbox *>(box)->b_firstin;
    return inside ? inside : box;
}

t_symbol *jbox_get_varname(t_object *box) noexcept
{
    if (!box || !liveobject_check(box)) return nullptr;
    return object_attr_getsym(box, gensym("varname"));
}

t_object *jbox_get_patcher(t_object *box) noexcept
{
    t_jbox *x = as_box(box);
    return x ? x->b_patcher : nullptr;
}
