// SPDX-License-Identifier: GPL-3.0-or-later
/* The project object: its name, its folder and its copies. A copy never lands on an existing
   item: cloning into a name that is already there fails rather than merging into it. */
#include "browser/projects/project_internal.h"

#include <cstdint>

#include "browser/projects/openprojects_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

struct t_project {
    t_object ob;
    t_symbol *name;
    t_atom_long folder;       // path id of the project's own folder
    t_atom_long defaultpath;  // path id of the folder a copy goes into
    t_atom_long devpathtype;  // > 0: a device's project, as its unfreeze asks
    t_hashtab *wantsglobal;   // file names whose global copy the project prefers; owned
};

t_class *project_class = nullptr;

void *project_new(t_symbol *name, t_ptr_int folder) noexcept
{
    auto *x = static_cast<t_project *>(object_alloc(project_class));
    if (!x) return nullptr;
    x->name = name ? name : gensym("");
    x->folder = static_cast<int16_t>(folder);
    char own[ZOL_PATH_MAX];
    int16_t parent = 0;
    if (x->folder && path_getname(static_cast<int16_t>(x->folder), own, &parent) == 0)
        x->defaultpath = parent;
    return x;
}

void project_free(t_project *x) noexcept
{
    open_projects_remove(&x->ob);
    if (x->wantsglobal) hashtab_chuck(x->wantsglobal);
}

// Accepted so that a caller may show a project; no project has a window of its own.
void project_vis(t_project *) noexcept {}

void *project_getprojectpath(t_project *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->folder));
}

void *project_filewantsglobal(t_project *x, t_symbol *name) noexcept
{
    t_atom_long found = 0;
    const bool wants = x->wantsglobal && name &&
                       hashtab_lookuplong(x->wantsglobal, name, &found) == ZOL_ERR_NONE;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(wants ? 1 : 0));
}

void *project_setfilewantsglobal(t_project *x, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    if (!x->wantsglobal) {
        x->wantsglobal = hashtab_new(0);
        if (!x->wantsglobal) return nullptr;
    }
    hashtab_storelong(x->wantsglobal, name, 1);
    return nullptr;
}

void *project_getdefaultpath(t_project *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->defaultpath));
}

void *project_clone(t_project *x, t_symbol *name, t_ptr_int path) noexcept
{
    const auto destination = static_cast<int16_t>(path);
    if (!name || !*name->s_name || !x->folder || !destination) return nullptr;
    if (path_exists(destination, name->s_name)) {
        object_error(&x->ob, "cannot copy the project to \"%s\": that name is taken", name->s_name);
        return nullptr;
    }
    int16_t copied = 0;
    if (path_copyfolder(static_cast<int16_t>(x->folder), destination, name->s_name, 1, &copied) != 0) {
        object_error(&x->ob, "could not copy the project to \"%s\"", name->s_name);
        return nullptr;
    }
    return object_new(gensym("nobox"), gensym("project"), name,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(copied)));
}

}  // namespace

void project_initclass(void) noexcept
{
    if (project_class) return;
    t_class *c = class_new("project", as_method(project_new), as_method(project_free),
                           sizeof(t_project), nullptr, ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(project_vis), "vis", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(project_vis), "unvis", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(project_getdefaultpath), "getdefaultpath", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(project_clone), "clone", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(project_getprojectpath), "getprojectpath", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(project_filewantsglobal), "filewantsglobal", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(project_setfilewantsglobal), "setfilewantsglobal",
                    ZOL_ARG_CANT, 0);
    class_addattr(c, attr_offset_new("devpathtype", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_project, devpathtype)));
    class_addattr(c, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_project, name)));
    class_register(gensym("nobox"), c);
    project_class = c;
}
