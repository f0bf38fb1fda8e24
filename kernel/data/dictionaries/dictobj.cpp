// SPDX-License-Identifier: GPL-3.0-or-later
/* Named dictionaries: registration in the namespace "dictionary", finding with a reference,
   sending dictionaries out of outlets by name, copying atoms that refer to dictionaries, key
   paths and type names. The registry counts the references; a sender holds one across its send
   so the dictionary outlives the message, and gives it back afterwards. */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/dictionaries/dictobj_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictobj.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// Applied to keys containing "::" alone; a longer path is cut to this length before it is walked.
constexpr size_t max_path_text = 2047;

struct Symbols {
    t_symbol *dictionary = gensym("dictionary");
    t_symbol *atomarray = gensym("atomarray");
    t_symbol *string = gensym("string");
    t_symbol *dict = gensym("dict");
    t_symbol *dictwrap = gensym("dictwrap");
    t_symbol *quiet = gensym("quiet");
    t_symbol *empty = gensym("");
    t_symbol *star = gensym("*");
    t_symbol *dictionary_object = gensym("<dictionary-object>");
    t_symbol *atomarray_object = gensym("<atomarray-object>");
    t_symbol *string_object = gensym("<string-object>");
    t_symbol *other_object = gensym("<other-object>");
};

const Symbols &syms()
{
    static const Symbols made;
    return made;
}

// The order of the tests matters: liveobject_check has to accept the pointer before
// object_classname reads the object behind it. Null gives false, so callers pass unchecked
// pointers.
bool is_class(void *x, t_symbol *classname)
{
    return x && liveobject_check(x) && object_classname(x) == classname;
}

bool is_dictionary(void *x)
{
    return is_class(x, syms().dictionary);
}

/* The dictionary an object atom holds, or null. */
t_dictionary *atom_dictionary(const t_atom *a)
{
    if (!a || a->a_type != atomtype_obj) return nullptr;
    void *o = a->a_w.w_obj;
    return is_dictionary(o) ? static_cast<t_dictionary *>(o) : nullptr;
}

// If the registry gives no path, it is spelled here: "foo" becomes "obj:dictionary:foo". The
// buffer keeps 240 bytes of the name after the 15-byte prefix and cuts the rest.
t_symbol *path_symbol(t_symbol *name)
{
    t_symbol *path = reg_object_pathsym(syms().dictionary, name);
    if (path) return path;
    error("could not create registered object single symbol for %s", name->s_name);
    char text[256];
    std::snprintf(text, sizeof text, "obj:dictionary:%s", name->s_name);
    return gensym(text);
}

/* The dictionary that a dict or dictwrap object shows, read through its code-only method. */
t_dictionary *dict_object_dictionary(void *x)
{
    if (!is_class(x, syms().dict) && !is_class(x, syms().dictwrap)) return nullptr;
    static t_symbol *const getdictionary = gensym("getdictionary");
    void *d = object_method(x, getdictionary);
    return is_dictionary(d) ? static_cast<t_dictionary *>(d) : nullptr;
}

// An object of any other class, or null, counts as not quiet, so its path errors are posted.
bool quiet_caller(t_object *x)
{
    if (!is_class(x, syms().dict) && !is_class(x, syms().dictwrap)) return false;
    return object_attr_getlong(x, syms().quiet) != 0;
}

t_atom symbol_atom(t_symbol *s)
{
    t_atom a;
    atom_setsym(&a, s);
    return a;
}

}  // namespace

/* Registration */

t_dictionary *dictobj_register(t_dictionary *d, t_symbol **name) noexcept
{
    if (!is_dictionary(d)) return nullptr;
    t_symbol *wanted = name ? *name : nullptr;
    // A unique name is written back before registering, so the caller learns it. The result is
    // what the registry answers; callers here compare it with d to see whether the name was
    // obtained.
    if (!wanted || wanted == syms().empty) {
        wanted = symbol_unique();
        if (name) *name = wanted;
    }
    return static_cast<t_dictionary *>(object_register(syms().dictionary, wanted, d));
}

t_zol_err dictobj_unregister(t_dictionary *d) noexcept
{
    if (!is_dictionary(d)) return ZOL_ERR_INVALID_PTR;
    return object_unregister(d);
}

// A result other than null carries one reference, which the caller gives back with dictobj_release
// or freeobject. A name held by another kind of object gives null, and so does a failed retain.
t_dictionary *dictobj_findregistered_retain(t_symbol *name) noexcept
{
    if (!name) return nullptr;
    void *found = object_findregistered(syms().dictionary, name);
    if (!is_dictionary(found)) return nullptr;
    if (object_retain(static_cast<t_object *>(found)) != ZOL_ERR_NONE) return nullptr;
    return static_cast<t_dictionary *>(found);
}

// The retained reference keeps the original alive while it is copied and is given back whether or
// not the copy succeeds. The caller owns the clone.
t_dictionary *dictobj_findregistered_clone(t_symbol *name) noexcept
{
    t_dictionary *d = dictobj_findregistered_retain(name);
    if (!d) return nullptr;
    void *clone = object_clone(d);
    freeobject(&d->ob);
    return is_dictionary(clone) ? static_cast<t_dictionary *>(clone) : nullptr;
}

t_zol_err dictobj_release(t_dictionary *d) noexcept
{
    if (d && liveobject_check(d)) freeobject(&d->ob);
    return ZOL_ERR_NONE;
}

t_symbol *dictobj_namefromptr(t_dictionary *d) noexcept
{
    if (!is_dictionary(d)) return nullptr;
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    if (object_findregisteredbyptr(&name_space, &name, d) != ZOL_ERR_NONE) return nullptr;
    return name_space == syms().dictionary ? name : nullptr;
}

void dictobj_atom_release(t_atom *a) noexcept
{
    if (t_dictionary *d = atom_dictionary(a)) freeobject(&d->ob);
}

/* Atoms that travel */

int32_t dictobj_atom_safety_flags(t_atom *a, int32_t flags) noexcept
{
    // Returns 1 when the atom was rewritten as a symbol, 0 when it held no object. With flags 1 a
    // nameless dictionary is registered and a named one retained; with other flags a nameless one
    // becomes "<dictionary-object>" and nothing is retained.
    if (!a || a->a_type != atomtype_obj) return 0;
    void *o = a->a_w.w_obj;
    if (t_dictionary *d = atom_dictionary(a)) {
        t_symbol *name = dictobj_namefromptr(d);
        if (!name && flags != 1) {
            atom_setsym(a, syms().dictionary_object);
            return 1;
        }
        if (!name) {
            name = symbol_unique();
            if (dictobj_register(d, &name) != d) {  // the unique name cannot be held
                atom_setsym(a, syms().dictionary_object);
                return 1;
            }
        } else if (flags == 1) {
            // This reference passes to the caller, who has to note the dictionary before the call,
            // since the atom holds just a path symbol afterwards; send_converted does so in its
            // held list.
            dictobj_findregistered_retain(name);
        }
        atom_setsym(a, path_symbol(name));
        return 1;
    }
    // Other objects are replaced by a fixed text. The object itself is not freed; the atom merely
    // stops pointing to it.
    if (is_class(o, syms().atomarray)) {
        atom_setsym(a, syms().atomarray_object);
    } else if (is_class(o, syms().string)) {
        atom_setsym(a, syms().string_object);
    } else {
        atom_setsym(a, syms().other_object);
    }
    return 1;
}

int32_t dictobj_atom_safety(t_atom *a) noexcept
{
    return dictobj_atom_safety_flags(a, 0);
}

namespace {

// Outlet counts are 16 bits wide: 40000 atoms become 32767, where a plain cast would give -25536.
int16_t outlet_count_of(int32_t ac)
{
    return static_cast<int16_t>(ac > 32767 ? 32767 : (ac < 0 ? 0 : ac));
}

void send_one_dictionary(t_outlet *x, t_symbol *selector, t_dictionary *d)
{
    object_retain(&d->ob);  // held across the send: a receiver may free the name's last holder
    t_symbol *name = dictobj_namefromptr(d);
    // A nameless dictionary stays registered after the send. If the unique name cannot be had,
    // nothing is sent, and the reference taken above is still given back.
    if (!name) {
        name = symbol_unique();
        if (dictobj_register(d, &name) != d) name = nullptr;
    }
    if (name) {
        // With the selector "foo" and a dictionary named "bar" the message is "foo dictionary
        // bar"; without a selector it is "dictionary bar", made by skipping the first atom of the
        // pair.
        t_atom two[2] = {symbol_atom(syms().dictionary), symbol_atom(name)};
        if (selector) {
            outlet_anything(x, selector, 2, two);
        } else {
            outlet_anything(x, syms().dictionary, 1, two + 1);
        }
    }
    freeobject(&d->ob);
}

/* Several atoms with objects among them: registered dictionaries are retained while the message
   is under way and given back after it; dictionaries that had no name are registered under a
   unique name and keep it. */
void send_converted(t_outlet *x, t_symbol *selector, int32_t ac, const t_atom *av)
{
    std::vector<t_atom> copy(av, av + ac);
    std::vector<t_dictionary *> held;
    for (t_atom &a : copy) {
        t_dictionary *d = atom_dictionary(&a);
        // Asked before the conversion, which gives nameless dictionaries a name: those already
        // named are the ones retained. If a nameless dictionary occurs twice, the first pass
        // registers it and the second retains it, so it is held once.
        bool named = d && dictobj_namefromptr(d);
        dictobj_atom_safety_flags(&a, 1);
        if (named) held.push_back(d);
    }
    int16_t n = outlet_count_of(ac);
    // Without a selector the first converted atom decides: a number starts a list, and a symbol
    // becomes the message name with the other atoms as arguments. A leading dictionary is a path
    // symbol by now, so its path is the message name. The caller gets here with at least two
    // atoms, so copy[0] exists.
    if (selector) {
        outlet_anything(x, selector, n, copy.data());
    } else if (copy[0].a_type == atomtype_long || copy[0].a_type == atomtype_float) {
        outlet_list(x, gensym("list"), n, copy.data());
    } else if (copy[0].a_type == atomtype_sym) {
        outlet_anything(x, copy[0].a_w.w_sym, static_cast<int16_t>(n - 1), copy.data() + 1);
    }
    for (t_dictionary *d : held) freeobject(&d->ob);
}

}  // namespace

void dictobj_outlet_atoms_prefix(t_outlet *x, t_symbol *selector, int32_t ac, t_atom *av) noexcept
{
    if (!x || ac < 0 || (ac > 0 && !av)) return;
    if (selector == syms().empty) selector = nullptr;
    try {
        // A lone dictionary goes out as "dictionary" and its name, not as a path symbol. Another
        // lone object goes out as its placeholder text, converted in a local copy so that the
        // caller's atom stays as it was.
        if (ac == 1 && av[0].a_type == atomtype_obj) {
            if (t_dictionary *d = atom_dictionary(av)) {
                send_one_dictionary(x, selector, d);
                return;
            }
            t_atom a = av[0];
            dictobj_atom_safety_flags(&a, 0);
            if (selector) {
                outlet_anything(x, selector, 1, &a);
            } else {
                outlet_anything(x, a.a_w.w_sym, 0, nullptr);
            }
            return;
        }
        bool objects = false;
        for (int32_t i = 0; i < ac; ++i) objects = objects || av[i].a_type == atomtype_obj;
        if (objects) {
            send_converted(x, selector, ac, av);
        } else if (selector) {
            outlet_anything(x, selector, outlet_count_of(ac), av);
        } else {
            outlet_atoms(x, outlet_count_of(ac), av);
        }
    } catch (...) {
        // Out of memory copying the atoms: nothing is sent.
    }
}

void dictobj_outlet_atoms(t_outlet *x, int32_t ac, t_atom *av) noexcept
{
    dictobj_outlet_atoms_prefix(x, nullptr, ac, av);
}

/* Copying atoms for a stored value */

t_zol_err dictobj_convertatoms(int32_t ac, const t_atom *source, void *, t_atom *target) noexcept
{
    // Where a source atom refers to a dictionary or a string, the copy is replaced by a clone that
    // target owns. The reference may be the object itself, a dict or dictwrap showing a
    // dictionary, or a registry path in a symbol or string.
    if (ac < 0 || (ac > 0 && (!source || !target))) return ZOL_ERR_INVALID_PTR;
    for (int32_t i = 0; i < ac; ++i) {
        const t_atom &a = source[i];
        target[i] = a;
        void *referred = nullptr;
        t_symbol *text = nullptr;
        if (a.a_type == atomtype_sym) {
            text = a.a_w.w_sym;
        } else if (a.a_type == atomtype_obj && is_class(a.a_w.w_obj, syms().string)) {
            text = gensym(string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj)));
        }
        if (text) {
            t_symbol *name_space = nullptr;
            t_symbol *name = nullptr;
            if (reg_object_parsepath(text, &name_space, &name) == ZOL_ERR_NONE &&
                name_space == syms().dictionary) {
                void *found = object_findregistered(name_space, name);
                if (found) referred = found;
            }
        }
        // Tried when no path led to a registered dictionary. Objects of other classes, atomarrays
        // among them, keep the pointer copied above, so source and target share them.
        if (!referred && a.a_type == atomtype_obj) {
            void *o = a.a_w.w_obj;
            if (t_dictionary *shown = dict_object_dictionary(o)) {
                referred = shown;
            } else if (is_dictionary(o) || is_class(o, syms().string)) {
                referred = o;
            }
        }
        if (referred) {
            void *clone = object_clone(referred);
            if (clone) atom_setobj(target + i, clone);
        }
    }
    return ZOL_ERR_NONE;
}

/* Key paths */

namespace {

// "a[12]" passes: the bracket is at 1 and both digits are checked. "a[]" fails because 1 + 2
// exceeds the last index, 2, and "[0]" fails because nothing precedes the bracket.
bool ends_with_index(const std::string &component)
{
    if (component.size() < 3 || component.back() != ']') return false;
    size_t open = component.rfind('[');
    if (open == std::string::npos || open == 0 || open + 2 > component.size() - 1) return false;
    for (size_t i = open + 1; i + 1 < component.size(); ++i) {
        if (component[i] < '0' || component[i] > '9') return false;
    }
    return true;
}

/* One step of the walk into the component's dictionary; null when there is none. */
t_dictionary *walk(t_object *x, t_dictionary *d, const std::string &component, bool create,
                   bool quiet, bool *failed)
{
    // The whole component is tried as a key first, so a dictionary stored directly under it wins
    // over the index reading and over create.
    t_symbol *key = gensym(component.c_str());
    t_object *value = nullptr;
    if (dictionary_getdictionary(d, key, &value) == ZOL_ERR_NONE && is_dictionary(value)) {
        return reinterpret_cast<t_dictionary *>(value);
    }
    if (ends_with_index(component)) {
        int32_t count = 0;
        t_atom *atoms = nullptr;
        t_dictionary *inner = nullptr;
        // The atoms are the dictionary's own: read, not freed.
        if (dictionary_get_ex(d, key, &count, &atoms, nullptr) == ZOL_ERR_NONE && count == 1) {
            inner = atom_dictionary(atoms);
        }
        // An index that leads to no single dictionary leaves the walk where it is: *failed stays
        // false, nothing is created, and the next component is looked up in d.
        return inner ? inner : d;
    }
    if (create) {
        t_dictionary *made = dictionary_new();
        // Once appended, made belongs to d and the returned pointer is borrowed; it is freed here
        // only if appending failed.
        if (made && dictionary_appenddictionary(d, key, &made->ob) == ZOL_ERR_NONE) return made;
        if (made) object_free(made);
        *failed = true;
        return nullptr;
    }
    if (!quiet) object_error(x, "no dictionary named %s, cannot access values", component.c_str());
    *failed = true;
    return nullptr;
}

}  // namespace

t_zol_err dictobj_key_parse(t_object *x, t_dictionary *d, const t_atom *key, int32_t create,
                            t_dictionary **target_dictionary, t_symbol **target_key,
                            int32_t *index) noexcept
{
    return dictobj_key_parse_quietly(x, d, key, create, quiet_caller(x), target_dictionary,
                                     target_key, index);
}

t_zol_err dictobj_key_parse_quietly(t_object *x, t_dictionary *d, const t_atom *key,
                                    int32_t create, bool quiet,
                                    t_dictionary **target_dictionary, t_symbol **target_key,
                                    int32_t *index) noexcept
{
    // Minus one stands for a key without an index, and is set before the tests so that failures
    // leave it too. The other two outputs are written on success alone.
    if (index) *index = -1;
    if (!key || !is_dictionary(d)) return ZOL_ERR_GENERIC;
    std::string text;
    try {
        if (key->a_type == atomtype_sym && key->a_w.w_sym) {
            text = key->a_w.w_sym->s_name;
        } else if (key->a_type == atomtype_long) {
            text = std::to_string(static_cast<long long>(key->a_w.w_long));
        } else if (key->a_type == atomtype_obj && is_class(key->a_w.w_obj, syms().string)) {
            text = string_getptr(reinterpret_cast<t_string *>(key->a_w.w_obj));
        } else {
            return ZOL_ERR_GENERIC;
        }
        if (text.find("::") != std::string::npos) {
            if (text.size() > max_path_text) text.resize(max_path_text);
            size_t start = 0;
            // "a::b::c[2]" walks "a" with start 0 and "b" with start 3; then 6 characters are
            // erased and "c[2]" remains as the key. When a later step fails, dictionaries already
            // created for earlier steps stay.
            for (size_t at = text.find("::"); at != std::string::npos;
                 at = text.find("::", start)) {
                bool failed = false;
                d = walk(x, d, text.substr(start, at - start), create != 0, quiet, &failed);
                if (failed) return ZOL_ERR_GENERIC;
                start = at + 2;
            }
            text.erase(0, start);
        }
        // "c[2]" gives index 2 and key "c". If no number can be read after the bracket, the index
        // stays -1 and the key is cut all the same. With a null index the brackets remain part of
        // the key.
        if (index && !text.empty() && text.back() == ']') {
            size_t open = text.find('[');
            if (open != std::string::npos) {
                int parsed = -1;
                if (std::sscanf(text.c_str() + open + 1, "%i", &parsed) == 1) *index = parsed;
                text.resize(open);
            }
        }
        if (target_dictionary) *target_dictionary = d;
        if (target_key) *target_key = gensym(text.c_str());
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

/* Type names and comparison */

t_symbol *dictobj_atomtotype(const t_atom *a) noexcept
{
    if (!a) return syms().empty;
    switch (a->a_type) {
    case atomtype_nothing: return gensym("null");
    case atomtype_long: return gensym("int");
    case atomtype_float: return gensym("float");
    case atomtype_sym: return gensym("symbol");
    // The class name serves as the type name, except that an atomarray is reported as "array".
    case atomtype_obj: {
        void *o = a->a_w.w_obj;
        if (!o || !liveobject_check(o)) return syms().empty;
        t_symbol *classname = object_classname(o);
        if (classname == syms().atomarray) return gensym("array");
        return classname ? classname : syms().empty;
    }
    default: return syms().empty;
    }
}

// The first dictionary is the pattern: its keys must exist in the second with an equal first atom
// of the same type, or with any value where the pattern holds "*". The pattern a : 1 b : * accepts
// a : 1 b : 7 c : 3, since extra keys are not looked at, and refuses a : 1.0 because the type
// differs.
int32_t dictobj_validate(t_dictionary *first, t_dictionary *second) noexcept
{
    if (!is_dictionary(first) || !is_dictionary(second)) return 0;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(first, &count, &keys) != ZOL_ERR_NONE) return 0;
    int32_t valid = 1;
    for (int32_t i = 0; i < count && valid; ++i) {
        int32_t want_count = 0, have_count = 0;
        t_atom *want = nullptr, *have = nullptr;
        dictionary_copyatoms(first, keys[i], &want_count, &want);
        if (dictionary_copyatoms(second, keys[i], &have_count, &have) != ZOL_ERR_NONE ||
            have_count < 1) {
            valid = 0;
        } else if (want_count > 0 &&
                   !(want[0].a_type == atomtype_sym && want[0].a_w.w_sym == syms().star)) {
            valid = want[0].a_type == have[0].a_type && atom_equal(want, have) ? 1 : 0;
        }
        sysmem_freeptr(want);
        sysmem_freeptr(have);
    }
    dictionary_freekeys(first, count, keys);
    return valid;
}
