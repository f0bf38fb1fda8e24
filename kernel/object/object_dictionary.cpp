// SPDX-License-Identifier: GPL-3.0-or-later
/* Creation dictionaries and class prototypes. A class whose objects are built from a dictionary
   gets one made from its creation arguments: the dictionary passed as the first argument, a
   patcher's override of the class's prototype, or a copy of the prototype itself, then filled
   from the remaining arguments. The prototype holds every attribute default of the class; it is
   filled once, when the class is registered, and only read afterwards. */
#include "kernel/object/object_dictionary_internal.h"

#include <cstdint>

#include "kernel/object/class_internal.h"
#include "kernel/object/liveobject.h"
#include "kernel/object/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {

struct Names {
    t_symbol *prototype = gensym("prototype");
    t_symbol *default_ = gensym("default");
    t_symbol *stdargs = gensym("stdargs");
    t_symbol *patcher = gensym("#P");
    t_symbol *dictionary = gensym("dictionary");
    t_symbol *getoverriddenprototype = gensym("getoverriddenprototype");
};

const Names &names()
{
    static const Names all;
    return all;
}

// The dictionary a patcher keeps in place of the class's prototype, or null. Only a live
// dictionary is taken: the answer comes from code outside the kernel.
t_dictionary *overridden_prototype(t_object *patcher, t_class *c)
{
    if (!patcher || !liveobject_check(patcher)) return nullptr;
    void *answer = object_method(patcher, names().getoverriddenprototype, c);
    if (!answer || !liveobject_check(answer)) return nullptr;
    if (!object_classname_compare(answer, names().dictionary)) return nullptr;
    return static_cast<t_dictionary *>(answer);
}

// One attribute's "default", when it has one, under the attribute's name.
void record_default(t_dictionary *&prototype, t_class *c, t_symbol *name, t_object *attribute)
{
    if (!object_attr_get(attribute, names().default_)) return;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(attribute, names().default_, &ac, &av) == ZOL_ERR_NONE && ac > 0) {
        if (!prototype) prototype = dictionary_prototypefromclass(c);
        if (prototype && ac == 1) dictionary_appendatom(prototype, name, av);
        if (prototype && ac > 1) dictionary_appendatoms(prototype, name, ac, av);
    }
    sysmem_freeptr(av);
}

using Stdargs = void *(*)(t_dictionary *, t_symbol *, t_atom_long, t_atom *);

// Box arguments into the dictionary: the ordinary ones through the class's "stdargs" (which
// knows what they mean), the attribute arguments by name.
void add_arguments(t_dictionary *d, t_class *c, int32_t ac, t_atom *av, int32_t flags)
{
    const int16_t count16 = static_cast<int16_t>(ac > INT16_MAX ? INT16_MAX : ac);
    t_messlist *stdargs = class_findmess(c, names().stdargs);
    if (stdargs && stdargs->m_fun) {
        bool all = (c->c_flags & ZOL_CLASS_FLAG_STDARGS_ALL) || (flags & 1);
        int32_t count = all ? ac : attr_args_offset(count16, av);
        as_function<Stdargs>(stdargs->m_fun)(d, c->c_sym, count, av);
    }
    attr_args_dictionary(d, count16, av);
}

}  // namespace

void class_prototype_recorddefaults(t_class *c) noexcept
{
    if (!c || !c->c_attributes) return;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(c->c_attributes, &count, &keys) != ZOL_ERR_NONE) return;
    t_dictionary *prototype = nullptr;
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *attribute = nullptr;
        hashtab_lookup(c->c_attributes, keys[i], &attribute);
        if (attribute) record_default(prototype, c, keys[i], attribute);
    }
    sysmem_freeptr(keys);
}

t_dictionary *class_cloneprototype(t_class *c) noexcept
{
    if (!c) return nullptr;
    auto *prototype = static_cast<t_dictionary *>(class_extra_lookup(c, names().prototype));
    return prototype ? dictionary_clone(prototype) : dictionary_new();
}

t_zol_err object_dictionary_addprototypedefaults(t_dictionary *d, t_class *c) noexcept
{
    if (!d || !c) return ZOL_ERR_INVALID_PTR;
    t_dictionary *prototype = overridden_prototype(names().patcher->s_thing, c);
    if (!prototype)
        prototype = static_cast<t_dictionary *>(class_extra_lookup(c, names().prototype));
    if (prototype) dictionary_copyunique(d, prototype);
    return ZOL_ERR_NONE;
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
    if (d) {
        object_dictionary_addprototypedefaults(d, c);
        ++av;
        --ac;
    } else if (patcher && liveobject_check(patcher)) {
        if (t_dictionary *over = overridden_prototype(patcher, c)) {
            d = static_cast<t_dictionary *>(object_clone(over));
        } else if ((d = class_cloneprototype(c))) {
            dictionary_appendobject_flags(d, names().patcher, patcher, ZOL_DICTIONARY_FLAG_REF);
        }
    } else {
        d = class_cloneprototype(c);
    }
    if (!d) return nullptr;
    if (ac > 0) add_arguments(d, c, ac, av, flags);
    if (made && owned) *owned = 1;
    return d;
}
