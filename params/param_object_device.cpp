// SPDX-License-Identifier: GPL-3.0-or-later
/* The record's host device: the device object of a host application the record's patcher runs
   in, asked of that patcher ("getplugdevice") once and kept, none included. The device adds
   its own items to the locked context menu of an automated parameter's box and takes the
   choice back; both go by the parameter's automation index. Main thread. */
#include "params/param_object_internal.h"

#include <algorithm>

#include "kernel/files/hooks/project_hooks.h"
#include "params/param_hub_internal.h"
#include "params/param_hub_record.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_patcher.h"

namespace {

// The most items a box's menu takes.
constexpr int32_t device_items = 256;

void *as_word(t_ptr_int v)
{
    return reinterpret_cast<void *>(v);
}

t_param_object *record_of(t_object *object)
{
    t_object *found = nullptr;
    if (!object || object_obex_lookup(object, gensym("_parameter"), &found) != ZOL_ERR_NONE ||
        !found || object_classname(found) != gensym("param_object"))
        return nullptr;
    return reinterpret_cast<t_param_object *>(found);
}

}  // namespace

t_object *param_getplugdevice(t_object *hub, t_object *of) noexcept
{
    t_object *object = of ? of : hub;
    if (!object) return nullptr;
    t_symbol *kind = object_classname(object);
    t_object *patcher = nullptr;
    if (kind == gensym("param_hub")) {
        patcher = reinterpret_cast<t_param_hub *>(object)->holder;
    } else {
        t_object *asked = object;
        if (kind == gensym("param_object")) asked = reinterpret_cast<t_param_object *>(object)->owner;
        if (!asked || object_obex_lookup(asked, gensym("#P"), &patcher) != ZOL_ERR_NONE)
            patcher = nullptr;
    }
    if (!patcher || !jpatcher_is(patcher)) return nullptr;
    t_object *device = nullptr;
    object_method(patcher, gensym("getplugdevice"), &device);
    if (!device) {
        if (t_object *project = project_hooks.project_fromcontext())
            object_method(project, gensym("getplugdevice"), &device);
    }
    return device;
}

int32_t param_device_class_is_stage(t_class *c) noexcept
{
    if (!c) return 0;
    t_symbol *name = class_nameget(c);
    return name == gensym("stageowner") || name == gensym("qdr_device");
}

t_object *param_object_getdevice(t_param_object *x) noexcept
{
    if (!x) return nullptr;
    if (x->device_cached) return x->device;
    t_object *patcher = nullptr;
    if (!x->owner || object_obex_lookup(x->owner, gensym("#P"), &patcher) != ZOL_ERR_NONE ||
        !patcher || !jpatcher_is(patcher))
        return nullptr;  // asked again once the owner is in a patcher
    x->device = param_getplugdevice(&x->ob, nullptr);
    x->device_cached = 1;
    return x->device;
}

int32_t object_parameter_is_automated(t_object *object) noexcept
{
    if (!object_parameter_is_parameter(object)) return 0;
    const t_param_object *p = record_of(object);
    return p && p->parameter_type < PARAM_TYPE_BLOB && p->parameter_index >= 0 &&
                   p->parameter_invisible == 0
               ? 1
               : 0;
}

int32_t param_object_contextmenu_items(t_object *object, int32_t room, t_symbol **labels,
                                       t_symbol **shortcuts, char *ticks) noexcept
{
    t_param_object *p = record_of(object);
    if (!p || room <= 0 || !labels || !shortcuts || !ticks ||
        !object_parameter_is_automated(object))
        return 0;
    t_object *device = param_object_getdevice(p);
    if (!device || !param_hub_live(device)) return 0;
    int32_t count = 0;
    if (room >= device_items) {
        // The device is not told the room: the caller's tables are of the menu's full size.
        object_method(device, gensym("contextmenu_items"), as_word(p->parameter_index), &count,
                      labels, shortcuts, ticks);
        return std::clamp(count, int32_t{0}, room);
    }
    // Smaller tables: the device writes into tables of full size, the caller gets what fits.
    t_symbol *own_labels[device_items] = {};
    t_symbol *own_shortcuts[device_items] = {};
    char own_ticks[device_items] = {};
    object_method(device, gensym("contextmenu_items"), as_word(p->parameter_index), &count,
                  own_labels, own_shortcuts, own_ticks);
    count = std::clamp(count, int32_t{0}, room);
    std::copy_n(own_labels, count, labels);
    std::copy_n(own_shortcuts, count, shortcuts);
    std::copy_n(own_ticks, count, ticks);
    return count;
}

void param_object_contextmenu_action(t_object *object, int32_t index) noexcept
{
    t_param_object *p = record_of(object);
    if (!p || index < 0 || !object_parameter_is_automated(object)) return;
    t_object *device = param_object_getdevice(p);
    if (!device || !param_hub_live(device)) return;
    object_method(device, gensym("contextmenu_action"), as_word(p->parameter_index),
                  as_word(index));
}
