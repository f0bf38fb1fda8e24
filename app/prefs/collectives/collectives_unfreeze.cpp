// SPDX-License-Identifier: GPL-3.0-or-later
/* Unfreezing a device: the files frozen into its collective are written into its project's
   folder. Conflicts are settled first: while any is unresolved nothing at all is written, not
   even the zipped folders, so a refused unfreeze leaves the project folder as it was. Main
   thread. */
#include "app/prefs/collectives/collectives_internal.h"

#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/prefs/collectives/collectives_state_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

t_xpcoll *as_collective(t_object *o)
{
    if (!o || !liveobject_check(o) || object_classname(o) != gensym("xpcoll")) return nullptr;
    auto *x = reinterpret_cast<t_xpcoll *>(o);
    return x->state ? x : nullptr;
}

bool live(t_object *o)
{
    return o && liveobject_check(o);
}

// The reference taken at the start given back; a collective nobody holds any more goes.
void give_back(t_xpcoll *x)
{
    xpcoll_dereference(x);
}

int16_t project_folder(t_object *project)
{
    static t_symbol *const getprojectpath = gensym("getprojectpath");
    if (!zgetfn(project, getprojectpath)) return 0;
    return static_cast<int16_t>(
        reinterpret_cast<t_ptr_int>(object_method(project, getprojectpath)));
}

}  // namespace

int32_t xpcoll_unfreezedevice(t_object *collective, t_object *device, t_object *project) noexcept
{
    t_xpcoll *x = as_collective(collective);
    if (!x || !live(device) || !live(project)) return -1;
    xpcoll_reference(x);
    post("unfreezing device...");
    xpcoll_initmerge(x, 0);
    xpcoll_recount(x);
    if (x->state->unresolved > 0) {
        t_symbol *name = object_attr_getsym(device, gensym("name"));
        give_back(x);
        error("%s has new unresolved conflicts and cannot be unfrozen",
              name ? name->s_name : "");
        return -1;
    }
    const int16_t folder = project_folder(project);
    char folder_name[ZOL_PATH_MAX] = "";
    char full[ZOL_PATH_MAX] = "";
    int16_t parent = 0;
    if (!folder || path_topotentialname(folder, "", full, 0) != 0 ||
        path_getname(folder, folder_name, &parent) != 0 || !*folder_name) {
        // Nowhere to write: the device keeps its collective and stays unsaved.
        t_symbol *name = object_attr_getsym(device, gensym("name"));
        give_back(x);
        error("%s cannot be unfrozen: its project has no folder", name ? name->s_name : "");
        return -1;
    }
    xpcoll_unzipfolders(x, full);
    object_method(device, gensym("setcoll"), nullptr);
    t_atom_long flags = 0x2;
    if (object_attr_getlong(project, gensym("devpathtype")) > 0) flags |= 0x4;
    xpcoll_merge(x, device, parent, gensym(folder_name), flags);
    give_back(x);
    object_attr_setlong(device, gensym("cansave"), 1);
    post("unfreeze complete");
    return 0;
}
