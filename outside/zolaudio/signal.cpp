// SPDX-License-Identifier: GPL-3.0-or-later
/* Signal classes, objects and boxes: set-up gives an object its signal inlets and makes it
   known to the engine; freeing takes it out of a running chain before its memory goes. Making,
   freeing and cords made or cut ask for the chain again while audio runs. Also the
   engine's small blocks and the drivers' aligned sample buffers. */
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "outside/zolaudio/zolaudio_internal.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_sysmem.h"

using namespace zolaudio;

namespace {

// The proxy inlets the engine made for each object, freed with it.
std::unordered_map<t_object *, std::vector<void *>> &proxies()
{
    static std::unordered_map<t_object *, std::vector<void *>> table;
    return table;
}

void make_inlets(t_object *x, int32_t signal_inlets, int32_t *location)
{
    try {
        std::vector<void *> &made = proxies()[x];
        for (int32_t i = signal_inlets - 1; i >= 1; --i)
            if (void *proxy = proxy_new(x, i, location)) made.push_back(proxy);
    } catch (...) {
        object_error(x, "out of memory making signal inlets");
    }
}

void forget(t_object *x)
{
    engine_with_chain_stopped(chain_drop, x);
    registry_remove(x);
    engine_chain_changed();
    auto found = proxies().find(x);
    if (found == proxies().end()) return;
    for (void *proxy : found->second) object_free(proxy);
    proxies().erase(found);
}

void *signal_marker(t_object *) noexcept
{
    return nullptr;
}

// A cord of the object was made or cut: the chain follows while audio runs.
t_atom_long signal_cordchanged(t_object *, t_object *, t_atom_long, t_object *, t_atom_long,
                               t_object *, t_atom_long) noexcept
{
    engine_chain_changed();
    return 0;
}

// Signal cords end at inlets that answer their outlet's type, so a signal class answers both.
void mark_class(t_class *c)
{
    if (!c) return;
    class_addmethod(c, reinterpret_cast<method>(signal_marker), "dspinit", ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(signal_marker), "signal", ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(signal_marker), "multichannelsignal",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(signal_cordchanged), "patchlineupdate",
                    ZOL_ARG_CANT, 0);
}

}  // namespace

void class_dspinit(t_class *c) noexcept
{
    mark_class(c);
}

void class_dspinitjbox(t_class *c) noexcept
{
    mark_class(c);
}

void z_dsp_setup(t_pxobject *x, int32_t signal_inlets) noexcept
{
    if (!x) return;
    x->z_count = static_cast<int16_t>(signal_inlets < 0 ? 0 : signal_inlets);
    x->z_disabled = 0;
    make_inlets(&x->z_ob, signal_inlets, &x->z_in);
    registry_add(&x->z_ob, &x->z_count, &x->z_misc, &x->z_disabled, &x->z_proxy, x->z_count,
                 false);
    engine_chain_changed();
}

void z_dsp_free(t_pxobject *x) noexcept
{
    if (!x || !x->z_proxy) return;
    forget(&x->z_ob);
    x->z_proxy = nullptr;
}

void z_jbox_dsp_setup(t_pxjbox *x, int32_t signal_inlets) noexcept
{
    if (!x) return;
    x->z_count = static_cast<int16_t>(signal_inlets < 0 ? 0 : signal_inlets);
    x->z_disabled = 0;
    t_object *ob = &x->z_box.b_ob;
    make_inlets(ob, signal_inlets, &x->z_in);
    registry_add(ob, &x->z_count, &x->z_misc, &x->z_disabled, &x->z_proxy, x->z_count, true);
    engine_chain_changed();
}

void z_jbox_dsp_free(t_pxjbox *x) noexcept
{
    if (!x || !x->z_proxy) return;
    forget(&x->z_box.b_ob);
    x->z_proxy = nullptr;
}

void *t_getbytes(t_ptr_size size) noexcept
{
    return sysmem_newptr(size ? size : 1);
}

void t_freebytes(void *block, t_ptr_size) noexcept
{
    if (block) sysmem_freeptr(block);
}

double *drv_buffer_new(int32_t size, void **block) noexcept
{
    *block = nullptr;
    if (size <= 0) return nullptr;
    *block = sysmem_newptrclear(static_cast<t_ptr_size>(size) * sizeof(double) + 32);
    if (!*block) return nullptr;
    auto base = reinterpret_cast<uintptr_t>(*block);
    return reinterpret_cast<double *>((base + 31) & ~uintptr_t(31));
}

void drv_buffer_free(void *block) noexcept
{
    if (block) sysmem_freeptr(block);
}
