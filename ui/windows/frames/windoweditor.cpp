// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening the window's file in the external editor and showing it in the file manager: both
   go through an instance of the "workspace" class, made for the one request and freed after;
   without the class, or without a file in a known folder, nothing happens. Main thread. */
#include "ui/windows/frames/windoweditor_internal.h"

#include <cstdio>
#include <string>

#include "kernel/object/objects/liveobject_check.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_prefs.h"

namespace {

void through_workspace(t_jwind *x, bool edit)
{
    t_object *owner = x->owner;
    if (!owner || !liveobject_check(owner)) return;
    t_symbol *ns = gensym("nobox");
    if (!class_findbyname(ns, gensym("workspace"))) return;
    t_symbol *file = object_attr_getsym(owner, gensym("filepath"));
    if (!file || !file->s_name[0]) return;
    std::string full(file->s_name);
    size_t at = full.rfind('/');
    if (at == std::string::npos) return;
    std::string folder = full.substr(0, at ? at : 1);
    std::string name = full.substr(at + 1);
    int16_t path = 0;
    if (path_frompathname(folder.c_str(), &path, nullptr) != 0 || !path) return;
    auto *workspace =
        static_cast<t_object *>(object_new_typed(ns, gensym("workspace"), 0, nullptr));
    if (!workspace) return;
    t_atom args[3];
    atom_setlong(&args[0], path);
    atom_setsym(&args[1], gensym(name.c_str()));
    if (edit) {
        t_symbol *editor = preferences_getsym("externaleditor");
        atom_setsym(&args[2], editor ? editor : gensym(""));
        object_method_typed(workspace, gensym("open"), 3, args, nullptr);
    } else {
        object_method_typed(workspace, gensym("revealinfinder"), 2, args, nullptr);
    }
    object_free(workspace);
}

}  // namespace

void jwind_openexternaleditor(t_jwind *x) noexcept
{
    through_workspace(x, true);
}

void jwind_showinfinder(t_jwind *x) noexcept
{
    through_workspace(x, false);
}

int32_t jwind_externaleditor_enabled(t_jwind *x) noexcept
{
    t_object *owner = x->owner;
    if (!owner || !liveobject_check(owner)) return 0;
    t_symbol *file = object_attr_getsym(owner, gensym("filepath"));
    return file && file->s_name[0] ? 1 : 0;
}
