// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher shown inside a box's view, and a patcher from a collective that runs as a device of
   a project: the background the box's view asks for, the volume the project knows the patcher
   by, and the frozen device unpacked into the project. Main thread. */
#include "patcher/document/jpatcher_record.h"

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/collectives/collectives_object_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/views/jbox_views.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_sched.h"

namespace {

constexpr t_atom_long patcher_colour = 1;
constexpr t_atom_long box_colour = 2;

// The box holding the patcher, or the box under construction.
t_object *showing_box(t_jpatcher *x)
{
    if (x->box && liveobject_check(x->box)) return x->box;
    t_object *made = gensym("#B")->s_thing;
    return made && liveobject_check(made) && jbox_is(made) ? made : nullptr;
}

void unfreeze_later(t_object *patcher, t_symbol *, int16_t, t_atom *) noexcept
{
    jpatcher_unfreezedevice(patcher);
}

}  // namespace

int32_t jpatcher_shownin_visibleboxview(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    t_object *box = x ? showing_box(x) : nullptr;
    if (!box || !jbox_candisplayview(box)) return 0;
    return object_attr_getlong(box, gensym("viewvisibility")) != 0 ? 1 : 0;
}

t_zol_err jpatcher_get_boxview_bgcolor(t_object *patcher, t_jrgba *color) noexcept
{
    if (!patcher || !color) return ZOL_ERR_GENERIC;
    if (!jpatcher_shownin_visibleboxview(patcher)) return ZOL_ERR_NONE;
    t_object *box = showing_box(jpatcher_record(patcher));
    const t_atom_long mode = object_attr_getlong(box, gensym("bgmode"));
    if (mode == patcher_colour) return ZOL_ERR_NONE;
    if (mode == box_colour) return object_attr_getcolor(box, gensym("bgcolor"), color);
    color->alpha = 0.0;
    return ZOL_ERR_NONE;
}

void jpatcher_setprojectvolume(t_object *patcher, t_object *project) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    t_atom_long volume = x->pathid;
    t_object *collective = x->collective;
    if (collective && liveobject_check(collective) &&
        object_classname(collective) == gensym("xpcoll"))
        volume = xpcoll_getvol(reinterpret_cast<t_xpcoll *>(collective));
    object_obex_storelong(patcher, gensym("vol"), volume);
    if (project && liveobject_check(project) && zgetfn(project, gensym("parentpatcher_changed")))
        object_method(project, gensym("parentpatcher_changed"), patcher);
}

void jpatcher_unfreezedevice(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->collective || !liveobject_check(x->collective)) return;
    t_jpatcher *top = jpatcher_record(jpatcher_get_toppatcher(patcher));
    t_object *project = top ? top->project : nullptr;
    if (!project || !liveobject_check(project)) return;
    // The files the device brings are written into, and looked up in, this project.
    const bool began =
        eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_NONE, 0, project) != nullptr;
    xpcoll_unfreezedevice(x->collective, patcher, project);
    jpatcher_setprojectvolume(patcher, project);
    if (began) eventcontext_end();
}

void jpatcher_deferunfreeze(t_object *patcher) noexcept
{
    if (!patcher || !eventcontext_isdeviceload(patcher)) return;
    t_symbol *isinstage = gensym("isinstage");
    if (zgetfn(patcher, isinstage) && object_method(patcher, isinstage)) return;
    // The project and the collective are asked when it runs: both are set by the rest of the
    // load. Freeing the patcher first drops the call.
    defer_low(patcher, as_method(unfreeze_later), nullptr, 0, nullptr);
}
