// SPDX-License-Identifier: GPL-3.0-or-later
/* Making device projects, and the device owner of a device patcher. */
#include "browser/projects/projectdevice_internal.h"

#include "browser/projects/projectfile_internal.h"
#include "browser/projects/projectinterface_internal.h"
#include "browser/projects/projectsettings_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "zol_post.h"

namespace {

// The project of the device patcher, made its own.
t_project *device_project_new(t_symbol *name, t_object *patcher)
{
    // The device path constant stands in for a folder, since the project is saved inside the
    // device file, and the other flag keeps it from opening by itself.
    auto *x = static_cast<t_project *>(object_new(
        gensym("nobox"), gensym("project"), name,
        reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_PROJECT_DEVICE_PATH)),
        reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_PROJECT_NOAUTOOPEN))));
    if (!x) return nullptr;
    project_setdevicepatcher(x, patcher);
    project_embedinpatcher(x, patcher);
    return x;
}

// The device owner that holds the device patcher, into *out; null without one.
void *device_getplugdevice(t_project *x, t_object **out) noexcept
{
    t_object *found = nullptr;
    t_zol_err result = ZOL_ERR_GENERIC;
    // The stored pointer may outlive the patcher, so it is checked for life before the lookup.
    // Without a live patcher, result stays ZOL_ERR_GENERIC.
    if (x->devicepatcher && liveobject_check(x->devicepatcher))
        result = object_obex_lookup(x->devicepatcher, gensym("##plugdevice##"), &found);
    if (out) *out = result == ZOL_ERR_NONE ? found : nullptr;
    // The return value is the error code carried in a pointer, not the object; the object goes out
    // through *out, which may be null.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(result));
}

}  // namespace

t_object *project_newfromdevicepatcher(t_symbol *name, t_object *patcher) noexcept
{
    t_project *x = device_project_new(name, patcher);
    if (!x) return nullptr;
    // Set only on this route; project_newfromdevicedictionary leaves the field as the constructor
    // made it.
    x->hideprojectwindow = 1;
    return &x->ob;
}

t_project *project_newfromdevicedictionary(t_object *patcher, t_dictionary *d) noexcept
{
    if (!patcher || !d) return nullptr;
    t_symbol *name = nullptr;
    // The order of the tests matters: name is set only by a successful lookup, and its text can be
    // read only once the symbol is known not to be null.
    if (object_obex_lookupsym(patcher, gensym("##devicename##"), &name) != ZOL_ERR_NONE ||
        !name || !*name->s_name) {
        object_warn(nullptr, "device project: device patcher has no name!");
        return nullptr;
    }
    t_project *x = device_project_new(name, patcher);
    if (!x) return nullptr;
    // Runs once device_project_new has tied the project to its patcher, so the saved contents are
    // read into a project that already has its device patcher.
    project_deserialize(x, d);
    if (x->refreshqelem) qelem_set(x->refreshqelem);
    return x;
}

void project_declaredevicemethods(void) noexcept
{
    project_declaremethod("getplugdevice", as_method(device_getplugdevice), ZOL_ARG_CANT);
}
