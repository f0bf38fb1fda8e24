// SPDX-License-Identifier: GPL-3.0-or-later
/* The two stock boxes the patcher makes itself, in their least form: the object box ("newobj"
   of "box"), which makes its object from its text with the patcher bound to "#P" and itself to
   "#B", and the placeholder ("juibogus"), which keeps the dictionary of a class that could not
   be made so that it is saved unchanged. Both are made from a box dictionary holding the
   patcher under "#P". The object box is released (and so its cords) before the object it
   holds, so no cord or box link outlives the object. Main thread. */
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "app/shell/loading/loader.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_dictionary_internal.h"
#include "kernel/object/objects/object_internal.h"
#include "outside/boxes/uibox_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "patcher/boxes/files/jbox_save_internal.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"

namespace {

constexpr int32_t newobj_class_flags = 0xe82800;  // text, colour, justification, fixed width
// A missing class's box: inlet 0 is the box itself (it holds no object: a null held object
// stands for the box), no border, and no text to fit.
constexpr int32_t placeholder_new_flags =
    ZOL_JBOX_DRAWFIRSTIN | ZOL_JBOX_NODRAWBOX | ZOL_JBOX_GROWBOTH;

/* The placeholder: the box record, then what it keeps of the missing class. */
typedef struct jbogus {
    t_jbox box;
    t_dictionary *saved;    /* the dictionary, written back unchanged; owned */
    t_symbol *realclass;    /* the missing class */
} t_jbogus;

t_class *newobj_class = nullptr;
t_class *bogus_class = nullptr;

t_symbol *read_symbol(t_dictionary *d, const char *key)
{
    t_symbol *value = nullptr;
    if (dictionary_getsym(d, gensym(key), &value) != ZOL_ERR_NONE) return nullptr;
    return value && *value->s_name ? value : nullptr;
}

t_symbol *first_symbol(t_jbox *x)
{
    int32_t ac = x->b_binbuf ? atombuf_count(x->b_binbuf) : 0;
    t_atom *atoms = ac > 0 ? atombuf_atoms(x->b_binbuf) : nullptr;
    return ac > 0 && atom_gettype(&atoms[0]) == atomtype_sym ? atom_getsym(&atoms[0]) : nullptr;
}

void newobj_free(t_jbox *x) noexcept;

}  // namespace

int32_t newobj_is_subpatcher_word(t_symbol *word) noexcept
{
    static t_symbol *const p = gensym("p");
    static t_symbol *const patcher = gensym("patcher");
    return word && (word == p || word == patcher) ? 1 : 0;
}

int32_t newobj_starts_subpatcher(t_jbox *x) noexcept
{
    return newobj_is_subpatcher_word(first_symbol(x));
}

namespace {

void margins_of(const t_jbox *x, double margins[4])
{
    static t_symbol *const tallnewobj = gensym("tallnewobj");
    // Every object box made comes here: a patcher's own record is read directly.
    double tall = 0;
    if (const t_jpatcher *record = x->b_patcher ? jpatcher_record(x->b_patcher) : nullptr)
        tall = record->tallnewobj;
    else if (x->b_patcher)
        tall = static_cast<double>(object_attr_getlong(x->b_patcher, tallnewobj));
    double m = tall != 0 ? 6.0 : 4.0;
    margins[0] = 4.0;
    margins[1] = m;
    margins[2] = 4.0;
    margins[3] = m;
}

}  // namespace

// A field not made yet reads the margins when it is made.
void newobj_textmargins(t_jbox *x) noexcept
{
    if (!x || !x->b_textfield) return;
    static t_symbol *const textmargins = gensym("textmargins");
    double margins[4];
    margins_of(x, margins);
    object_attr_setdouble_array(x->b_textfield, textmargins, 4, margins);
}

void newobj_setuptextfield(t_jbox *x) noexcept
{
    if (x && !x->b_textfield && (x->b_state & ZOL_JBOX_STATE_FIELDWANTED)) {
        x->b_state |= ZOL_JBOX_STATE_OBJECTBOXFIELD;  // done when the field is made
        return;
    }
    if (!x || !x->b_textfield) return;
    static t_symbol *const setup = gensym("objectboxsetup");
    double margins[4];
    margins_of(x, margins);
    jbox_fieldmethod(x->b_textfield, setup, margins);
}

t_class *newobj_getclass(void) noexcept
{
    return newobj_class;
}

namespace {

void *newobj_new(t_dictionary *d) noexcept
{
    return newobj_construct(newobj_class, d);
}

// The box goes first: its cords hold the object's outlets and must be gone before they are.
void newobj_free(t_jbox *x) noexcept
{
    t_object *inside = x->b_firstin;
    x->b_ob.o_inlet = nullptr;  // the chains are the object's
    x->b_ob.o_outlet = nullptr;
    jbox_free(x);
    x->b_firstin = nullptr;
    if (inside && inside != &x->b_ob) object_free(inside);
}

// Posts name the placeholder by what was typed, anything else by its object's class.
void *newobj_postname(t_jbox *x, t_symbol **name) noexcept
{
    if (!name) return nullptr;
    if (x->b_placeholder) {
        t_symbol *first = first_symbol(x);
        *name = first ? first : gensym("");
    } else {
        *name = object_classname(x->b_firstin ? x->b_firstin : &x->b_ob);
    }
    return nullptr;
}

void *newobj_updatetextmargins(t_jbox *x, t_object *) noexcept
{
    newobj_textmargins(x);
    return nullptr;
}

void *newobj_noop(t_jbox *) noexcept
{
    return nullptr;
}

// Only what the file held goes back: not the patcher link, nor what the patcher added.
void keep_saved(t_jbogus *x, t_dictionary *d)
{
    if (x->saved) object_free(x->saved);
    x->saved = d ? dictionary_clone(d) : nullptr;
    for (const char *key : {"#P", "arguments", "realclass"})
        if (x->saved) dictionary_deleteentry(x->saved, gensym(key));
}

void *newobj_bogus_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<t_jbogus *>(object_alloc(bogus_class));
    if (!x) return nullptr;
    t_atom a;
    atom_setobj(&a, d);
    if (jbox_new(&x->box, placeholder_new_flags, 1, &a) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->realclass = read_symbol(d, "realclass");
    keep_saved(x, d);
    jbox_ready(&x->box);
    return x;
}

void bogus_free(t_jbogus *x) noexcept
{
    jbox_free(&x->box);
    if (x->saved) object_free(x->saved);
    x->saved = nullptr;
}

t_zol_err realclass_get(t_jbogus *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setsym(*av, x->realclass ? x->realclass : gensym(""));
    return ZOL_ERR_NONE;
}

t_zol_err placeholder_get(t_jbox *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, x->b_placeholder);
    return ZOL_ERR_NONE;
}

}  // namespace

void jbox_initclasses(void) noexcept
{
    if (newobj_class) return;
    t_class *c = class_new("newobj", as_method(newobj_new), as_method(newobj_free),
                           sizeof(t_newobj), nullptr, ZOL_ARG_OBJ, 0);
    if (!c) return;
    // Its constructor reads the prototype where a box dictionary lacks a default: a saved box
    // holds few of them, and copying them into each costs more than the box's own keys.
    c->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY | ZOL_CLASS_FLAG_READSDEFAULTS;
    jbox_initclass(c, newobj_class_flags);
    class_addcodemethod(c, as_method(newobj_postname), "postname");
    class_addcodemethod(c, as_method(newobj_updatetextmargins), "updatetextmargins");
    class_addcodemethod(c, as_method(newobj_enter), "enter");
    class_addcodemethod(c, as_method(newobj_jsave), "jsave");
    class_addcodemethod(c, as_method(newobj_noop), "setimage");
    class_addcodemethod(c, as_method(newobj_noop), "getimage");
    class_addmethod(c, as_method(newobj_noop), "preset", ZOL_ARG_NOTHING);
    newobj_paint_addmethods(c);
    newobj_addattributes(c);
    newobj_addtransforms(c);
    newobj_addrelays(c);
    newobj_addcompletion(c);
    class_register(gensym("box"), c);
    class_alias(c, gensym("newex"));
    newobj_class = c;
    jbogus_initclass();
    inoutlet_initclasses();
    bpatcher_initclass();
    uiboxes_initclasses();

    c = class_new("juibogus", as_method(newobj_bogus_new), as_method(bogus_free), sizeof(t_jbogus),
                  nullptr, ZOL_ARG_OBJ, 0);
    if (!c) return;
    c->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    const int32_t readonly = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE;
    class_addattr(c, attribute_new("realclass", gensym("symbol"), readonly,
                                   as_method(realclass_get), nullptr));
    class_addattr(c, attribute_new("placeholder", gensym("char"), readonly,
                                   as_method(placeholder_get), nullptr));
    juibogus_addmethods(c);
    class_register(gensym("box"), c);
    bogus_class = c;
}

t_dictionary *jbox_placeholder_saved(t_object *box) noexcept
{
    if (!box || !bogus_class || object_class(box) != bogus_class) return nullptr;
    return reinterpret_cast<t_jbogus *>(box)->saved;
}

void jbox_placeholder_keep(t_object *box, t_dictionary *d) noexcept
{
    if (!box || !bogus_class || object_class(box) != bogus_class) return;
    keep_saved(reinterpret_cast<t_jbogus *>(box), d);
}

void jbox_setplaceholder(t_object *box) noexcept
{
    if (t_jbox *x = jbox_record(box)) x->b_placeholder = 1;
}

int32_t isnewex(t_object *x) noexcept
{
    static t_symbol *const newobj = gensym("newobj");
    return x && liveobject_check(x) && object_classname(x) == newobj ? 1 : 0;
}

// Any box-sized object of a box class: the kernel asks before its class is fully set up.
t_object *jbox_get_object(t_object *box) noexcept
{
    static t_symbol *const newobj = gensym("newobj");  // both ends of every cord ask
    if (!box || !liveobject_check(box)) return box;
    const t_class *c = object_class_of(box);
    if (!c || c->c_size < sizeof(t_jbox) ||
        !((c->c_flags & ZOL_CLASS_FLAG_UI) || c->c_sym == newobj))
        return box;
    t_object *inside = reinterpret_cast<t_jbox *>(box)->b_firstin;
    return inside ? inside : box;
}

