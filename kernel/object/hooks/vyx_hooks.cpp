// SPDX-License-Identifier: GPL-3.0-or-later
/* The video engine's hooks. The engine, a module loaded later, binds itself to "vyxel" and
   answers twelve methods by name; until every one of them is found no hook is used, so a
   half-made engine never gets a call. The table is filled before the bound flag is published
   (release), and readers that see the flag (acquire) see the whole table. The lock is taken
   only while unbound, and no message is sent under it: zgetfn only reads the engine's class. */
#include "kernel/object/hooks/vyx_hooks_internal.h"
#include "zol_vyx.h"

#include <atomic>
#include <mutex>

namespace {

const char *const hook_names[ZOL_VYX_HOOK_COUNT] = {
    "exp_vyx_object_method",
    "exp_vyx_object_getmethod",
    "exp_vyx_object_findregistered",
    "exp_zol_vyx_obex_vyxob_get",
    "exp_zol_vyx_method_is_attr",
    "exp_zol_vyx_method_is_undocumented",
    "exp_zol_vyx_method_is_groupreference",
    "exp_zol_vyx_obex_attrlist_get",
    "exp_vyx_mop_ioproc_tosym",
    "exp_zol_vyx_classex_get",
    "exp_zol_defer_method",
    "exp_zol_vyx_usurp_method",
};

t_vyx_hooks hooks = {};
std::atomic<bool> bound{false};
std::mutex binding;  // one binder at a time: the table is written only under it

bool bind()
{
    std::scoped_lock hold(binding);
    if (bound.load(std::memory_order_acquire)) return true;
    t_object *engine = gensym("vyxel")->s_thing;
    if (!engine) return false;
    method found[ZOL_VYX_HOOK_COUNT];
    for (int32_t i = 0; i < ZOL_VYX_HOOK_COUNT; ++i) {
        found[i] = zgetfn(engine, gensym(hook_names[i]));
        if (!found[i]) return false;
    }
    hooks.object_method = reinterpret_cast<t_vyx_object_method>(found[0]);
    hooks.object_getmethod = reinterpret_cast<t_vyx_object_getmethod>(found[1]);
    for (int32_t i = 2; i < ZOL_VYX_HOOK_COUNT; ++i) hooks.others[i - 2] = found[i];
    bound.store(true, std::memory_order_release);
    return true;
}

}  // namespace

const t_vyx_hooks *vyx_hooks_get(void) noexcept
{
    if (bound.load(std::memory_order_acquire) || bind()) return &hooks;
    return nullptr;
}

const char *vyx_hooks_name(int32_t i) noexcept
{
    return i >= 0 && i < ZOL_VYX_HOOK_COUNT ? hook_names[i] : nullptr;
}

namespace {

// Hook i of the engine's table (i counts from "exp_vyx_object_findregistered", number 2).
method other_hook(int32_t i)
{
    const t_vyx_hooks *engine = vyx_hooks_get();
    return engine ? engine->others[i - 2] : nullptr;
}

int32_t ask_about(int32_t hook, t_object *box, t_symbol *selector)
{
    using t_question = t_ptr_int (*)(t_object *, t_symbol *);
    method m = box && selector ? other_hook(hook) : nullptr;
    return m && reinterpret_cast<t_question>(m)(box, selector) ? 1 : 0;
}

}  // namespace

void *vyx_obex_vyxob_get(t_object *box) noexcept
{
    method m = box ? other_hook(3) : nullptr;
    return m ? reinterpret_cast<void *(*)(t_object *)>(m)(box) : nullptr;
}

int32_t vyx_method_is_attr(t_object *box, t_symbol *selector) noexcept
{
    return ask_about(4, box, selector);
}

int32_t vyx_method_is_undocumented(t_object *box, t_symbol *selector) noexcept
{
    return ask_about(5, box, selector);
}

int32_t vyx_method_is_groupreference(t_object *box, t_symbol *selector) noexcept
{
    return ask_about(6, box, selector);
}

int32_t vyx_hooks_ready(void) noexcept
{
    return vyx_hooks_get() ? 1 : 0;
}

void *vyx_object_findregistered(t_symbol *name) noexcept
{
    method m = name ? other_hook(2) : nullptr;
    return m ? reinterpret_cast<void *(*)(t_symbol *)>(m)(name) : nullptr;
}

void *vyx_object_method_imp(void *x, t_symbol *s, void *p1, void *p2, void *p3, void *p4,
                            void *p5, void *p6, void *p7, void *p8) noexcept
{
    const t_vyx_hooks *engine = x && s ? vyx_hooks_get() : nullptr;
    return engine ? engine->object_method(x, s, p1, p2, p3, p4, p5, p6, p7, p8) : nullptr;
}

void vyx_hooks_forget(void) noexcept
{
    bound.store(false, std::memory_order_release);
}
