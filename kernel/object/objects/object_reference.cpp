// SPDX-License-Identifier: GPL-3.0-or-later
/* The object reference: a small object that stands for another one. Its "decorator" answers the
   object it holds, so every message it does not know itself goes on to that object. It owns
   nothing: freeing the reference leaves the object alone. */
#include "kernel/object/objects/object_reference.h"

#include "kernel/object/classes/method_cast.h"

namespace {

struct ObjectReference {
    t_object ob;
    t_object *referenced;  // not owned
};

t_class *reference_class = nullptr;

void *reference_new(t_object *referenced) noexcept
{
    auto *x = static_cast<ObjectReference *>(object_alloc(reference_class));
    if (x) x->referenced = referenced;
    return x;
}

void *reference_decorator(ObjectReference *x, t_symbol *) noexcept
{
    return x->referenced;
}

void *reference_clone(ObjectReference *x) noexcept
{
    return reference_new(x->referenced);
}

}  // namespace

void object_reference_initclass(void) noexcept
{
    if (reference_class) return;
    t_class *c = class_new("object_reference", as_method(reference_new), nullptr,
                           sizeof(ObjectReference), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, as_method(reference_decorator), "decorator", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(reference_clone), "object_clone", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    reference_class = c;
}
