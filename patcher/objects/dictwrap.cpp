// SPDX-License-Identifier: GPL-3.0-or-later
/* "dictwrap": the dict box for code that calls methods with a result (the scripting layer).
   Every method takes an atom list and answers in a result atom instead of an outlet; the ones
   that change the dictionary run the dict box's own messages. What a method hands back as a
   new object (a dictwrap holding a copy, an atom array) belongs to the caller; the "stringify"
   string stays the dictwrap's. A method that needs the dictionary gives -1 without one. */
#include <vector>

#include "kernel/data/dictionaries/dictobj_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/dict_box_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictobj.h"
#include "zol_json.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

using wrapped_message = void (*)(t_dict *, t_symbol *, int32_t, t_atom *);
using wrapped_symbol = void (*)(t_dict *, t_symbol *);

// Takes the key or name from the first argument. A symbol or string gives its text, and an integer
// goes through dict_keysymbol, so 5 and "5" reach the same key. An empty list or another kind of
// atom gives null, and each caller settles what that means: wrap_get fails, wrap_getsize answers
// 0, run_symbol hands it on.
t_symbol *first_symbol(int32_t ac, t_atom *av)
{
    if (ac < 1) return nullptr;
    const char *text = dict_atomtext(av);
    if (text) return gensym(text);
    return av->a_type == atomtype_long ? dict_keysymbol(av) : nullptr;
}

// The pointer may come from an atom whose object has since been freed, so liveobject_check has to
// come before the class name is read. Comparing symbols by pointer works because gensym gives one
// symbol per text.
bool is_dictionary(void *x)
{
    return x && liveobject_check(x) && object_classname(x) == gensym("dictionary");
}

/* One atom as returned: a dictionary becomes a new dictwrap holding a copy of it. */
t_zol_err return_atom(const t_atom &a, t_atom *rv)
{
    // Everything but a live dictionary goes back as the same atom; an object in it is still the
    // one the dictionary refers to.
    if (a.a_type != atomtype_obj || !is_dictionary(a.a_w.w_obj)) {
        *rv = a;
        return ZOL_ERR_NONE;
    }
    // The new dictwrap comes with its own dictionary, which the clone below fills, so changing the
    // result leaves the source entry alone.
    auto *wrap = static_cast<t_dict *>(object_new_typed(gensym("nobox"), gensym("dictwrap"), 0,
                                                        nullptr));
    if (!wrap) return ZOL_ERR_GENERIC;
    dictionary_clone_to_existing(reinterpret_cast<t_dictionary *>(a.a_w.w_obj),
                                 wrap->dictionary);
    atom_setobj(rv, wrap);
    return ZOL_ERR_NONE;
}

// Only reads the names; the array stays with the caller, which frees it whatever is returned here.
t_zol_err return_symbols(t_symbol **names, t_atom_long count, t_atom *rv)
{
    // The callers are noexcept, so an allocation failure in the vector has to become an error code
    // here or it would end the program.
    try {
        std::vector<t_atom> atoms(static_cast<size_t>(count));
        for (t_atom_long i = 0; i < count; ++i) atom_setsym(&atoms[static_cast<size_t>(i)],
                                                            names[i]);
        t_atomarray *array = atomarray_new(count, atoms.data());
        if (!array) return ZOL_ERR_OUT_OF_MEMORY;
        atom_setobj(rv, array);
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

/* The dict messages that change the dictionary, run as they are. */
template <wrapped_message message>
t_zol_err run_message(t_dict *x, t_symbol *s, int32_t ac, t_atom *av, t_atom *) noexcept
{
    if (!x->dictionary) return ZOL_ERR_GENERIC;
    // The message returns nothing, so the code below says only that it was run with a dictionary
    // present. What it refused or could not do does not show in the result.
    message(x, s, ac, av);
    return ZOL_ERR_NONE;
}

// As run_message, for messages that take one name. Making the message a template argument gives
// each one a plain function of its own that can be registered as a method.
template <wrapped_symbol message>
t_zol_err run_symbol(t_dict *x, t_symbol *, int32_t ac, t_atom *av, t_atom *) noexcept
{
    if (!x->dictionary) return ZOL_ERR_GENERIC;
    message(x, first_symbol(ac, av));
    return ZOL_ERR_NONE;
}

t_zol_err wrap_clear(t_dict *x, t_symbol *, int32_t, t_atom *, t_atom *) noexcept
{
    if (!x->dictionary) return ZOL_ERR_GENERIC;
    dict_clear(x);
    return ZOL_ERR_NONE;
}

t_zol_err wrap_readany(t_dict *x, t_symbol *, int32_t ac, t_atom *av, t_atom *) noexcept
{
    if (!x->dictionary) return ZOL_ERR_GENERIC;
    // The selector "readany" turns the extension rule off, so the name is looked up exactly as
    // given. Its ending picks the parser: "a.yml" is read as YAML, "a.txt" as JSON. From another
    // thread the read is deferred, and this returns before the contents change.
    dict_read(x, gensym("readany"), ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err wrap_write(t_dict *x, t_symbol *, int32_t ac, t_atom *av, t_atom *) noexcept
{
    if (!x->dictionary) return ZOL_ERR_GENERIC;
    // Without a usable name dict_write gets null and the save dialog opens. Otherwise the ending
    // picks the format: "a.yaml" is written as YAML, while "a" becomes "a.json".
    dict_write(x, first_symbol(ac, av));
    return ZOL_ERR_NONE;
}

t_zol_err wrap_writeagain(t_dict *x, t_symbol *, int32_t, t_atom *, t_atom *) noexcept
{
    if (!x->dictionary) return ZOL_ERR_GENERIC;
    dict_writeagain(x);
    return ZOL_ERR_NONE;
}

t_zol_err wrap_get(t_dict *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    t_symbol *key = first_symbol(ac, av);
    if (!x->dictionary || !key || !rv) return ZOL_ERR_GENERIC;
    // An index still at -1 after the lookup means the path names the whole value, not one element.
    // For the value 10 20 30, index 1 answers 20, index 3 fails, and -1 gives an atom array of all
    // three.
    int32_t index = -1, count = 0;
    t_atom *atoms = nullptr;
    if (!dict_valueat(x, key, &index, &count, &atoms) || count < 1) return ZOL_ERR_GENERIC;
    if (index >= count) return ZOL_ERR_GENERIC;
    if (index >= 0) return return_atom(atoms[index], rv);
    // A value of one atom is returned bare, so callers get an atom array only for two or more.
    if (count == 1) return return_atom(atoms[0], rv);
    t_atomarray *array = atomarray_new(count, atoms);
    if (!array) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setobj(rv, array);
    return ZOL_ERR_NONE;
}

t_zol_err wrap_getkeys(t_dict *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (!x->dictionary || !rv) return ZOL_ERR_GENERIC;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(x->dictionary, &count, &keys) != ZOL_ERR_NONE) {
        return ZOL_ERR_GENERIC;
    }
    // A nonzero first argument asks for sorted keys; otherwise they keep the order the dictionary
    // gave. The sort works in place, so it must come before the keys are turned into atoms.
    if (ac > 0 && atom_getlong(av) && count > 0) symbolarray_sort(count, keys);
    t_zol_err result = return_symbols(keys, count, rv);
    // The result is held in a variable so that the keys are freed on failure too.
    dictionary_freekeys(x->dictionary, count, keys);
    return result;
}

t_zol_err wrap_getnames(t_dict *, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (!rv) return ZOL_ERR_GENERIC;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    // The names come from the registry, so this works without a dictionary. A nonzero first
    // argument also lists the names made by symbol_unique.
    if (dict_registerednames(ac > 0 && atom_getlong(av), &count, &names) != ZOL_ERR_NONE) {
        return ZOL_ERR_GENERIC;
    }
    t_zol_err result = return_symbols(names, count, rv);
    sysmem_freeptr(names);
    return result;
}

t_zol_err wrap_contains(t_dict *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (!x->dictionary || !rv || ac < 1) return ZOL_ERR_GENERIC;
    t_dictionary *target = nullptr;
    t_symbol *last = nullptr;
    // The parse finds the dictionary that holds the last key of the path. target and last are used
    // only when it succeeds, and a path that leads nowhere answers 0, not an error.
    bool found = dictobj_key_parse_quietly(&x->ob, x->dictionary, av, 0, true, &target,
                                           &last, nullptr) == ZOL_ERR_NONE &&
                 dictionary_hasentry(target, last);
    atom_setlong(rv, found ? 1 : 0);
    return ZOL_ERR_NONE;
}

t_zol_err wrap_getsize(t_dict *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    t_symbol *key = first_symbol(ac, av);
    if (!x->dictionary || !rv) return ZOL_ERR_GENERIC;
    int32_t index = -1, count = 0;
    t_atom *atoms = nullptr;
    // Set first, so a missing key or unresolved path answers 0 with no error, where wrap_get would
    // fail.
    atom_setlong(rv, 0);
    if (!key || !dict_valueat(x, key, &index, &count, &atoms)) return ZOL_ERR_NONE;
    t_atom_long size = count;
    if (index >= 0) {
        // One element has a size only if it is a dictionary: its entry count. For 10 20 30 the
        // whole value gives 3 and index 1 gives 0. The range test must stay ahead of the read of
        // atoms + index.
        size = index < count && is_dictionary(atom_getobj(atoms + index))
                   ? dictionary_getentrycount(static_cast<t_dictionary *>(
                         atom_getobj(atoms + index)))
                   : 0;
    }
    atom_setlong(rv, size);
    return ZOL_ERR_NONE;
}

t_zol_err wrap_gettype(t_dict *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    t_symbol *key = first_symbol(ac, av);
    if (!x->dictionary || !rv) return ZOL_ERR_GENERIC;
    int32_t index = -1, count = 0;
    t_atom *atoms = nullptr;
    // No type is the integer 0, while a found type is a symbol, so callers can tell them apart by
    // the atom's type.
    atom_setlong(rv, 0);
    if (!key || !dict_valueat(x, key, &index, &count, &atoms) || count < 1) {
        return ZOL_ERR_NONE;
    }
    if (index >= count) return ZOL_ERR_NONE;
    if (index >= 0) {
        atom_setsym(rv, dictobj_atomtotype(atoms + index));
    } else {
        // Several atoms together are "array"; a single atom reports its own type.
        atom_setsym(rv, count == 1 ? dictobj_atomtotype(atoms) : gensym("array"));
    }
    return ZOL_ERR_NONE;
}

/* The JSON text into the dictwrap's own string, which it holds from the start: a string made
   here would look like the caller's to one that frees what a call made (the remote server). */
t_zol_err wrap_stringify(t_dict *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    auto *string = reinterpret_cast<t_string *>(x->text);
    if (!x->dictionary || !string || !rv) return ZOL_ERR_GENERIC;
    t_jsonwriter *writer = jsonwriter_new();
    if (!writer) return ZOL_ERR_GENERIC;
    t_handle text = nullptr;
    object_method(writer, gensym("writedictionary"), x->dictionary);
    object_method(writer, gensym("getoutput"), &text);
    t_zol_err result = ZOL_ERR_GENERIC;
    if (text && *text) {
        // Every call refills the same string object, so a caller must take the text before the
        // next "stringify" on this dictwrap.
        object_method(string, gensym("replace"), *text);
        atom_setobj(rv, x->text);
        result = ZOL_ERR_NONE;
    }
    object_free(writer);
    return result;
}

// The methods all share one signature: selector, atom list and result atom. The general method
// type hides it from the compiler, so a function with other parameters would be accepted here and
// fail when called.
void dictwrap_add(t_class *c, method m, const char *name)
{
    class_addmethod(c, m, name, ZOL_ARG_GIMMEBACK, 0);
}

}  // namespace

void dictwrap_addmethods(t_class *c) noexcept
{
    dictwrap_add(c, as_method(wrap_clear), "clear");
    dictwrap_add(c, as_method(run_symbol<dict_remove>), "remove");
    dictwrap_add(c, as_method(run_symbol<dict_clone>), "clone");
    dictwrap_add(c, as_method(wrap_get), "get");
    // The methods that take their atoms as values carry "atomex", so callers pass them as such.
    t_atom one;
    atom_setlong(&one, 1);
    t_object *atomex = attribute_new_atoms("atomex", gensym("long"), 0, 1, &one);
    // The attribute sticks to each method added from here until the clear below. A method's place
    // in this list therefore decides whether it carries "atomex".
    if (atomex) class_sticky(c, gensym("sticky_method"), gensym("atomex"), atomex);
    dictwrap_add(c, as_method(run_message<dict_set>), "set");
    dictwrap_add(c, as_method(run_message<dict_replace>), "replace");
    dictwrap_add(c, as_method(run_message<dict_append>), "append");
    dictwrap_add(c, as_method(run_message<dict_parse>), "parse");
    dictwrap_add(c, as_method(run_message<dict_setparse>), "setparse");
    // Ends the marking; "getkeys" and those after it are added without the attribute.
    class_sticky_clear(c, gensym("sticky_method"), gensym("atomex"));
    dictwrap_add(c, as_method(wrap_getkeys), "getkeys");
    dictwrap_add(c, as_method(wrap_contains), "contains");
    dictwrap_add(c, as_method(wrap_getnames), "getnames");
    dictwrap_add(c, as_method(wrap_getsize), "getsize");
    dictwrap_add(c, as_method(wrap_gettype), "gettype");
    dictwrap_add(c, as_method(wrap_stringify), "stringify");
    // The three reading names share one function, which ignores the selector it was called by; the
    // file's name alone decides between JSON and YAML.
    dictwrap_add(c, as_method(wrap_readany), "import_json");
    dictwrap_add(c, as_method(wrap_readany), "import_yaml");
    dictwrap_add(c, as_method(wrap_readany), "readany");
    dictwrap_add(c, as_method(wrap_write), "export_json");
    dictwrap_add(c, as_method(wrap_write), "export_yaml");
    dictwrap_add(c, as_method(wrap_writeagain), "writeagain");
    dictwrap_add(c, as_method(run_symbol<dict_pull_from_coll>), "pull_from_coll");
    dictwrap_add(c, as_method(run_symbol<dict_push_to_coll>), "push_to_coll");
}
