// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's project: setting it attaches the patcher to the new one and lets the old one
   go; "embedproject" makes the project the patcher's own, written with it and freed with it.
   Main thread. */
#include "patcher/document/jpatcher_record.h"

#include <cstddef>
#include <cstdint>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_object.h"

namespace {

// True only when the object is found in the registry under a name, which detaching by pointer
// relies on.
bool registered(t_object *object)
{
    t_symbol *space = nullptr;
    t_symbol *name = nullptr;
    return object_findregisteredbyptr(&space, &name, object) == ZOL_ERR_NONE && name;
}

// The one place where the field changes together with the attachment. Setting the same project
// again returns at once, so the patcher is not attached twice. Null only detaches.
void set_project(t_jpatcher *x, t_object *project)
{
    t_object *old = x->project;
    if (old == project) return;
    // The liveness check comes first, because the old project may have been freed already and must
    // not be looked up then.
    if (old && liveobject_check(old) && registered(old)) object_detach_byptr(&x->ob, old);
    x->project = project;
    // Registers the project when it has no name yet, so that the check for the old project finds
    // it at the next change.
    if (project) object_attach_byptr_register(&x->ob, project, gensym("nobox"));
}

// Anything but an object atom, an empty value included, clears the project and is no error.
t_zol_err project_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    auto *project = ac > 0 && av && atom_gettype(av) == atomtype_obj
                        ? static_cast<t_object *>(atom_getobj(av))
                        : nullptr;
    set_project(x, project);
    return ZOL_ERR_NONE;
}

// The device's kind is kept in the keyed values with its bytes reversed.
void tell_device_kind(t_jpatcher *x, t_object *project)
{
    t_atom_long stored = 0;
    // A patcher without a stored kind tells the project nothing and leaves its choices as they
    // were.
    if (object_obex_lookuplong(x, gensym("###azodtype###"), &stored) != ZOL_ERR_NONE) return;
    auto reversed = static_cast<uint32_t>(stored);
    // Swaps the four bytes end for end: 0x11223344 gives 0x11, 0x2200, 0x330000 and 0x44000000,
    // together 0x44332211. The unsigned type makes the right shifts bring in zeros.
    uint32_t code = (reversed >> 24) | ((reversed >> 8) & 0xff00u) |
                    ((reversed << 8) & 0xff0000u) | (reversed << 24);
    if (zgetfn(project, gensym("setazodtype")))
        object_method(project, gensym("setazodtype"),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(static_cast<int32_t>(code))));
    // The kinds a device's project may be switched between.
    t_symbol *kind = gensym("azodtype");
    if (!object_attr_get(project, kind)) return;
    t_atom enabled[4];
    // Gives 0, 1, 1, 1: the first choice is disabled, the other three enabled.
    for (int i = 0; i < 4; ++i) atom_setlong(&enabled[i], i == 0 ? 0 : 1);
    object_enumenabled_append(project, kind, 4, enabled);
}

void *patcher_embedproject(t_jpatcher *x, t_object *project) noexcept
{
    t_atom a;
    atom_setobj(&a, project);
    // Goes through the attribute, so project_set attaches the patcher before the project is told
    // anything.
    object_attr_setvalueof(x, gensym("project"), 1, &a);
    x->projectowned = 1;
    if (!project || !liveobject_check(project)) return nullptr;
    t_atom_long pluginvol = 0;
    if (object_obex_lookuplong(x, gensym("###pluginvol###"), &pluginvol) == ZOL_ERR_NONE)
        object_attr_setlong(project, gensym("pluginvol"), pluginvol);
    tell_device_kind(x, project);
    return nullptr;
}

}  // namespace

// Detaches first and frees after, as the detaching needs a live project. The pointer is saved
// because set_project clears the field. A second call finds no project and does nothing more.
void jpatcher_releaseproject(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    t_object *project = x->project;
    set_project(x, nullptr);
    if (x->projectowned && project && liveobject_check(project)) object_free(project);
    x->projectowned = 0;
}

void jpatcher_project_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_embedproject), "embedproject");
    // Reads come straight from the field; writes go through project_set, which keeps the
    // attachment in step.
    class_addattr(c, attr_offset_new("project", gensym("object"), 0, nullptr,
                                     as_method(project_set), offsetof(t_jpatcher, project)));
}
