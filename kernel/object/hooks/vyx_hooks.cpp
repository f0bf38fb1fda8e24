// SPDX-License-Identifier: GPL-3.0-or-later
/* The video engine's hooks. The engine, a module loaded later, binds itself to "vyxel" and
   answers twelve methods by name; until every one of them is found no hook is used, so a
   half-made engine never gets a call. The table is filled before the bound flag is published
   (release), and readers that see the flag (acquire) see the whole table. The lock is taken
   only while unbound, and no message is sent under it: zgetfn only reads the engine's class. */
#include "kernel/object/hooks/vyx_hooks_internal.h"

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

void vyx_hooks_forget(void) noexcept
{
    bound.store(false, std::memory_order_release);
}
