// SPDX-License-Identifier: GPL-3.0-or-later
/* The snippet library as a drop target's helper. A snippet file is a patcher document whose
   "snippetinfo" may name a type; the type says which kind of patcher the snippet is made for,
   so a code-generation snippet is never offered to an ordinary patcher and the reverse. Main
   thread. */
#include "browser/search/snippetlibrary_internal.h"

#include <cstdio>

#include "app/shell/receiver/contentfolders.h"
#include "patcher/document/drag/jdrag.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_path.h"

namespace {

// The folder and file name of the snippet a drag item names; false when it cannot be found.
bool find_snippet(const char *name, int16_t *folder, char *file)
{
    if (!name || !name[0]) return false;
    if (jdrag_pathlike(name)) return path_frompathname(name, folder, file) == 0 && file[0];
    std::snprintf(file, ZOL_PATH_MAX, "%s", name);
    t_fourcc type = 0;
    return locatefile_extended(file, folder, &type, nullptr, 0) == 0;
}

// The snippet type a patcher of this class namespace takes; null when it takes none.
t_symbol *type_for(t_symbol *name_space)
{
    if (!name_space || name_space == gensym("") || name_space == gensym("box")) return gensym("");
    if (name_space == gensym("dsp.qub")) return gensym("qubaudio");
    if (name_space == gensym("vyx.qub")) return gensym("qubvyxel");
    return nullptr;
}

}  // namespace

int32_t snippetlibrary_accepts(t_object *patcher, t_object *drag, t_atom_long index) noexcept
{
    if (!patcher) return 0;
    t_symbol *wanted = type_for(object_attr_getsym(patcher, gensym("classnamespace")));
    if (!wanted) return 0;
    int16_t folder = 0;
    char file[ZOL_PATH_MAX] = {};
    if (!find_snippet(jdrag_getitemstring(drag, index, 0, 0), &folder, file)) return 0;
    return snippet_gettype(file, folder) == wanted ? 1 : 0;
}

void snippetlibrary_insert(t_object *drag, t_object *view, const char *text) noexcept
{
    if (!view || !text || !text[0]) return;
    auto *patcher = static_cast<t_object *>(object_attr_getobj(view, gensym("patcher")));
    auto *controller =
        patcher ? static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")))
                : nullptr;
    if (!controller) return;
    double x = 0, y = 0;
    jdrag_getlocation(drag, view, &x, &y);
    jpatchercontroller_pastefileat(controller, text, x, y);
}

void snippetlibrary_installdraghooks(void) noexcept
{
    t_jdrag_snippethooks hooks{};
    hooks.accepts = snippetlibrary_accepts;
    hooks.insert = snippetlibrary_insert;
    jdrag_setsnippethooks(&hooks);
}
