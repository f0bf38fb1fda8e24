// SPDX-License-Identifier: GPL-3.0-or-later
/* The template choices: the documents of the template folders (the application's, the
   packages' and the user's), named without their suffix, sorted, after the translated "<none>". The folders are
   listed again on every call, so a template saved meanwhile is offered. Main thread. */
#include "app/prefs/templates/templates_internal.h"

#include <cstring>

#include "zol_path.h"
#include "zol_translation.h"
#include "zol_sysmem.h"

namespace {

void add_template_names(int16_t folder, t_atom_long *count, t_symbol ***names)
{
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        if (type == ZOL_FILETYPE_FOLDER || name[0] == '.') continue;
        if (char *dot = std::strrchr(name, '.')) *dot = '\0';
        auto *grown = reinterpret_cast<t_symbol **>(
            sysmem_resizeptr(*names, static_cast<t_ptr_size>(*count + 1) * sizeof(t_symbol *)));
        if (!grown) break;
        *names = grown;
        (*names)[(*count)++] = gensym(name);
    }
    path_closefolder(listing);
}

}  // namespace

t_zol_err templates_getchoices(t_atom_long *count, t_symbol ***names) noexcept
{
    if (!count || !names) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *names = nullptr;
    t_atom_long found = 0;
    t_symbol **listed = nullptr;
    try {
        for (int16_t folder : templates_folders())
            add_template_names(folder, &found, &listed);
    } catch (...) {
        // Out of memory: the choices found so far.
    }
    if (found > 1) symbolarray_sort(found, listed);
    auto *out = reinterpret_cast<t_symbol **>(
        sysmem_newptr(static_cast<t_ptr_size>(found + 1) * sizeof(t_symbol *)));
    if (!out) {
        sysmem_freeptr(listed);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    out[0] = symbol_tr(gensym("<none>"));
    for (t_atom_long i = 0; i < found; ++i) out[i + 1] = listed[i];
    sysmem_freeptr(listed);
    *count = found + 1;
    *names = out;
    return ZOL_ERR_NONE;
}
