// SPDX-License-Identifier: GPL-3.0-or-later
/* The "workspace" class: a file opened in the user's editor and a folder shown in the file
   manager. The program starts with its argument vector as it stands, so no file name is ever
   read by a shell; the process layer reaps it. Main thread. */
#include "outside/workspace_internal.h"

#include <string>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_object.h"
#include "zol_path.h"
#include "zol_sysprocess.h"

namespace {

struct Workspace {
    t_object ob;
};

t_class *workspace_class = nullptr;
t_workspace_launcher launcher = workspace_start;

void *workspace_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(workspace_class);
}

void start(const char *program, const char *argument)
{
    launcher(program, argument);
}

// The full name of (path id, name), empty when the path id is unknown.
std::string full_name(int32_t ac, t_atom *av)
{
    if (ac < 2 || !av || atom_gettype(&av[1]) != atomtype_sym) return {};
    char full[ZOL_PATH_MAX];
    if (path_topotentialname(static_cast<int16_t>(atom_getlong(&av[0])),
                             atom_getsym(&av[1])->s_name, full, 0) != 0)
        return {};
    return full;
}

void *workspace_open(Workspace *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 3 || atom_gettype(&av[2]) != atomtype_sym) return nullptr;
    const char *editor = atom_getsym(&av[2])->s_name;
    std::string file = full_name(ac, av);
    if (!editor[0] || file.empty()) return nullptr;
    start(editor, file.c_str());
    return nullptr;
}

void *workspace_revealinfinder(Workspace *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    std::string file = full_name(ac, av);
    if (file.empty()) return nullptr;
    size_t at = file.rfind('/');
    std::string folder = at == std::string::npos ? file : file.substr(0, at ? at : 1);
    start("xdg-open", folder.c_str());
    return nullptr;
}

}  // namespace

int32_t workspace_start(const char *program, const char *argument) noexcept
{
    if (!program || !program[0] || !argument) return 0;
    const char *const argv[] = {program, argument, nullptr};
    return sysprocess_launch_argv(program, argv, 0);
}

t_workspace_launcher workspace_setlauncher(t_workspace_launcher replacement) noexcept
{
    t_workspace_launcher previous = launcher;
    launcher = replacement ? replacement : workspace_start;
    return previous;
}

void workspace_initclass(void) noexcept
{
    if (workspace_class) return;
    t_class *c = class_new("workspace", as_method(workspace_new), nullptr, sizeof(Workspace),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(workspace_open), "open", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(workspace_revealinfinder), "revealinfinder", ZOL_ARG_GIMME, 0);
    class_register(gensym("nobox"), c);
    workspace_class = c;
}
