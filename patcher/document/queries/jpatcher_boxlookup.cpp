// SPDX-License-Identifier: GPL-3.0-or-later
/* The small box lookups and naming steps of patcher scripting: moving a scripting name from
   one box to another, the n-th box of a class, a box by its exact text, and sending a row of
   atoms as one message. Only the patcher's own boxes are visited, in box-list order. Main
   thread. */
#include "patcher/document/queries/jpatcher_boxpath_internal.h"
#include "patcher/document/jpatcher_record.h"

#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_jbox.h"
#include "zol_string.h"

namespace {

// Yields an interned symbol, so callers can compare it by pointer with a class name. A symbol atom
// passes through and a string object's text is interned; other atoms give null, which both lookups
// take as nothing to find.
t_symbol *classname_atom(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    if (atom_gettype(a) != atomtype_obj) return nullptr;
    auto *o = static_cast<t_object *>(atom_getobj(a));
    if (!o || object_isnogood(o) || !object_classname_compare(o, gensym("string"))) return nullptr;
    const char *text = string_getptr(reinterpret_cast<t_string *>(o));
    return text ? gensym(text) : nullptr;
}

// Two atoms the same: one type and one value word.
bool boxlookup_same_atom(const t_atom &a, const t_atom &b)
{
    // No conversion between number types: the long 1 and the float 1.0 differ.
    if (atom_gettype(&a) != atom_gettype(&b)) return false;
    switch (atom_gettype(&a)) {
    case atomtype_long: return atom_getlong(&a) == atom_getlong(&b);
    case atomtype_float: return atom_getfloat(&a) == atom_getfloat(&b);
    case atomtype_sym: return atom_getsym(&a) == atom_getsym(&b);
    case atomtype_obj: return atom_getobj(&a) == atom_getobj(&b);
    default: return a.a_w.w_long == b.a_w.w_long;
    }
}

// Tests the whole text, class name included. The count is compared before the atoms, which also
// keeps the index inside both arrays: "metro 500" does not match a box holding "metro 500 1".
bool text_is(t_object *box, int32_t ac, const t_atom *av)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    if (!b->b_binbuf || atombuf_count(b->b_binbuf) != ac) return false;
    t_atom *atoms = atombuf_atoms(b->b_binbuf);
    for (int32_t i = 0; i < ac; ++i)
        if (!boxlookup_same_atom(atoms[i], av[i])) return false;
    return true;
}

}  // namespace

// The first atom's type picks the message: 5 alone goes out as "int", 5 6 as "list" with both
// atoms, and "set 5" as "set" with the one argument 5.
void jpatcher_sendatoms(t_object *object, int32_t ac, t_atom *av) noexcept
{
    if (!object || ac < 1 || !av) return;
    switch (atom_gettype(av)) {
    case atomtype_long:
        if (ac == 1) typedmess(object, gensym("int"), 1, av);
        else typedmess(object, gensym("list"), ac, av);
        return;
    case atomtype_float:
        if (ac == 1) typedmess(object, gensym("float"), 1, av);
        else typedmess(object, gensym("list"), ac, av);
        return;
    // The symbol is the message name, so it is left out of the arguments; alone, it leaves a count
    // of 0.
    case atomtype_sym: typedmess(object, atom_getsym(av), ac - 1, av + 1); return;
    default: return;
    }
}

void jpatcher_clearvarname(t_object *box) noexcept
{
    if (jbox_is(box)) object_attr_setsym(box, gensym("varname"), gensym(""));
}

void jpatcher_renamebox(t_object *patcher, t_object *box, t_symbol *name) noexcept
{
    if (!jbox_is(box) || !name) return;
    // The previous holder loses the name before the box takes it, so the two do not carry it at
    // once. A box that already has the name is not cleared.
    t_object *holder = jpatcher_namedbox(patcher, name);
    if (holder && holder != box) jpatcher_clearvarname(holder);
    object_attr_setsym(box, gensym("varname"), name);
}

t_symbol *jpatcher_boxclassname(t_object *box) noexcept
{
    t_object *object = jbox_get_object(box);
    // A box without an object answers with its own class.
    return object_classname(object ? object : box);
}

t_object *jpatcher_findnthboxofclass(t_object *patcher, int32_t ac, t_atom *av) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || ac < 2 || !av) return nullptr;
    t_symbol *name = classname_atom(av);
    t_atom_long n = atom_getlong(&av[1]);
    // Counting starts at 1; a 0 let through would return the first match.
    if (!name || n < 1) return nullptr;
    t_object *found = nullptr;
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        // The short circuit lowers n on matching boxes alone. With n = 2 the first match leaves 1
        // and is passed over, the second leaves 0 and is taken.
        if (jpatcher_boxclassname(box) != name || --n > 0) return false;
        found = box;
        return true;
    });
    return found;
}

t_object *jpatcher_findboxbytext(t_object *patcher, int32_t ac, t_atom *av) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || ac < 1 || !av) return nullptr;
    t_symbol *name = classname_atom(av);
    if (!name) return nullptr;
    t_object *found = nullptr;
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        // The first atom serves twice: it must equal both the box's class name and the first atom
        // of its text.
        if (jpatcher_boxclassname(box) != name || !text_is(box, ac, av)) return false;
        found = box;
        return true;
    });
    return found;
}
