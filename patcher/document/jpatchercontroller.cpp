// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit controller: one per patcher, made by the patcher's constructor and freed with it.
   It owns the patcher's undo manager and answers the questions the menus ask of the stacks.
   Transactions and the edit messages that record steps join it with the editing code. Main
   thread. */
#include "patcher/document/undo_internal.h"

#include "kernel/object/method_cast.h"

namespace {

typedef struct jpatchercontroller {
    t_object ob;
    t_object *patcher;     /* the owning patcher; not owned */
    t_object *undomanager; /* owned */
} t_jpatchercontroller;

t_class *controller_class = nullptr;

t_jpatchercontroller *as_controller(t_object *x)
{
    return x && object_classname_compare(x, gensym("jpatchercontroller"))
               ? reinterpret_cast<t_jpatchercontroller *>(x)
               : nullptr;
}

void controller_free(t_jpatchercontroller *x) noexcept
{
    if (x->undomanager) object_free(x->undomanager);
    x->undomanager = nullptr;
}

void *controller_canundo(t_jpatchercontroller *x) noexcept
{
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(undomanager_count(x->undomanager, 0) > 0));
}

void *controller_canredo(t_jpatchercontroller *x) noexcept
{
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(undomanager_count(x->undomanager, 1) > 0));
}

void *controller_topundoname(t_jpatchercontroller *x) noexcept
{
    return const_cast<char *>(undomanager_topname(x->undomanager, 0));
}

void *controller_topredoname(t_jpatchercontroller *x) noexcept
{
    return const_cast<char *>(undomanager_topname(x->undomanager, 1));
}

void *controller_topserialnumber(t_jpatchercontroller *x) noexcept
{
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(undomanager_topserialnumber(x->undomanager)));
}

}  // namespace

void jpatchercontroller_initclass(void) noexcept
{
    if (controller_class) return;
    t_class *c = class_new("jpatchercontroller", nullptr, as_method(controller_free),
                           sizeof(t_jpatchercontroller), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(controller_canundo), "canundo");
    class_addcodemethod(c, as_method(controller_canredo), "canredo");
    class_addcodemethod(c, as_method(controller_topundoname), "topundoname");
    class_addcodemethod(c, as_method(controller_topredoname), "topredoname");
    class_addcodemethod(c, as_method(controller_topserialnumber), "topserialnumber");
    class_register(gensym("nobox"), c);
    controller_class = c;
}

t_object *jpatchercontroller_new(t_object *patcher) noexcept
{
    if (!controller_class) return nullptr;
    auto *x = static_cast<t_jpatchercontroller *>(object_alloc(controller_class));
    if (!x) return nullptr;
    x->patcher = patcher;
    x->undomanager = undomanager_new(&x->ob);
    if (!x->undomanager) {
        object_free(x);
        return nullptr;
    }
    return &x->ob;
}

t_object *jpatchercontroller_getundomanager(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    return x ? x->undomanager : nullptr;
}
