// SPDX-License-Identifier: GPL-3.0-or-later
/* The list of open projects, bound to its symbol while it exists. Main thread. */
#include "browser/projects/openprojects_internal.h"

#include <string>

#include "zol_attr.h"

namespace {

// Keeps a process-wide list of open project objects that is made on demand and dropped when its
// last project is removed. A global symbol points to the list while it exists, so the pointer and
// the symbol are set and cleared together. Removing a project leaves it alive, whereas freeing the
// list destroys the projects in it.
t_symbol *binding()
{
    return gensym("##currently_open_projects##");
}

t_linklist *held = nullptr;

}  // namespace

t_linklist *open_projects_list(void) noexcept
{
    return held;
}

t_linklist *open_projects_make(void) noexcept
{
    if (held) return held;
    held = linklist_new();
    if (held) binding()->s_thing = reinterpret_cast<t_object *>(held);
    return held;
}

t_object *open_projects_find(const char *filename, int16_t path) noexcept
{
    if (!held || !filename) return nullptr;
    const t_atom_long count = linklist_getsize(held);
    for (t_atom_long i = 0; i < count; ++i) {
        auto *project = static_cast<t_object *>(linklist_getindex(held, i));
        t_symbol *name = project ? object_attr_getsym(project, gensym("name")) : nullptr;
        if (!name) continue;
        try {
            // The file name must carry the extension: a project named Demo matches "Demo.zolproj".
            if (std::string(name->s_name) + ".zolproj" != filename) continue;
        } catch (...) {
            return nullptr;
        }
        const auto folder = reinterpret_cast<t_ptr_int>(
            object_method(project, gensym("getprojectpath")));
        // The method's result is pointer-sized, so it is narrowed to compare as a signed 16-bit
        // path: 65533 equals -3.
        if (static_cast<int16_t>(folder) == path) return project;
    }
    return nullptr;
}

void open_projects_add(t_object *project) noexcept
{
    if (project && open_projects_make()) linklist_append(held, project);
}

void open_projects_remove(t_object *project) noexcept
{
    if (!held || !project) return;
    linklist_chuckobject(held, project);
    if (linklist_getsize(held) > 0) return;
    // The empty list goes too, so the symbol never points to a list without use.
    linklist_chuck(held);
    held = nullptr;
    binding()->s_thing = nullptr;
}

void open_projects_free(void) noexcept
{
    // Reads held afresh each turn, because a project's destructor may call open_projects_remove
    // and drop the list itself.
    while (held) {
        auto *project = static_cast<t_object *>(linklist_getindex(held, 0));
        if (!project) {
            linklist_chuck(held);
            held = nullptr;
            binding()->s_thing = nullptr;
            return;
        }
        // Out of the list first, so the loop ends whatever the object's destructor does.
        linklist_chuckobject(held, project);
        object_free(project);
    }
}
