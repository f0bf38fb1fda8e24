// SPDX-License-Identifier: GPL-3.0-or-later
/* Values by name: the dynamic attributes of bound names, messages that set and get them, the
   dumps of names and state, and the saved values written into the patcher file and read back
   at construction or from "prestore" messages. */
#include <cstdio>
#include <cstring>
#include <limits>

#include "autostate_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_dictobj.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// A bound name's box's object and, for "box::attribute", the attribute's name (else null).
t_object *target_of(t_autostate *x, t_symbol *name, t_symbol **attribute)
{
    *attribute = nullptr;
    // Cleared before the lookup, so a failed call leaves the caller with a null attribute as well
    // as a null object.
    t_object *box = nullptr;
    // A null name, a name that is not bound and a name bound to a null box all end the same way,
    // and callers need only test the returned object.
    if (!name || hashtab_lookup(x->bound, name, &box) != ZOL_ERR_NONE || !box) return nullptr;
    // The lookup above used the whole name, so "slider::size" must itself be a key of the table;
    // the split only tells which attribute of the box's object is meant, here "size".
    if (const char *mark = std::strstr(name->s_name, "::")) *attribute = gensym(mark + 2);
    return autostate_box_object(box);
}

// Returns the dictionary only when the value is exactly one object atom of class "dictionary".
// Symbols are unique per string, so comparing pointers compares the class names.
t_dictionary *dictionary_in(int32_t ac, t_atom *av)
{
    if (ac != 1 || atom_gettype(av) != atomtype_obj) return nullptr;
    auto *d = static_cast<t_dictionary *>(atom_getobj(av));
    return d && object_classname(d) == autostate_syms().dictionary ? d : nullptr;
}

// A dictionary value leaves as "dictionary" and the name of a registered copy.
void publish_dictionary(t_autostate *x, t_symbol *name, t_dictionary *d, t_atom *out)
{
    // Made on first use and then kept, so a name keeps the same registered dictionary name from
    // one read to the next.
    if (!x->dictionary_prefix) x->dictionary_prefix = symbol_unique();
    const char *attrname = name->s_name;
    if (const char *mark = std::strstr(attrname, "::")) attrname = mark + 2;
    char text[1024];
    // A text longer than the buffer is cut at 1023 characters and still terminated.
    std::snprintf(text, sizeof text, "%s_%s", x->dictionary_prefix->s_name, attrname);
    t_symbol *registered = gensym(text);
    if (!x->dictionaries) {
        x->dictionaries = hashtab_new(0);
        // The table only refers to the dictionaries. Freeing it does not release them, which is
        // why autostate_release_dictionaries visits each one first.
        hashtab_flags(x->dictionaries, ZOL_OBJ_FLAG_REF);
    }
    t_object *kept = nullptr;
    // From the second read on, the dictionary already registered is emptied and refilled, so
    // whoever looked it up by name sees the new content under the same name.
    if (x->dictionaries && hashtab_lookup(x->dictionaries, registered, &kept) == ZOL_ERR_NONE) {
        dictionary_clear(reinterpret_cast<t_dictionary *>(kept));
        dictionary_clone_to_existing(d, reinterpret_cast<t_dictionary *>(kept));
    } else if (t_dictionary *copy = dictionary_clone(d)) {
        t_symbol *given = registered;
        t_dictionary *held = dictobj_register(copy, &given);
        if (held && x->dictionaries)
            hashtab_store(x->dictionaries, registered, reinterpret_cast<t_object *>(held));
    }
    atom_setsym(&out[0], autostate_syms().dictionary);
    atom_setsym(&out[1], registered);
}

// Both accessors below serve every bound name; asking the attribute for its own name is how they
// learn which value is meant.
t_symbol *attribute_name(t_object *attribute)
{
    static t_symbol *const getname = gensym("getname");
    return static_cast<t_symbol *>(object_method(attribute, getname));
}

t_zol_err value_get(t_autostate *x, t_object *attribute, int32_t *ac, t_atom **av)
{
    t_symbol *name = attribute_name(attribute);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (autostate_getvalue(x, name, &count, &atoms) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    // The caller's array is used when it has room; else the new one becomes the caller's.
    if (*av && *ac >= count) {
        // With room for 4 atoms and a value of 2, two atoms are copied, the temporary array is
        // freed and the count becomes 2.
        for (int32_t i = 0; i < count; ++i) (*av)[i] = atoms[i];
        sysmem_freeptr(atoms);
    } else {
        *av = atoms;
    }
    *ac = count;
    return ZOL_ERR_NONE;
}

t_zol_err value_set(t_autostate *x, t_object *attribute, int32_t ac, t_atom *av)
{
    return autostate_setvalue(x, attribute_name(attribute), ac, av);
}

// Sends one message per name in either case: a value that cannot be read goes out as the bare name
// without atoms.
void dump_value(t_autostate *x, t_symbol *name)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (autostate_getvalue(x, name, &ac, &av) == ZOL_ERR_NONE)
        object_obex_dumpout(x, name, ac, av);
    else
        object_obex_dumpout(x, name, 0, nullptr);
    // Stands outside the branches because a failed read can still have left an array behind.
    if (av) sysmem_freeptr(av);
}

// Returns a copy of the names in sorted order, so callers walk their own list, not the table,
// while they call into other objects. An empty table gives an empty list.
std::vector<t_symbol *> sorted_bound(t_autostate *x)
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    hashtab_getkeys(x->bound, &count, &names);
    std::vector<t_symbol *> out;
    if (names) {
        symbolarray_sort(count, names);
        out.assign(names, names + count);
        sysmem_freeptr(names);
    }
    return out;
}

// Finds the entry for the name or appends an unsized one. The pointer is good only until the next
// append, which may move the vector's storage, so use it before asking for another entry.
RestoreEntry *restore_entry(t_autostate *x, t_symbol *name)
{
    if (!x->restore) x->restore = new std::vector<RestoreEntry>();
    for (RestoreEntry &e : *x->restore)
        if (e.name == name) return &e;
    x->restore->push_back({name, {}, false, false});
    return &x->restore->back();
}

}  // namespace

// On success the array in *av belongs to the caller, who frees it with sysmem_freeptr. When the
// name has no target, *ac and *av are left untouched.
t_zol_err autostate_getvalue(t_autostate *x, t_symbol *name, int32_t *ac, t_atom **av)
{
    t_symbol *attribute = nullptr;
    t_object *object = target_of(x, name, &attribute);
    if (!object) return ZOL_ERR_GENERIC;
    *ac = 0;
    *av = nullptr;
    t_zol_err err = attribute ? object_attr_getvalueof(object, attribute, ac, av)
                              : object_getvalueof(object, ac, av);
    if (err != ZOL_ERR_NONE) return err;
    if (t_dictionary *d = dictionary_in(*ac, *av)) {
        // Allocated before publishing, so running out of memory here registers nothing.
        t_atom *two = reinterpret_cast<t_atom *>(sysmem_newptr(2 * sizeof(t_atom)));
        if (!two) return ZOL_ERR_OUT_OF_MEMORY;
        publish_dictionary(x, name, d, two);
        sysmem_freeptr(*av);
        *ac = 2;
        *av = two;
    }
    return ZOL_ERR_NONE;
}

// Unlike the read, this translates nothing: the atoms go to the object or its attribute as given,
// and a "dictionary" plus name pair stays two symbols.
t_zol_err autostate_setvalue(t_autostate *x, t_symbol *name, int32_t ac, t_atom *av)
{
    t_symbol *attribute = nullptr;
    t_object *object = target_of(x, name, &attribute);
    if (!object) return ZOL_ERR_GENERIC;
    return attribute ? object_attr_setvalueof(object, attribute, ac, av)
                     : object_setvalueof(object, ac, av);
}

void autostate_add_value_attribute(t_autostate *x, t_symbol *name)
{
    t_object *a = attribute_new(name->s_name, gensym("atom"), 0,
                                reinterpret_cast<method>(value_get),
                                reinterpret_cast<method>(value_set));
    if (a) object_addattr(x, a);
}

void autostate_add_box_attribute(t_autostate *x, t_symbol *name, t_object *boxattribute)
{
    // The new attribute takes the type of the one it stands for, with "atom" when that type is
    // missing or empty. Its value still travels through value_get and value_set, which find the
    // target by the "::" name.
    t_symbol *type = object_attr_getsym(boxattribute, gensym("type"));
    if (!type || !*type->s_name) type = gensym("atom");
    t_object *a = attribute_new(name->s_name, type, 0, reinterpret_cast<method>(value_get),
                                reinterpret_cast<method>(value_set));
    if (a) object_addattr(x, a);
}

void autostate_remove_attribute(t_autostate *x, t_symbol *name)
{
    // Adding an attribute can fail, so a bound name may have none; the test makes removal harmless
    // then.
    if (!object_attr_get(x, name)) return;
    object_deleteattr(x, name);
}

void autostate_release_dictionaries(t_autostate *x)
{
    if (!x->dictionaries) return;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    hashtab_getkeys(x->dictionaries, &count, &names);
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *d = nullptr;
        if (hashtab_lookup(x->dictionaries, names[i], &d) == ZOL_ERR_NONE && d)
            dictobj_release(reinterpret_cast<t_dictionary *>(d));
    }
    if (names) sysmem_freeptr(names);
    object_free(x->dictionaries);
    // A second call now does nothing, and a later dictionary read starts a new table under the
    // same prefix.
    x->dictionaries = nullptr;
}

void autostate_anything(t_autostate *x, t_symbol *s, int32_t ac, t_atom *av)
{
    const AutostateSymbols &k = autostate_syms();
    if (s == k.prestore) {
        autostate_prestore(x, ac, av);
        return;
    }
    // "getlevel" reads the value named "level". Plain "get" has nothing after the prefix and is
    // tried as a name to set. A failed read is not retried as a set: it falls through to the
    // pass-through outlet.
    if (std::strncmp(s->s_name, "get", 3) == 0 && s->s_name[3]) {
        t_symbol *name = gensym(s->s_name + 3);
        int32_t count = 0;
        t_atom *atoms = nullptr;
        if (autostate_getvalue(x, name, &count, &atoms) == ZOL_ERR_NONE) {
            object_obex_dumpout(x, name, count, atoms);
            if (atoms) sysmem_freeptr(atoms);
            return;
        }
    } else if (autostate_setvalue(x, s, ac, av) == ZOL_ERR_NONE) {
        return;
    }
    // Reached when no bound name took the message, which then leaves unchanged with its arguments.
    outlet_anything(x->passout, s, static_cast<int16_t>(ac), av);
}

void autostate_getattributes(t_autostate *x)
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    hashtab_getkeys(x->bound, &count, &names);
    // Both lists come from the allocator: a failure is told, never thrown.
    auto *atoms = count > 0 && count <= std::numeric_limits<int32_t>::max() / 16
                      ? reinterpret_cast<t_atom *>(sysmem_newptr(count * sizeof(t_atom)))
                      : nullptr;
    // The array is also null when the count exceeds the limit above, so too many names are
    // reported the same way as a failed allocation. A count of 0 passes and dumps an empty list.
    if (count > 0 && (!names || !atoms)) {
        object_error(&x->ob, "could not allocate memory for attribute list");
        if (names) sysmem_freeptr(names);
        if (atoms) sysmem_freeptr(atoms);
        return;
    }
    if (names) symbolarray_sort(count, names);
    for (t_atom_long i = 0; i < count; ++i) atom_setsym(&atoms[i], names[i]);
    if (names) sysmem_freeptr(names);
    object_obex_dumpout(x, gensym("attributes"), static_cast<int32_t>(count), atoms);
    if (atoms) sysmem_freeptr(atoms);
}

void autostate_getstate(t_autostate *x)
{
    for (t_symbol *name : sorted_bound(x)) dump_value(x, name);
}

t_atom_long autostate_ap_setvalueof(t_autostate *x, t_symbol *name, t_atom_long ac, t_atom *av)
{
    // Checked before the cast below, which would otherwise cut a large count down to some
    // unrelated smaller one.
    if (ac < 0 || ac > std::numeric_limits<int32_t>::max()) return -1;
    return autostate_setvalue(x, name, static_cast<int32_t>(ac), av) == ZOL_ERR_NONE ? 0 : -1;
}

t_atom_long autostate_ap_getvalueof(t_autostate *x, t_symbol *name, t_atom_long *ac,
                                    t_atom **av)
{
    // The caller's count and array are written only on success, and the array then belongs to the
    // caller.
    if (!ac || !av) return -1;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (autostate_getvalue(x, name, &count, &atoms) != ZOL_ERR_NONE) return -1;
    *ac = count;
    *av = atoms;
    return 0;
}

void autostate_appendtodictionary(t_autostate *x, t_dictionary *d)
{
    std::vector<t_symbol *> names = sorted_bound(x);
    // With nothing bound, no entry is written, and autostate_read_saved later finds none and
    // returns.
    if (names.empty() || !d) return;
    t_dictionary *saved = dictionary_new();
    if (!saved) return;
    for (t_symbol *name : names) {
        t_symbol *attribute = nullptr;
        // Reads the target directly instead of through autostate_getvalue, which would replace a
        // dictionary by the name of a registered copy; the patcher file needs the content itself.
        t_object *object = target_of(x, name, &attribute);
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (!object || (attribute ? object_attr_getvalueof(object, attribute, &ac, &av)
                                  : object_getvalueof(object, &ac, &av)) != ZOL_ERR_NONE) {
            // A name that cannot be read is left out, and the others are still saved.
            continue;
        }
        if (t_dictionary *value = dictionary_in(ac, av)) {
            // The bound object keeps its own dictionary; the saved one gets a separate copy.
            if (t_dictionary *copy = dictionary_clone(value))
                dictionary_appenddictionary(saved, name, reinterpret_cast<t_object *>(copy));
        } else {
            dictionary_appendatoms_flags(saved, name, ac, av, ZOL_DICTIONARY_FLAG_CLONE);
        }
        if (av) sysmem_freeptr(av);
    }
    dictionary_appenddictionary(d, autostate_syms().restore, reinterpret_cast<t_object *>(saved));
}

void autostate_read_saved(t_autostate *x, t_dictionary *box_dictionary)
{
    t_object *found = nullptr;
    if (dictionary_getdictionary(box_dictionary, autostate_syms().restore, &found) !=
            ZOL_ERR_NONE ||
        !found)
        return;
    auto *saved = reinterpret_cast<t_dictionary *>(found);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys(saved, &count, &keys);
    if (!keys) return;
    symbolarray_sort(count, keys);
    // Walks the sorted keys backwards, so entries for a, b and c are stored as c, b, a, and
    // autostate_apply_restore sets them in that order.
    for (int32_t i = count - 1; i >= 0; --i) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (dictionary_copyatoms(saved, keys[i], &ac, &av) != ZOL_ERR_NONE) continue;
        RestoreEntry *entry = restore_entry(x, keys[i]);
        entry->atoms.assign(av, av + ac);
        entry->allocated = true;
        entry->owns_objects = true;
        // Object atoms are replaced by clones, so the entry does not depend on the box
        // dictionary's lifetime. The owns_objects mark set above makes autostate_free_restore free
        // them.
        for (t_atom &a : entry->atoms) {
            if (atom_gettype(&a) == atomtype_obj && atom_getobj(&a))
                atom_setobj(&a, object_clone(atom_getobj(&a)));
        }
        if (av) sysmem_freeptr(av);
    }
    dictionary_freekeys(saved, count, keys);
}

// The arguments are name, total, offset and then at least one value. A long value comes in pieces:
// "level 6 0 1 2 3" followed by "level 6 3 4 5 6" fills six atoms.
void autostate_prestore(t_autostate *x, int32_t ac, t_atom *av)
{
    if (ac <= 3 || atom_gettype(&av[0]) != atomtype_sym) return;
    t_atom_long total = atom_getlong(&av[1]);
    t_atom_long offset = atom_getlong(&av[2]);
    // Negative sizes and totals no allocation can meet are refused outright.
    if (total < 0 || offset < 0) return;
    if (total > AUTOSTATE_RESTORE_MAX) return;
    RestoreEntry *entry = restore_entry(x, atom_getsym(&av[0]));
    // Only the first message for a name sizes the storage, filled with zeros so that gaps between
    // pieces are defined. The total in later messages is checked against the limits but does not
    // resize.
    if (!entry->allocated) {
        try {
            t_atom zero;
            atom_setlong(&zero, 0);
            entry->atoms.assign(static_cast<size_t>(total), zero);
        } catch (...) {
            // The entry stays in the list marked unsized, so a later message for the name may try
            // again.
            return;
        }
        entry->allocated = true;
    }
    // Values land only inside the storage the first message allocated.
    const t_atom_long room = static_cast<t_atom_long>(entry->atoms.size());
    // With room for 6, offset 4 and three values, indices 4 and 5 are written and 6 ends the loop.
    // The first index is the offset plus 0, so an enormous offset stops the loop before anything
    // is added to it.
    for (int32_t i = 3; i < ac; ++i) {
        t_atom_long at = offset + (i - 3);
        if (at >= room) break;
        entry->atoms[static_cast<size_t>(at)] = av[i];
    }
}

void autostate_apply_restore(t_autostate *x)
{
    if (!x->restore) return;
    // With autorestore off the saved values are dropped unapplied, but the list is still freed and
    // "restore" is still announced.
    if (x->autorestore) {
        for (RestoreEntry &e : *x->restore)
            autostate_setvalue(x, e.name, static_cast<int32_t>(e.atoms.size()), e.atoms.data());
    }
    autostate_free_restore(x);
    object_obex_dumpout(x, autostate_syms().restore, 0, nullptr);
}

void autostate_free_restore(t_autostate *x)
{
    if (!x->restore) return;
    for (RestoreEntry &e : *x->restore) {
        // Entries made by "prestore" messages leave this flag unset, so their object atoms are not
        // freed here.
        if (!e.owns_objects) continue;
        for (t_atom &a : e.atoms) {
            if (atom_gettype(&a) == atomtype_obj && atom_getobj(&a)) object_free(atom_getobj(&a));
        }
    }
    delete x->restore;
    x->restore = nullptr;
}
