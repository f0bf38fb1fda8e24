// SPDX-License-Identifier: GPL-3.0-or-later
/* The class factory: how a patcher whose class namespace is not "box" makes the objects its
   object boxes name. Each such namespace gets one factory, made the first time a patcher of
   it asks, registered under the namespace's name in the registry namespace
   "jpatcher_classfactory" and kept for the whole process; a namespace prepared for a connection
   domain may hold its factory itself, which then serves its patchers as well. A factory answers the box's text
   as a message; since that answer does not reach the box, the object made is also left in
   classfactory_lastobject, which the box reads right after. Ordinary patchers use the object
   creator bound to "#N". Main thread. */
#include "patcher/document/boxes/jpatcher_classfactory_internal.h"

#include <cstddef>
#include <utility>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"

t_object *classfactory_lastobject = nullptr;

namespace {

typedef struct jpatcher_classfactory {
    t_object ob;
    t_symbol *name_space; /* the class namespace served */
    t_classfactory_creator creator; /* null: object_new_typed in name_space */
    void *obex;                     /* for the registry */
} t_jpatcher_classfactory;

struct ClassfactoryNames {
    t_symbol *nobox = gensym("nobox");
    t_symbol *box = gensym("box");
    t_symbol *factory = gensym("jpatcher_classfactory");
    t_symbol *maker = gensym("#N");
};

const ClassfactoryNames &classfactory_names()
{
    static const ClassfactoryNames made;
    return made;
}

void *factory_anything(t_jpatcher_classfactory *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    void *made = x->creator ? x->creator(x->name_space, s, ac, av)
                            : object_new_typed(x->name_space, s, ac, av);
    classfactory_lastobject = static_cast<t_object *>(made);
    return made;
}

}  // namespace

void *jpatcher_classfactory_new(t_symbol *name_space, t_classfactory_creator creator) noexcept
{
    t_class *c = class_findbyname(classfactory_names().nobox, classfactory_names().factory);
    auto *x = c ? static_cast<t_jpatcher_classfactory *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->name_space = name_space;
    x->creator = creator;
    return x;
}

void jpatcher_classfactory_initclass(void) noexcept
{
    if (class_findbyname(classfactory_names().nobox, classfactory_names().factory)) return;
    // Made by code only, never from text: no free routine, factories live with the process.
    t_class *c = class_new("jpatcher_classfactory", as_method(jpatcher_classfactory_new),
                           nullptr, sizeof(t_jpatcher_classfactory), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_obexoffset_set(c, offsetof(t_jpatcher_classfactory, obex));
    class_addmethod(c, as_method(factory_anything), "anything", ZOL_ARG_GIMME, 0);
    class_register(classfactory_names().nobox, c);
}

t_object *jpatcher_classfactory_find(t_symbol *name_space) noexcept
{
    const ClassfactoryNames &k = classfactory_names();
    if (!name_space) return nullptr;
    // A domain's namespace keeps the factory it was prepared with under the factory's name.
    const std::pair<t_symbol *, t_symbol *> places[] = {{k.factory, name_space},
                                                        {name_space, k.factory}};
    for (auto [space, name] : places) {
        auto *found = static_cast<t_object *>(object_findregistered(space, name));
        if (found && liveobject_check(found)) return found;
    }
    return nullptr;
}

t_object *jpatcher_get_classfactory(t_object *patcher) noexcept
{
    const ClassfactoryNames &k = classfactory_names();
    t_object *fallback = k.maker->s_thing;
    t_jpatcher *x = patcher ? jpatcher_record(patcher) : nullptr;
    if (!x || !x->classnamespace || x->classnamespace == k.box) return fallback;
    t_symbol *name_space = x->classnamespace;
    if (t_object *found = jpatcher_classfactory_find(name_space)) return found;
    auto *made = class_findbyname(k.nobox, k.factory)
                     ? static_cast<t_object *>(jpatcher_classfactory_new(name_space, nullptr))
                     : nullptr;
    object_register(k.factory, name_space, made);
    return made;
}
