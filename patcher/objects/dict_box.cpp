// SPDX-License-Identifier: GPL-3.0-or-later
/* The "dict" box: a patcher's handle on the dictionary registered under its name. Every dict
   with the same name holds one reference to one shared dictionary; a change made through any
   of them is announced ("modified") to the dictionary's clients and to every dict of that name,
   and those that embed their contents mark their patcher dirty. This file holds the record's
   life, the name binding, the messages that read and change the dictionary by key paths and
   send it on by name, and the making of both classes, "dict" and its method-only twin
   "dictwrap" (dictwrap.cpp); files and coll transfers are in dict_box_files.cpp. The messages
   work on the shared dictionary, which locks itself. The list of dict objects is a locked
   linklist that holds references only. */
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zol_atom.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/dictionaries/dictobj_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_dirty_internal.h"
#include "patcher/objects/dict_box_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictobj.h"
#include "zol_inout.h"
#include "zol_linklist.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_string.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

// Messages that take a key path, such as set, append and remove, resolve it with dictobj_key_parse
// into a target dictionary and a last key, then act on that target. Changes end in dict_modified,
// which goes through dictobj_modify to notify the dictionary first and then the objects of the
// same name. Each object holds its dictionary by one reference, swapped by bind_name and given
// back by dict_free. dict_initclass has to run before any object is made, because the constructor
// needs the class pointers and the object list.
t_class *dict_class = nullptr;
t_class *dictwrap_class = nullptr;
t_linklist *all_dicts = nullptr;  /* every dict object, in creation order; not owned */

// Symbols with the same text are one pointer, so keeping them here lets the code below compare
// words with == instead of comparing text.
struct Symbols {
    t_symbol *dictionary = gensym("dictionary");
    t_symbol *dict = gensym("dict");
    t_symbol *dictwrap = gensym("dictwrap");
    t_symbol *modified = gensym("modified");
    t_symbol *empty = gensym("");
    t_symbol *dirty = gensym("dirty");
    t_symbol *patcher_key = gensym("#P");
    t_symbol *loading = gensym("#D");
    t_symbol *data = gensym("data");
    t_symbol *string = gensym("string");
    t_symbol *box = gensym("box");
};

const Symbols &syms()
{
    // Built on the first call and not when the program loads, so this file makes no gensym call
    // during static initialisation.
    static const Symbols made;
    return made;
}

// True for u followed by exactly nine digits: u123456789 passes, u12 fails on its length, and
// uabcdefghi fails at the first character after the u. The getnames message uses this to leave
// such names out.
bool is_unique_name(t_symbol *s)
{
    const char *text = s->s_name;
    if (std::strlen(text) != 10 || text[0] != 'u') return false;
    for (int i = 1; i < 10; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// Liveness is tested before the class name is asked for, so a stale pointer gives false instead of
// being followed. Null gives false too.
bool is_class(void *x, t_symbol *classname)
{
    return x && liveobject_check(x) && object_classname(x) == classname;
}

/* The text of a symbol or string atom, else null. */
const char *atom_text(const t_atom *a)
{
    if (a->a_type == atomtype_sym && a->a_w.w_sym) return a->a_w.w_sym->s_name;
    if (a->a_type == atomtype_obj && is_class(a->a_w.w_obj, syms().string)) {
        return string_getptr(reinterpret_cast<t_string *>(a->a_w.w_obj));
    }
    return nullptr;
}

/* The key as a symbol for messages: an integer key as its decimal text. */
t_symbol *key_symbol(const t_atom *a)
{
    if (a->a_type == atomtype_long) {
        // A 64-bit integer needs at most 20 characters with its sign, so 32 bytes hold any key.
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(a->a_w.w_long));
        return gensym(text);
    }
    const char *text = atom_text(a);
    // An atom without text, such as a float, gives the empty symbol and not null, so callers may
    // read s_name without a test.
    return text ? gensym(text) : syms().empty;
}

/* Errors the quiet attribute holds back. */
#define DICT_QUIET_ERROR(x, ...)                                     \
    do {                                                             \
        if (!(x)->quiet) object_error(&(x)->ob, __VA_ARGS__);        \
    } while (0)

/* Binding the name */

void bind_name(t_dict *x, t_symbol *name)
{
    // A missing or empty name is replaced by a fresh unique one, so a box typed without a name
    // gets a dictionary of its own and does not share one with every other nameless box.
    if (!name || name == syms().empty) name = symbol_unique();
    // Binding again to the current name changes nothing. The second test lets the bind go on when
    // the name is set but no dictionary is held yet.
    if (name == x->name && x->dictionary) return;
    t_dictionary *d = dictobj_findregistered_retain(name);
    if (!d) {
        t_dictionary *made = dictionary_new();
        d = made ? static_cast<t_dictionary *>(
                       object_register(syms().dictionary, name, made))
                 : nullptr;
    }
    // Neither field has been touched so far, so on failure the object keeps its former name and
    // dictionary.
    if (!d) return;
    t_dictionary *old = x->dictionary;
    // Both fields are switched before the old reference is given back, so code that runs during
    // the release finds the object already on its new dictionary.
    x->dictionary = d;
    x->name = name;
    if (old) dictobj_release(old);
}

t_zol_err name_setter(t_dict *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Anything but a symbol counts as no name, and bind_name then picks a unique one.
    t_symbol *name = ac > 0 && av && av[0].a_type == atomtype_sym ? av[0].a_w.w_sym : nullptr;
    bind_name(x, name);
    return ZOL_ERR_NONE;
}

/* Announcing a change */

t_object *patcher_of(t_object *x)
{
    // Stays null when the object has no patcher entry; a patcher that is no longer live is
    // reported as null as well, so the caller can simply skip marking it.
    t_object *patcher = nullptr;
    object_obex_lookup(x, syms().patcher_key, &patcher);
    return patcher && liveobject_check(patcher) ? patcher : nullptr;
}

}  // namespace

const char *dict_atomtext(const t_atom *a) noexcept
{
    return atom_text(a);
}

t_symbol *dict_keysymbol(const t_atom *a) noexcept
{
    return key_symbol(a);
}

// Null stands for the object's own dictionary. Call this after the change is complete, since the
// clients it notifies may read the dictionary at once.
void dict_modified(t_dict *x) noexcept
{
    dictobj_modify(&x->ob, nullptr);
}

/* Storing values */

/* One converted value under key; false when its type cannot be stored. */
static bool store_one(t_dictionary *d, t_symbol *key, const t_atom &value)
{
    switch (value.a_type) {
    case atomtype_long: case atomtype_float: case atomtype_sym:
        dictionary_appendatom(d, key, &value);
        return true;
    case atomtype_obj:
        // A dictionary is entered as a nested dictionary; every other object goes in as a plain
        // atom.
        if (is_class(value.a_w.w_obj, syms().dictionary)) {
            dictionary_appenddictionary(d, key, static_cast<t_object *>(value.a_w.w_obj));
        } else {
            dictionary_appendatom(d, key, &value);
        }
        return true;
    default:
        return false;
    }
}

// av[0] is the key path and the rest are the values; create is handed to the path parser and is
// the only difference between set and replace. A path that names an array member takes exactly one
// value. For any other path the number of values picks the form: none stores the empty symbol, one
// a single value, and more an array or a copy of a registered dictionary.
static void set_value(t_dict *x, int32_t ac, t_atom *av, bool create)
{
    if (!x->dictionary || ac < 1) return;
    t_dictionary *target = nullptr;
    t_symbol *key = nullptr;
    // A result of 0 or more is taken to mean that the path names one member of an array; -1 means
    // the whole entry.
    int32_t index = -1;
    if (dictobj_key_parse(&x->ob, x->dictionary, av, create, &target, &key, &index) !=
        ZOL_ERR_NONE) {
        return;
    }
    int32_t nvalues = ac - 1;
    t_atom *values = av + 1;
    if (index >= 0) {
        if (nvalues != 1) {
            object_error(&x->ob, "wrong number of values for setting array member %s",
                         key_symbol(av)->s_name);
            return;
        }
        t_atom converted;
        dictobj_convertatoms(1, values, nullptr, &converted);
        t_object *array = nullptr;
        int32_t count = 0;
        t_atom *stored = nullptr;
        dictionary_getatoms_ext(target, key, 0, &count, &stored);
        // An existing member can be replaced but the array is not lengthened: with a count of 3,
        // indexes 0 to 2 are accepted and 3 is refused.
        if (index >= count) {
            // The conversion may have made a new object, which nobody would own after this return.
            // It is freed only if it differs from the object passed in, since that one still
            // belongs to the caller.
            if (converted.a_type == atomtype_obj && converted.a_w.w_obj != values->a_w.w_obj) {
                object_free(converted.a_w.w_obj);
            }
            DICT_QUIET_ERROR(x, "index out of range for key %s", key_symbol(av)->s_name);
            return;
        }
        if (dictionary_getatomarray(target, key, &array) == ZOL_ERR_NONE && array) {
            // The member is replaced inside the stored array, so its neighbours and the entry's
            // place in the dictionary stay as they were.
            atomarray_setindex(reinterpret_cast<t_atomarray *>(array), index, &converted);
        } else {
            // With no array to change, the converted value is stored under the key itself.
            store_one(target, key, converted);
        }
        dict_modified(x);
        return;
    }
    if (nvalues == 0) {
        // A key without values still gets an entry, holding the empty symbol.
        dictionary_appendsym(target, key, syms().empty);
    } else if (nvalues == 1) {
        t_atom converted;
        dictobj_convertatoms(1, values, nullptr, &converted);
        if (!store_one(target, key, converted)) {
            object_error(&x->ob, "can't set key with this data type");
        }
    } else {
        t_dictionary *copy = nullptr;
        // The two words "dictionary foo" mean the registered dictionary foo. The entry receives a
        // clone, so later changes to foo do not reach it; values after the second are not read. If
        // foo is not registered, copy stays null and the words are stored below as an ordinary
        // array.
        if (values[0].a_type == atomtype_sym && values[0].a_w.w_sym == syms().dictionary &&
            values[1].a_type == atomtype_sym) {
            copy = dictobj_findregistered_clone(values[1].a_w.w_sym);
        }
        if (copy) {
            dictionary_appenddictionary(target, key, &copy->ob);
        } else {
            std::vector<t_atom> converted(static_cast<size_t>(nvalues));
            dictobj_convertatoms(nvalues, values, nullptr, converted.data());
            dictionary_appendatoms(target, key, nvalues, converted.data());
        }
    }
    dict_modified(x);
}

/* Messages */

static void dict_bang(t_dict *x) noexcept
{
    // What goes out is the word dictionary and the name, not the contents, so a receiver looks up
    // the same shared dictionary.
    if (!x->name) return;
    t_atom name = atom_fromsym(x->name);
    outlet_anything(x->dictionary_outlet, syms().dictionary, 1, &name);
}

// The contents are cloned into the dictionary already held, not swapped for another pointer, so
// the name binding stays and all other holders of this dictionary get the new contents too.
static void copy_from(t_dict *x, t_symbol *name)
{
    if (!name || !x->dictionary) return;
    // Equal names mean one shared dictionary, which would be source and destination at once.
    if (name == x->name) {
        object_warn(&x->ob, "cannot clone dictionary '%s' to itself.", name->s_name);
        return;
    }
    // The reference keeps the source alive during the clone, even if its last other holder lets go
    // meanwhile.
    t_dictionary *source = dictobj_findregistered_retain(name);
    if (!source) return;
    dictionary_clone_to_existing(source, x->dictionary);
    dictobj_release(source);
    dict_modified(x);
}

void dict_clone(t_dict *x, t_symbol *name) noexcept
{
    copy_from(x, name);
}

static void dict_dictionary(t_dict *x, t_symbol *name) noexcept
{
    // Read before the copy, whose notifications can run other code before the test below.
    int32_t inlet = proxy_getinlet(&x->ob);
    copy_from(x, name);
    // Only the left inlet sends. It does so even when nothing was cloned, for example for an
    // unknown name, and then passes on the dictionary as it stands.
    if (inlet == 0) dict_bang(x);
}

void dict_clear(t_dict *x) noexcept
{
    if (!x->dictionary) return;
    dictionary_clear(x->dictionary);
    dict_modified(x);
}

static void dict_get(t_dict *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->dictionary || ac < 1) return;
    t_symbol *key = key_symbol(av);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    // Starts empty, so any text found in it after the lookup marks an error.
    char errortext[ZOL_DICTIONARY_ERRORTEXT_SIZE] = "";
    dictionary_get_ex(x->dictionary, key, &count, &atoms, errortext);
    if (errortext[0]) DICT_QUIET_ERROR(x, "%s", errortext);
    if (count > 0 && atoms) {
        // The atoms are the dictionary's own: sent from a copy.
        try {
            std::vector<t_atom> copy(atoms, atoms + count);
            for (t_atom &a : copy) {
                // An empty atom goes out as 0: the stored values 1, nothing, 3 are sent as 1 0 3.
                if (a.a_type == atomtype_nothing) atom_setlong(&a, 0);
            }
            dictobj_outlet_atoms_prefix(x->value_outlet, key, count, copy.data());
        } catch (...) {
        }
    } else if (!errortext[0]) {
        // Posted only when the lookup left no text of its own, so one failed get gives one error.
        DICT_QUIET_ERROR(x, "index out of range for key %s", key->s_name);
    }
}

void dict_set(t_dict *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The vectors in set_value can throw when memory runs out, and an exception leaving a noexcept
    // function would end the program. It is therefore stopped here, as in the other messages that
    // build vectors.
    try {
        set_value(x, ac, av, false);
    } catch (...) {
    }
}

void dict_replace(t_dict *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    try {
        set_value(x, ac, av, true);
    } catch (...) {
    }
}

// Three cases: a stored array is extended in place, plain atoms are joined with the new ones and
// stored again, and a key without values is handed to set_value. If a holds 1, then "append a 2 3"
// leaves 1 2 3.
void dict_append(t_dict *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The key must be a symbol or a string object; with a number as key nothing happens.
    if (!x->dictionary || ac < 1 || (av->a_type != atomtype_sym && !atom_text(av))) return;
    try {
        t_dictionary *target = nullptr;
        t_symbol *key = nullptr;
        // The index pointer is null because the values are appended to the entry as a whole, not
        // to one member.
        if (dictobj_key_parse(&x->ob, x->dictionary, av, 1, &target, &key, nullptr) !=
            ZOL_ERR_NONE) {
            return;
        }
        std::vector<t_atom> values(static_cast<size_t>(ac - 1));
        dictobj_convertatoms(ac - 1, av + 1, nullptr, values.data());
        t_object *array = nullptr;
        int32_t count = 0;
        t_atom *present = nullptr;
        if (dictionary_getatomarray(target, key, &array) == ZOL_ERR_NONE && array) {
            atomarray_appendatoms(reinterpret_cast<t_atomarray *>(array),
                                  static_cast<t_atom_long>(values.size()), values.data());
        } else if (dictionary_getatoms_ext(target, key, 0, &count, &present) == ZOL_ERR_NONE &&
                   count > 0) {
            // A present object passes to the new array, so its entry is taken out without
            // freeing it (the key then moves to the end); plain values are replaced in place.
            std::vector<t_atom> joined(present, present + count);
            // joined already holds copies of the present atoms, so the old entry can be taken out
            // or overwritten while the new one is built, and the new values follow the old in
            // order.
            joined.insert(joined.end(), values.begin(), values.end());
            if (present[0].a_type == atomtype_obj) dictionary_chuckentry(target, key);
            dictionary_appendatoms(target, key, static_cast<int32_t>(joined.size()),
                                   joined.data());
        } else {
            // set_value resolves the path again and announces the change itself, so this branch
            // returns before the announcement below. With no values it stores the empty symbol.
            set_value(x, ac, av, true);
            return;
        }
        dict_modified(x);
    } catch (...) {
    }
}

void dict_remove(t_dict *x, t_symbol *keyname) noexcept
{
    if (!x->dictionary || !keyname) return;
    t_atom key = atom_fromsym(keyname);
    t_dictionary *target = nullptr;
    t_symbol *last = nullptr;
    int32_t index = -1;
    // Create is 0 here: removing a key gives no reason to build the path that leads to it.
    if (dictobj_key_parse(&x->ob, x->dictionary, &key, 0, &target, &last, &index) !=
        ZOL_ERR_NONE) {
        return;
    }
    if (dictionary_deleteentry(target, last) == ZOL_ERR_NONE || x->quiet) {
        dict_modified(x);
    } else {
        object_error(&x->ob, "failed to remove key named '%s'", keyname->s_name);
    }
}

void dict_parse(t_dict *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->dictionary) return;
    t_dictionary *made = nullptr;
    // Atoms that cannot be parsed end the message before anything is touched, so the old contents
    // stay and nobody is notified.
    if (dictobj_dictionaryfromatoms_extended(&made, nullptr, ac, av) != ZOL_ERR_NONE) return;
    if (made) {
        // The parsed dictionary is only a carrier: its contents move into the shared one by
        // cloning, which keeps the shared pointer valid for its other holders, and it is then
        // freed.
        dictionary_clone_to_existing(made, x->dictionary);
        object_free(made);
    }
    dict_modified(x);
}

void dict_setparse(t_dict *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->dictionary || ac < 1) return;
    t_dictionary *made = nullptr;
    // The first atom is the key, so the dictionary text starts at the second. It is parsed before
    // the key is resolved, and bad text therefore leaves the dictionary alone.
    if (dictobj_dictionaryfromatoms_extended(&made, nullptr, ac - 1, av + 1) != ZOL_ERR_NONE ||
        !made) {
        return;
    }
    t_dictionary *target = nullptr;
    t_symbol *key = nullptr;
    if (dictobj_key_parse(&x->ob, x->dictionary, av, 0, &target, &key, nullptr) ==
        ZOL_ERR_NONE) {
        // The dictionary takes over made here, which is why only the other branch frees it.
        dictionary_appenddictionary(target, key, &made->ob);
        dict_modified(x);
    } else {
        object_free(made);
    }
    dict_modified(x);
}

static void dict_contains(t_dict *x, t_symbol *keyname) noexcept
{
    if (!x->dictionary || !keyname) return;
    t_atom key = atom_fromsym(keyname);
    t_dictionary *target = nullptr;
    t_symbol *last = nullptr;
    // A missing key is a normal answer here, so the quiet parser is used and 0 goes out instead of
    // an error. The && also keeps dictionary_hasentry from being called with an unresolved target,
    // which may still be null.
    bool found = dictobj_key_parse_quietly(&x->ob, x->dictionary, &key, 0, true, &target,
                                           &last, nullptr) == ZOL_ERR_NONE &&
                 dictionary_hasentry(target, last);
    outlet_int(x->keys_outlet, found ? 1 : 0);
}

/* Sends the symbols as a message: the first is the selector. */
static void send_symbols(t_outlet *outlet, std::vector<t_symbol *> &names)
{
    // Without a first symbol there is no selector, so an empty list sends nothing at all.
    if (names.empty()) return;
    std::vector<t_atom> rest;
    // The names a, b and c go out as the message a with the arguments b and c.
    for (size_t i = 1; i < names.size(); ++i) rest.push_back(atom_fromsym(names[i]));
    // The argument count is a 16-bit number. The cap at 32767 keeps a longer list from wrapping to
    // a negative count; names past it are not sent.
    outlet_anything(outlet, names[0], static_cast<int16_t>(rest.size() > 32767 ? 32767
                                                                                : rest.size()),
                    rest.data());
}

static void dict_getkeys(t_dict *x, t_atom_long sorted) noexcept
{
    if (!x->dictionary) return;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(x->dictionary, &count, &keys) != ZOL_ERR_NONE) return;
    // A nonzero argument asks for sorted keys; otherwise they stay in the order the dictionary
    // gives them.
    if (sorted && count > 0) symbolarray_sort(count, keys);
    try {
        std::vector<t_symbol *> names(keys, keys + count);
        dictionary_freekeys(x->dictionary, count, keys);
        send_symbols(x->keys_outlet, names);
    } catch (...) {
        dictionary_freekeys(x->dictionary, count, keys);
    }
}

// On success the array in names passes to the caller, who releases it with sysmem_freeptr. On
// failure count is 0 and names is null.
t_zol_err dict_registerednames(bool all, t_atom_long *count, t_symbol ***names) noexcept
{
    t_atom_long n = 0;
    t_symbol **registered = nullptr;
    *count = 0;
    *names = nullptr;
    if (object_register_getnames(syms().dictionary, &n, &registered) != ZOL_ERR_NONE) {
        return ZOL_ERR_GENERIC;
    }
    t_atom_long kept = 0;
    // Filters the array in place. kept never runs ahead of i, so no name is overwritten before it
    // is read. With all false, the names u123456789, foo, bar shrink to foo, bar with a count of
    // 2, and the sort then gives bar, foo.
    for (t_atom_long i = 0; i < n; ++i) {
        if (all || !is_unique_name(registered[i])) registered[kept++] = registered[i];
    }
    if (kept > 0) symbolarray_sort(kept, registered);
    *count = kept;
    *names = registered;
    return ZOL_ERR_NONE;
}

static void dict_getnames(t_dict *x, t_atom_long all) noexcept
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    // A nonzero argument lists the names of the automatic form as well.
    if (dict_registerednames(all != 0, &count, &names) != ZOL_ERR_NONE) return;
    try {
        std::vector<t_symbol *> shown(names, names + count);
        sysmem_freeptr(names);
        send_symbols(x->names_outlet, shown);
    } catch (...) {
        sysmem_freeptr(names);
    }
}

/* The value at key: its atoms (not copied) or none; false when the path cannot be resolved. */
bool dict_valueat(t_dict *x, t_symbol *keyname, int32_t *index, int32_t *count,
                  t_atom **atoms) noexcept
{
    if (!x->dictionary || !keyname) return false;
    t_atom key = atom_fromsym(keyname);
    t_dictionary *target = nullptr;
    t_symbol *last = nullptr;
    // Callers preset index to -1, so that 0 or more can stand for a path to one array member.
    if (dictobj_key_parse(&x->ob, x->dictionary, &key, 0, &target, &last, index) !=
        ZOL_ERR_NONE) {
        return false;
    }
    *count = 0;
    *atoms = nullptr;
    // When the lookup finds nothing, count stays 0 and the function still returns true: getsize
    // then answers 0, while gettype stays silent. The atoms belong to the dictionary and hold only
    // until the entry changes.
    dictionary_getatoms_ext(target, last, 0, count, atoms);
    return true;
}

static void dict_getsize(t_dict *x, t_symbol *keyname) noexcept
{
    int32_t index = -1, count = 0;
    t_atom *atoms = nullptr;
    if (!dict_valueat(x, keyname, &index, &count, &atoms)) return;
    t_atom_long size = count;
    // Without an index the size is the number of atoms: 1 for a lone value, 4 for an array of
    // four. With an index it is the number of entries of the dictionary at that member, and 0 for
    // a member of another type or an index past the end.
    if (index >= 0) {
        size = 0;
        if (index < count && atoms[index].a_type == atomtype_obj &&
            is_class(atoms[index].a_w.w_obj, syms().dictionary)) {
            size = dictionary_getentrycount(
                reinterpret_cast<t_dictionary *>(atoms[index].a_w.w_obj));
        }
    }
    t_atom out = atom_fromlong(size);
    outlet_anything(x->value_outlet, keyname, 1, &out);
}

static void dict_gettype(t_dict *x, t_symbol *keyname) noexcept
{
    int32_t index = -1, count = 0;
    t_atom *atoms = nullptr;
    if (!dict_valueat(x, keyname, &index, &count, &atoms) || count < 1) return;
    t_symbol *type = nullptr;
    if (index >= 0) {
        if (index >= count) return;
        type = dictobj_atomtotype(atoms + index);
    } else {
        // Two or more atoms are called array. A single atom answers with its own type, so an array
        // of one member reports the type of that member.
        type = count == 1 ? dictobj_atomtotype(atoms) : gensym("array");
    }
    t_atom out = atom_fromsym(type);
    outlet_anything(x->value_outlet, keyname, 1, &out);
}

static void dict_appendtodictionary(t_dict *x, t_dictionary *saved) noexcept
{
    // Only an object with embed on puts its contents into the saved record.
    if (!x->embed || !x->dictionary || !saved) return;
    t_dictionary *copy = dictionary_clone(x->dictionary);
    // Stored under data, the key dict_new looks for when it restores the contents. A clone is
    // handed over because the saved record becomes its owner, while the shared dictionary must
    // stay with its holders.
    if (copy) dictionary_appenddictionary(saved, syms().data, &copy->ob);
}

static void dict_assist(t_dict *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    static const char *const inlets[] = {"dictionary input clones and sends, bang sends",
                                         "dictionary input clones but does not send"};
    static const char *const outlets[] = {
        "dictionary", "value for an invidual key in response to the 'get' message",
        "list of keys in response to 'getkeys' message",
        "list of dictionaries in response to 'getnames' message"};
    if (!text) return;
    // An inlet or outlet number outside the tables leaves this empty text.
    const char *chosen = "";
    if (io == ZOL_ASSIST_INLET && index >= 0 && index < 2) chosen = inlets[index];
    if (io == ZOL_ASSIST_OUTLET && index >= 0 && index < 4) chosen = outlets[index];
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s", chosen);
}

static void dict_inletinfo(t_dict *x, void *box, t_atom_long index, char *cold) noexcept
{
    stdinletinfo(x, box, static_cast<int32_t>(index), cold);
}

static t_zol_err dict_getvalueof(t_dict *x, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    // Memory is taken only when the caller brought no atom, and it then belongs to the caller. A
    // caller's own array is used as it is.
    if (*ac < 1 || !*av) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 1;
    // The atom carries the shared dictionary itself without an added reference, so the receiver
    // must not free it.
    atom_setobj(*av, x->dictionary);
    return ZOL_ERR_NONE;
}

static t_zol_err dict_setvalueof(t_dict *x, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || av->a_type != atomtype_obj ||
        !is_class(av->a_w.w_obj, syms().dictionary) || !x->dictionary) {
        return ZOL_ERR_GENERIC;
    }
    // The dictionary given out by dict_getvalueof can come straight back. Cloning it onto itself
    // and announcing a change are then skipped, but the name is still sent.
    if (av->a_w.w_obj != &x->dictionary->ob) {
        dictionary_clone_to_existing(reinterpret_cast<t_dictionary *>(av->a_w.w_obj),
                                     x->dictionary);
        dict_modified(x);
    }
    dict_bang(x);
    return ZOL_ERR_NONE;
}

void *dict_getdictionary(t_dict *x) noexcept
{
    return x->dictionary;
}

/* Life */

static void *dict_new(t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // Both classes share this constructor, and the name it is called under decides which one is
    // allocated.
    bool wrap = s == syms().dictwrap;
    auto *x = static_cast<t_dict *>(object_alloc(wrap ? dictwrap_class : dict_class));
    if (!x) return nullptr;
    int32_t leading = 0;
    // Counts the arguments before the first attribute word. A lone @ is an ordinary argument,
    // because a character must follow it. For "foo data.json @embed 1" the result is 2.
    while (leading < ac && !(av[leading].a_type == atomtype_sym &&
                             av[leading].a_w.w_sym->s_name[0] == '@' &&
                             av[leading].a_w.w_sym->s_name[1])) {
        ++leading;
    }
    if (wrap) {
        x->text = reinterpret_cast<t_object *>(string_new(""));
        if (!x->text) {
            // Freeing runs dict_free, which tests each pointer before giving it back and so copes
            // with a record built only this far.
            object_free(x);
            return nullptr;
        }
    } else {
        // Outlets are created from right to left, so the one made last, for the dictionary, is the
        // leftmost. That gives the order of the outlet texts in dict_assist; keep the two in step.
        x->names_outlet = outlet_new(x, nullptr);
        x->keys_outlet = outlet_new(x, nullptr);
        x->value_outlet = outlet_new(x, nullptr);
        x->dictionary_outlet = outlet_new(x, "dictionary");
        x->proxy = proxy_new(x, 1, &x->inlet);
    }

    t_symbol *name = nullptr;
    const char *file = nullptr;
    bool given_dictionary = false;
    if (leading > 0) {
        if (av[0].a_type == atomtype_obj && is_class(av[0].a_w.w_obj, syms().dictionary)) {
            given_dictionary = true;
            // A dictionary passed as an object is joined through its registered name, so the new
            // object shares it like any other dict of that name.
            name = dictobj_namefromptr(reinterpret_cast<t_dictionary *>(av[0].a_w.w_obj));
        } else if (const char *text = atom_text(av)) {
            name = gensym(text);
            if (leading > 1) file = atom_text(av + 1);
        }
    }
    // Attributes are processed before the name argument is bound, so "foo @name bar" binds bar and
    // the test below then ignores foo. The cap keeps the count within 16 bits.
    attr_args_process(x, static_cast<int16_t>(ac > 32767 ? 32767 : ac), av);
    if (!x->dictionary) bind_name(x, name);
    if (!x->dictionary) {
        object_free(x);
        return nullptr;
    }

    t_object *loading = syms().loading->s_thing;
    // If #D points to a dictionary with a nested one under data, as dict_appendtodictionary writes
    // it, those contents are cloned into the shared dictionary. An object that was handed a
    // dictionary skips this, so that the contents it was given are not overwritten.
    if (!given_dictionary && is_class(loading, syms().dictionary)) {
        t_object *data = nullptr;
        if (dictionary_getdictionary(reinterpret_cast<t_dictionary *>(loading), syms().data,
                                     &data) == ZOL_ERR_NONE &&
            is_class(data, syms().dictionary)) {
            dictionary_clone_to_existing(reinterpret_cast<t_dictionary *>(data),
                                         x->dictionary);
        }
    }
    // The file is read after the name is bound and any embedded contents are restored, because
    // reading needs a dictionary to work on.
    if (file) {
        t_atom a = atom_fromsym(gensym(file));
        dict_read(x, gensym("read"), 1, &a);
    }
    // Entered last, so the list holds no half-built object. Announcements raised earlier in this
    // constructor reach the other dicts of the name but not this one.
    linklist_append(all_dicts, x);
    return x;
}

static void dict_free(t_dict *x) noexcept
{
    // Taken off the list first, so an announcement raised while the rest is released cannot reach
    // this object. The list drops only its reference.
    linklist_chuckobject(all_dicts, x);
    // Gives back this object's one reference; other dicts of the same name go on using the
    // dictionary.
    if (x->dictionary) dictobj_release(x->dictionary);
    x->dictionary = nullptr;
    if (x->proxy) object_free(x->proxy);
    if (x->text) object_free(x->text);
    if (x->watcher) object_free(x->watcher);
}

// The argument types form a list that ends at ZOL_ARG_NOTHING. The defaults end it early for
// methods with fewer types, and the fixed last one closes it when both are given.
static void add(t_class *c, method m, const char *name, int32_t type = ZOL_ARG_NOTHING,
         int32_t second = ZOL_ARG_NOTHING)
{
    class_addmethod(c, m, name, type, second, ZOL_ARG_NOTHING);
}

static void make_class()
{
    t_class *c = class_new("dict", as_method(dict_new), as_method(dict_free), sizeof(t_dict),
                           nullptr, ZOL_ARG_GIMME, 0);
    // dict_class stays null on failure, so a later dict_initclass tries again.
    if (!c) return;
    add(c, as_method(dict_bang), "bang");
    add(c, as_method(dict_dictionary), "dictionary", ZOL_ARG_SYM);
    add(c, as_method(dict_clone), "clone", ZOL_ARG_SYM);
    add(c, as_method(dict_clear), "clear");
    add(c, as_method(dict_get), "get", ZOL_ARG_GIMME);
    add(c, as_method(dict_set), "set", ZOL_ARG_GIMME);
    add(c, as_method(dict_replace), "replace", ZOL_ARG_GIMME);
    add(c, as_method(dict_append), "append", ZOL_ARG_GIMME);
    add(c, as_method(dict_remove), "remove", ZOL_ARG_SYM);
    add(c, as_method(dict_parse), "parse", ZOL_ARG_GIMME);
    add(c, as_method(dict_setparse), "setparse", ZOL_ARG_GIMME);
    add(c, as_method(dict_contains), "contains", ZOL_ARG_SYM);
    add(c, as_method(dict_getkeys), "getkeys", ZOL_ARG_DEFLONG);
    add(c, as_method(dict_getnames), "getnames", ZOL_ARG_DEFLONG);
    add(c, as_method(dict_getsize), "getsize", ZOL_ARG_SYM);
    add(c, as_method(dict_gettype), "gettype", ZOL_ARG_SYM);
    // ZOL_ARG_GIMME passes the selector along with the arguments, so one function can serve all
    // three words.
    for (const char *name : {"read", "import", "readany"}) {
        add(c, as_method(dict_read), name, ZOL_ARG_GIMME);
    }
    add(c, as_method(dict_readagain), "readagain");
    add(c, as_method(dict_filechanged), "filechanged", ZOL_ARG_CANT);
    add(c, as_method(dict_write), "write", ZOL_ARG_DEFSYM);
    add(c, as_method(dict_write), "export", ZOL_ARG_DEFSYM);
    add(c, as_method(dict_writeagain), "writeagain");
    add(c, as_method(dict_push_to_coll), "push_to_coll", ZOL_ARG_SYM);
    add(c, as_method(dict_pull_from_coll), "pull_from_coll", ZOL_ARG_SYM);
    add(c, as_method(dict_appendtodictionary), "appendtodictionary", ZOL_ARG_CANT);
    add(c, as_method(dict_assist), "assist", ZOL_ARG_CANT);
    add(c, as_method(dict_inletinfo), "inletinfo", ZOL_ARG_CANT);
    add(c, as_method(dict_getvalueof), "getvalueof", ZOL_ARG_CANT);
    add(c, as_method(dict_setvalueof), "setvalueof", ZOL_ARG_CANT);
    add(c, as_method(dict_getdictionary), "getdictionary", ZOL_ARG_CANT);

    // The name needs its setter: a plain write to the field would change the name and leave the
    // object on its old dictionary.
    class_addattr(c, attr_offset_new("name", gensym("symbol"), 0, nullptr,
                                     as_method(name_setter), offsetof(t_dict, name)));
    class_attr_addattr_parse(c, "name", "category", gensym("symbol"), 0, "Dictionary");
    class_attr_addattr_parse(c, "name", "label", gensym("symbol"), 0, "Name");
    class_attr_addattr_parse(c, "name", "basic", gensym("long"), 0, "1");
    class_addattr(c, attr_offset_new("embed", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_dict, embed)));
    class_attr_addattr_parse(c, "embed", "category", gensym("symbol"), 0, "Storage");
    class_attr_addattr_parse(c, "embed", "label", gensym("symbol"), 0, "Embed");
    class_attr_addattr_parse(c, "embed", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "embed", "basic", gensym("long"), 0, "1");
    // The flag itself is saved with the patcher, so an object that embeds its contents still does
    // so after the patcher is opened again.
    class_attr_addattr_parse(c, "embed", "save", gensym("long"), 0, "1");
    class_addattr(c, attr_offset_new("quiet", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_dict, quiet)));
    class_attr_addattr_parse(c, "quiet", "label", gensym("symbol"), 0, "Quiet");
    class_attr_addattr_parse(c, "quiet", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "quiet", "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "quiet", "introduced", gensym("symbol"), 0, "7.0.0");
    class_register(syms().box, c);
    dict_class = c;

    // The twin for code that calls methods with a result: same record, no box.
    c = class_new("dictwrap", as_method(dict_new), as_method(dict_free), sizeof(t_dict), nullptr,
                  ZOL_ARG_GIMME, 0);
    // dict is already registered at this point and stays usable without its twin.
    if (!c) return;
    dictwrap_addmethods(c);
    add(c, as_method(dict_getdictionary), "getdictionary", ZOL_ARG_CANT);
    class_addattr(c, attr_offset_new("name", gensym("symbol"), 0, nullptr,
                                     as_method(name_setter), offsetof(t_dict, name)));
    class_addattr(c, attr_offset_new("quiet", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_dict, quiet)));
    class_register(gensym("nobox"), c);
    dictwrap_class = c;
}

// x may be any object, but it is read as a t_dict only after its class name matches. A null d
// means the object's own dictionary. For an object that is not a dict, only d is notified.
void dictobj_modify(t_object *x, t_dictionary *d) noexcept
{
    bool ours = is_class(x, syms().dict) || is_class(x, syms().dictwrap);
    t_dict *self = ours ? reinterpret_cast<t_dict *>(x) : nullptr;
    t_dictionary *own = self ? self->dictionary : nullptr;
    if (!d) d = own;
    if (d) object_notify(d, syms().modified, nullptr);
    // When the change was made in another dictionary, the object's own is notified as well. The
    // test keeps clients from hearing twice when both are the same.
    if (own && own != d) object_notify(own, syms().modified, nullptr);
    if (!self || !all_dicts) return;
    // Copied first: a notified client may free a dict object.
    std::vector<t_object *> same;
    try {
        t_atom_long n = linklist_getsize(all_dicts);
        for (t_atom_long i = 0; i < n; ++i) {
            auto *other = static_cast<t_dict *>(linklist_getindex(all_dicts, i));
            // Names are compared as symbols. The object that made the change matches too once it
            // is in the list, so it is notified along with the others, dictwrap objects included.
            if (other && other->name == self->name) same.push_back(&other->ob);
        }
    } catch (...) {
        return;
    }
    for (t_object *o : same) {
        // Tested again at each turn, because a client notified earlier in this loop may have freed
        // this object.
        if (!liveobject_check(o)) continue;
        object_notify(o, syms().modified, nullptr);
        // Embedded contents are part of what the patcher saves, so their change counts as an edit
        // of the patcher. Without embed the patcher stays unmarked.
        if (reinterpret_cast<t_dict *>(o)->embed) {
            if (t_object *patcher = patcher_of(o)) {
                jpatcher_markedited(patcher);
            }
        }
    }
}

void dict_initclass(void) noexcept
{
    if (dict_class) return;
    // The list must exist before the first object, since dict_new appends to it. If it cannot be
    // made, no class is registered and a later call starts afresh.
    all_dicts = linklist_new();
    if (!all_dicts) return;
    make_class();
    coll_initclass();
}
