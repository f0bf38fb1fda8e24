// SPDX-License-Identifier: GPL-3.0-or-later
/* Creation dictionaries and class prototypes. A class whose objects are built from a dictionary
   gets one made from its creation arguments: the dictionary passed as the first argument, a
   patcher's override of the class's prototype, or a copy of the prototype itself, then filled
   from the remaining arguments. The prototype holds every attribute default of the class; it is
   filled once, when the class is registered, and only read afterwards. Prototype values join a
   creation dictionary only under keys it lacks, so values given at creation win; while a
   document saved before the modern look is restored, attributes that keep an older default
   ("legacydefault") take that one instead. A class may read its prototype itself where a box
   dictionary of a document being restored lacks a key: nothing is copied into that dictionary,
   which the restore owns, unless its constructor finds the values would differ. Main thread. */
#include "kernel/object/objects/object_dictionary_internal.h"

#include <cstdint>
#include <vector>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/files/hooks/prefs_hooks.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

struct ObjdictNames {
    t_symbol *prototype = gensym("prototype");
    t_symbol *default_ = gensym("default");
    t_symbol *stdargs = gensym("stdargs");
    t_symbol *patcher = gensym("#P");
    t_symbol *dictionary = gensym("dictionary");
    t_symbol *getoverriddenprototype = gensym("getoverriddenprototype");
    t_symbol *defaultname = gensym("defaultname");
    t_symbol *legacydefault = gensym("legacydefault");
    t_symbol *getname = gensym("getname");
    t_symbol *attr_offset_array = gensym("attr_offset_array");
    t_symbol *atomarray = gensym("atomarray");
    t_symbol *restoring = gensym("#PD");
};

const ObjdictNames &objdict_names()
{
    static const ObjdictNames all;
    return all;
}

// The patcher's "getoverriddenprototype" answer. Every object built from a dictionary asks:
// the method is kept per patcher class, unless the class keeps methods per object or passes
// messages on to a decorator's object.
void *ask_overridden(t_object *patcher, t_class *c)
{
    t_symbol *selector = objdict_names().getoverriddenprototype;
    t_class *pc = object_class(patcher);
    if (!pc || (pc->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS) || class_decorator(pc))
        return object_method(patcher, selector, c);
    method m = object_getmethod_kept(patcher, selector);
    if (!m || m == reinterpret_cast<method>(method_false))
        return object_method(patcher, selector, c);
    void *const words[OBJECT_CALL_WORDS] = {patcher, c};
    return object_call_words(m, words);
}

// The dictionary a patcher keeps in place of the class's prototype, or null. Only a live
// dictionary is taken: the answer comes from code outside the kernel.
t_dictionary *overridden_prototype(t_object *patcher, t_class *c)
{
    if (!patcher || !liveobject_check(patcher)) return nullptr;
    void *answer = ask_overridden(patcher, c);
    if (!answer || !liveobject_check(answer)) return nullptr;
    if (!object_classname_compare(answer, objdict_names().dictionary)) return nullptr;
    return static_cast<t_dictionary *>(answer);
}

// The value of one attribute-attribute as a prototype entry: a lone atom as it is, several (or
// any value of an array attribute-attribute) as a list; object values are cloned, since the
// prototype outlives whatever the attribute held.
void store_default(t_dictionary *prototype, t_symbol *name, t_object *source, int32_t ac,
                   t_atom *av)
{
    const bool array = object_classname(source) == objdict_names().attr_offset_array;
    if (ac == 1 && !array) {
        int32_t flags = atom_gettype(av) == atomtype_obj ? ZOL_DICTIONARY_FLAG_CLONE : 0;
        dictionary_appendatom_flags(prototype, name, av, flags);
        return;
    }
    t_atomarray *list = atomarray_new(ac, av);
    bool objects = false;
    for (int32_t i = 0; i < ac; ++i) objects = objects || atom_gettype(av + i) == atomtype_obj;
    if (list && objects) {
        t_atomarray *cloned = atomarray_clone(list);
        object_free(list);
        list = cloned;
        if (list) atomarray_flags(list, ZOL_ATOMARRAY_OWNS_OBJECTS);
    }
    if (list) dictionary_appendatomarray(prototype, name, reinterpret_cast<t_object *>(list));
}

// Whether a document being restored asks for the classes' older defaults: one saved before
// the modern look carries no "modernui" (or a 0) in its "appversion".
bool legacy_of(t_object *restoring)
{
    if (!restoring || !liveobject_check(restoring) ||
        !object_classname_compare(restoring, objdict_names().dictionary))
        return false;
    return jpatcher_dictionary_modernui(reinterpret_cast<t_dictionary *>(restoring)) == 0;
}

// The restore under way and its answer, read once for all its boxes. Main thread.
struct NotedRestore {
    t_dictionary *d = nullptr;
    bool legacy = false;
};
NotedRestore noted;

// Bumped whenever a default enters a prototype: a prototype freed and made again at the same
// address is filled through here, so kept entries never outlive what they were read from.
uint64_t defaults_entered = 0;

bool legacy_requested()
{
    t_object *restoring = objdict_names().restoring->s_thing;
    if (restoring && restoring == reinterpret_cast<t_object *>(noted.d)) return noted.legacy;
    return legacy_of(restoring);
}

const char *class_text(t_object *x)
{
    return x && liveobject_check(x) ? object_classname(x)->s_name : "<NULL>";
}

using Stdargs = void *(*)(t_dictionary *, t_symbol *, t_atom_long, t_atom *);

// Box arguments into the dictionary: the ordinary ones through the class's "stdargs" (which
// knows what they mean), the attribute arguments by name.
void add_arguments(t_dictionary *d, t_class *c, int32_t ac, t_atom *av, int32_t flags)
{
    const int16_t count16 = static_cast<int16_t>(ac > INT16_MAX ? INT16_MAX : ac);
    t_messlist *stdargs = class_findmess(c, objdict_names().stdargs);
    if (stdargs && stdargs->m_fun) {
        bool all = (c->c_flags & ZOL_CLASS_FLAG_STDARGS_ALL) || (flags & 1);
        int32_t count = all ? ac : attr_args_offset(count16, av);
        as_function<Stdargs>(stdargs->m_fun)(d, c->c_sym, count, av);
    }
    attr_args_dictionary(d, count16, av);
}

}  // namespace

void class_prototype_attrdefault(t_object *attribute, t_class *c) noexcept
{
    if (!attribute || !c) return;
    const ObjdictNames &k = objdict_names();
    t_symbol *key = object_attr_get(attribute, k.default_)       ? k.default_
                    : object_attr_get(attribute, k.defaultname) ? k.defaultname
                                                                 : nullptr;
    if (!key) return;
    ++defaults_entered;
    t_dictionary *prototype = dictionary_prototypefromclass(c);
    auto *name = static_cast<t_symbol *>(object_method(attribute, k.getname));
    if (!prototype || !name) return;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(attribute, key, &ac, &av) == ZOL_ERR_NONE && ac > 0)
        store_default(prototype, name, object_attr_get(attribute, key), ac, av);
    sysmem_freeptr(av);
    // The user's object defaults may override it: they learn of it here.
    if (key == k.defaultname && prefs_hooks.defaults_addclassattr)
        prefs_hooks.defaults_addclassattr(c->c_sym, attribute);
}

t_zol_err class_buildprototype(t_class *c) noexcept
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    if (!c->c_attributes) return ZOL_ERR_NONE;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(c->c_attributes, &count, &keys) != ZOL_ERR_NONE) return ZOL_ERR_NONE;
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *attribute = nullptr;
        hashtab_lookup(c->c_attributes, keys[i], &attribute);
        class_prototype_attrdefault(attribute, c);
    }
    sysmem_freeptr(keys);
    return ZOL_ERR_NONE;
}

t_dictionary *class_cloneprototype(t_class *c) noexcept
{
    if (!c) return nullptr;
    auto *prototype = static_cast<t_dictionary *>(class_extra_lookup(c, objdict_names().prototype));
    t_dictionary *copy = prototype ? dictionary_clone(prototype) : dictionary_new();
    if (copy) dictionary_readonly(copy, 1);  // the caller's alone until it hands it on
    return copy;
}

namespace {

// The keys read before the walk stand for the destination: the walk adds only the prototype's
// keys, each once, so none it adds is asked about again.
bool has_key(const t_prototype_copy *job, t_symbol *key)
{
    if (job->present_count < 0) return dictionary_hasentry(job->destination, key) != 0;
    for (int32_t i = 0; i < job->present_count; ++i) {
        if (job->present[i] == key) return true;
    }
    return false;
}

// legacy: 1 or 0 when known, -1 to ask once some key is missing.
void copy_defaults(t_dictionary *d, t_class *c, t_dictionary *prototype, t_object *global,
                   int32_t legacy)
{
    t_prototype_copy job{d, c, global, legacy, nullptr, -1};
    // One read of the destination's keys instead of one look-up per prototype entry.
    if (dictionary_getkeys_ordered(d, &job.present_count, &job.present) != ZOL_ERR_NONE ||
        (job.present_count > 0 && !job.present)) {
        job.present = nullptr;
        job.present_count = -1;
    }
    dictionary_funall(prototype, as_method(dictionary_copyunique_defaults_cb), &job);
    if (job.present) dictionary_freekeys(d, job.present_count, job.present);
}

// Whether no older default can apply: nothing is restored, or a document with the modern mark.
// A restore binding anything but a dictionary counts as older: the box classes read it so.
bool modern_only()
{
    t_object *restoring = objdict_names().restoring->s_thing;
    if (!restoring) return true;
    if (restoring == reinterpret_cast<t_object *>(noted.d)) return !noted.legacy;
    return liveobject_check(restoring) &&
           object_classname_compare(restoring, objdict_names().dictionary) && !legacy_of(restoring);
}

// The dictionary last handed to a class that reads its defaults itself, until its constructor
// takes it. Per thread: any thread may make objects from dictionaries, and each call forgets
// what the one before it on that thread handed out.
struct Handed {
    t_dictionary *d;
    t_class *c;
};
__attribute__((tls_model("initial-exec"))) thread_local constinit Handed handed = {
    nullptr, nullptr};

// The entries of the prototype last handed out for reading. Main thread.
struct KeptEntries {
    t_dictionary *prototype = nullptr;  // handed out by object_dictionary_takedefaults
    t_dictionary *read = nullptr;       // the prototype the entries were read from
    uint64_t entered = 0;
    int32_t count = -1;
    std::vector<t_symbol *> keys;
    std::vector<t_atom> values;
    t_prototype_entries view{};
};
KeptEntries kept;

void *keep_entry(t_dictionary_entry *entry, void *) noexcept
{
    t_atom value;
    object_dictionary_readentry(entry, &value);
    try {
        kept.keys.push_back(dictionary_entry_getkey(entry));
        kept.values.push_back(value);
    } catch (...) {
        kept.count = -2;  // short of memory: not kept
    }
    return nullptr;
}

}  // namespace

void *dictionary_copyunique_defaults_cb(t_dictionary_entry *entry, void *context) noexcept
{
    auto *job = static_cast<t_prototype_copy *>(context);
    t_symbol *key = entry ? dictionary_entry_getkey(entry) : nullptr;
    if (!job || !key || has_key(job, key)) return nullptr;
    // Asked once per walk, and only when some key is missing: a dictionary restored again
    // already holds every default.
    if (job->legacy < 0) job->legacy = legacy_requested() ? 1 : 0;
    t_atom value;
    dictionary_entry_getvalue(entry, &value);
    int32_t flags = entry_flags(entry);
    t_atomarray *legacy = nullptr;
    t_object *attribute = job->legacy ? class_attr_get(job->c, key) : nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (attribute && object_attr_get(attribute, objdict_names().legacydefault) &&
        object_attr_getvalueof(attribute, objdict_names().legacydefault, &ac, &av) ==
            ZOL_ERR_NONE &&
        ac > 0) {
        flags = 0;
        if (ac == 1) {
            value = av[0];
        } else {
            legacy = atomarray_new(ac, av);
            atom_setobj(&value, legacy);
        }
    }
    sysmem_freeptr(av);
    // A reference (the "#P" of an overridden prototype) stays one: cloning it would copy the
    // patcher itself.
    if (atom_gettype(&value) == atomtype_obj &&
        !(flags & (ZOL_DICTIONARY_FLAG_REF | ZOL_DICTIONARY_FLAG_DATA))) {
        auto *source = static_cast<t_object *>(atom_getobj(&value));
        void *clone = nullptr;
        if (source && liveobject_check(source)) {
            // Most defaults that are objects are lists: copied without the message.
            clone = object_classname(source) == objdict_names().atomarray
                        ? atomarray_clone(reinterpret_cast<t_atomarray *>(source))
                        : object_clone(source);
        }
        if (!clone)
            cpost("dictionary_copyunique_defaults_cb: non-clonable entity for key %s; class is "
                  "%s\n",
                  key->s_name, class_text(source));
        atom_setobj(&value, clone);
        flags = 0;
    }
    dictionary_appendatom_flags(job->destination, key, &value,
                                flags & (ZOL_DICTIONARY_FLAG_REF | ZOL_DICTIONARY_FLAG_DATA));
    if (legacy) object_free(legacy);
    return nullptr;
}

t_dictionary *object_dictionary_noterestore(t_dictionary *d) noexcept
{
    t_dictionary *was = noted.d;
    noted.d = d;
    noted.legacy = d && legacy_of(reinterpret_cast<t_object *>(d));
    return was;
}

int32_t object_dictionary_notedlegacy(t_dictionary *d, int32_t *legacy) noexcept
{
    if (!d || d != noted.d) return 0;
    if (legacy) *legacy = noted.legacy ? 1 : 0;
    return 1;
}

t_zol_err object_dictionary_addprototypedefaults(t_dictionary *d, t_class *c) noexcept
{
    if (!d || !c) return ZOL_ERR_INVALID_PTR;
    t_object *patcher = objdict_names().patcher->s_thing;
    t_dictionary *prototype = nullptr;
    if (patcher && liveobject_check(patcher)) prototype = overridden_prototype(patcher, c);
    t_object *global = prefs_hooks.defaults_store ? prefs_hooks.defaults_store() : nullptr;
    if (!prototype)
        prototype = static_cast<t_dictionary *>(class_extra_lookup(c, objdict_names().prototype));
    if (prototype) copy_defaults(d, c, prototype, global, -1);
    return ZOL_ERR_NONE;
}

t_dictionary *object_dictionary_takedefaults(t_dictionary *d) noexcept
{
    if (!d || handed.d != d) return nullptr;
    t_class *c = handed.c;
    handed = Handed{nullptr, nullptr};
    t_object *patcher = objdict_names().patcher->s_thing;
    const bool own = !patcher || !liveobject_check(patcher) || !overridden_prototype(patcher, c);
    if (own && modern_only()) {
        auto *prototype =
            static_cast<t_dictionary *>(class_extra_lookup(c, objdict_names().prototype));
        kept.prototype = prototype;
        return prototype;
    }
    object_dictionary_addprototypedefaults(d, c);
    return nullptr;
}

void object_dictionary_readentry(t_dictionary_entry *entry, t_atom *value) noexcept
{
    dictionary_entry_getvalue(entry, value);
    if (atom_gettype(value) != atomtype_obj) return;
    int32_t ac = 0;
    t_atom *av = nullptr;
    dictionary_entry_getvalues(entry, &ac, &av);
    dictionary_entry_getvalue(entry, value);
}

const t_prototype_entries *object_dictionary_defaultentries(t_dictionary *defaults) noexcept
{
    if (!defaults || defaults != kept.prototype) return nullptr;
    const int32_t count = dictionary_getentrycount(defaults);
    if (kept.read != defaults || kept.entered != defaults_entered || kept.count != count) {
        kept.keys.clear();
        kept.values.clear();
        kept.count = 0;
        dictionary_funall(defaults, as_method(keep_entry), nullptr);
        if (kept.count == -2 || static_cast<int32_t>(kept.keys.size()) != count) {
            kept.read = nullptr;
            kept.count = -1;
            return nullptr;
        }
        kept.read = defaults;
        kept.entered = defaults_entered;
        kept.count = count;
        kept.view = {count, kept.keys.data(), kept.values.data()};
    }
    return &kept.view;
}

void object_dictionary_filldefaults(t_dictionary *d, t_dictionary *defaults) noexcept
{
    // Handed out only where no older default applies, so no class is asked for one.
    if (d && defaults) copy_defaults(d, nullptr, defaults, nullptr, 0);
}

t_dictionary *object_dictionaryarg(int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0 || !av || !atomisdictionary(av)) return nullptr;
    return static_cast<t_dictionary *>(atom_getobj(av));
}

t_dictionary *object_dictionary_fromnewargs(t_object *patcher, t_class *c, int32_t ac,
                                            t_atom *av, int32_t flags, int32_t *owned) noexcept
{
    if (owned) *owned = 0;
    if (!c) return nullptr;
    if (!av) ac = 0;
    t_dictionary *d = object_dictionaryarg(ac, av);
    bool made = !d;
    handed = Handed{nullptr, nullptr};
    if (d) {
        ++av;
        --ac;
        // Arguments after the dictionary are added after the defaults: those are copied. Only
        // the box dictionaries of a document being restored are left without them: the restore
        // owns those, while any other dictionary's caller may read the defaults in it afterwards.
        if ((c->c_flags & ZOL_CLASS_FLAG_READSDEFAULTS) && ac == 0 &&
            objdict_names().restoring->s_thing)
            handed = Handed{d, c};
        else object_dictionary_addprototypedefaults(d, c);
    } else if (patcher && liveobject_check(patcher)) {
        if (t_dictionary *over = overridden_prototype(patcher, c)) {
            d = static_cast<t_dictionary *>(object_clone(over));
        } else if ((d = class_cloneprototype(c))) {
            dictionary_appendobject_flags(d, objdict_names().patcher, patcher,
                                          ZOL_DICTIONARY_FLAG_REF);
        }
    } else {
        d = class_cloneprototype(c);
    }
    if (!d) return nullptr;
    if (ac > 0) add_arguments(d, c, ac, av, flags);
    if (made && owned) *owned = 1;
    return d;
}
