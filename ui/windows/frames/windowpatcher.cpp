// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/frames/windowpatcher.h"

#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"

// Builds a patcher from one dictionary holding the parsed attributes and the title, passed as a
// single atom. The dictionary and the atoms are freed here whether or not creation succeeds, so
// only the patcher is left to the caller.
t_object *windowpatcher_new(const char *attributes, t_symbol *title) noexcept
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (atom_setparse(&ac, &av, attributes) != ZOL_ERR_NONE) return nullptr;
    t_dictionary *d = dictionary_new();
    t_object *patcher = nullptr;
    if (d) {
        attr_args_dictionary(d, static_cast<int16_t>(ac), av);
        dictionary_appendsym(d, gensym("title"), title ? title : gensym(""));
        t_atom a;
        atom_setobj(&a, d);
        patcher = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
        object_free(d);
    }
    sysmem_freeptr(av);
    if (!patcher) return nullptr;
    // Set on the finished object, so these values replace whatever the attribute text gave.
    object_attr_setlong(patcher, gensym("locked"), 1);
    object_attr_setlong(patcher, gensym("enablehscroll"), 0);
    object_attr_setlong(patcher, gensym("enablevscroll"), 0);
    return patcher;
}
