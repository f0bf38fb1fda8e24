// SPDX-License-Identifier: GPL-3.0-or-later
/* The least "pattrstorage": a box that takes every autostate object announced to it (answering
   "autostate_new" with 1) and keeps the objects it took, found from the announcement's first
   patcher and name, for as long as they live. */
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "outside/pattr_internal.h"
#include "zol_jbox.h"
#include "zol_object.h"

namespace {

struct Pattrstorage {
    t_object ob;
    std::vector<t_object *> *taken;  // not owned
};

t_class *storage_class = nullptr;

void *storage_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Pattrstorage *>(object_alloc(storage_class));
    if (x) x->taken = new std::vector<t_object *>();
    return x;
}

void storage_free(Pattrstorage *x) noexcept
{
    delete x->taken;
}

// Announced: patchers and names run from the object's own patcher outwards.
void *storage_autostate_new(Pattrstorage *x, t_object **patchers, t_symbol **names,
                            t_ptr_int count, t_ptr_int) noexcept
{
    if (!patchers || !names || count < 1) return nullptr;
    auto *box = static_cast<t_object *>(object_method(patchers[0], gensym("getnamedbox"),
                                                      names[0]));
    t_object *object = box ? jbox_get_object(box) : nullptr;
    if (!object) return nullptr;
    for (t_object *kept : *x->taken)
        if (kept == object) return reinterpret_cast<void *>(1);
    x->taken->push_back(object);
    return reinterpret_cast<void *>(1);
}

// The objects taken, still alive, in the order they came: (count out, array out, the
// storage's own).
void *storage_gettaken(Pattrstorage *x, t_ptr_int *count, t_object ***objects) noexcept
{
    std::vector<t_object *> &taken = *x->taken;
    std::erase_if(taken, [](t_object *o) { return !liveobject_check(o); });
    if (count) *count = static_cast<t_ptr_int>(taken.size());
    if (objects) *objects = taken.data();
    return nullptr;
}

}  // namespace

void pattrstorage_initclass(void) noexcept
{
    if (storage_class) return;
    t_class *c = class_new("pattrstorage", as_method(storage_new), as_method(storage_free),
                           sizeof(Pattrstorage), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(storage_autostate_new), "autostate_new", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(storage_gettaken), "gettaken", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    storage_class = c;
}
