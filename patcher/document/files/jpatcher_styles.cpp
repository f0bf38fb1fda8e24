// SPDX-License-Identifier: GPL-3.0-or-later
/* The styles a document brings with it ("styles") and writes back. Reading hands each style
   dictionary to the style service, which registers it for the patcher under its "name"; a
   style whose name is taken by a different style (a paste from another document) is registered
   under "name[1]", "name[2]" ... instead, and the boxes made by the same restore that use the
   old name are given the new one. Writing gathers the style names the patcher's boxes use and
   puts out one dictionary per name, led by its "name" and filled by the style itself; a name
   without a registered style keeps its slot with the name alone, so the box's choice survives
   a save. Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include "patcher/boxes/jbox_style.h"
#include "zol_atomarray.h"
#include "zol_style.h"
#include "zol_sysmem.h"

t_dictionary *jpatcher_styles_fromdictionary(t_object *patcher, t_dictionary *p) noexcept
{
    if (!jpatcher_is(patcher) || !p) return nullptr;
    t_dictionary *renames = nullptr;
    jpatcher_each_dictionary(p, "styles", [&](t_dictionary *style) {
        if (style_register(patcher, style) != 1) return false;
        t_symbol *name = nullptr;
        if (dictionary_getsym(style, gensym("name"), &name) != ZOL_ERR_NONE || !name)
            name = gensym("");
        t_symbol *renamed = style_register_renamed(patcher, name, style);
        if (!renamed) return false;
        if (!renames) renames = dictionary_new();
        if (renames) dictionary_appendsym(renames, name, renamed);
        return false;
    });
    return renames;
}

void jpatcher_styles_remapbox(t_object *box, t_dictionary *renames) noexcept
{
    if (!box || !renames) return;
    t_symbol *style = jbox_get_style(box);
    t_symbol *renamed = nullptr;
    if (*style->s_name && dictionary_getsym(renames, style, &renamed) == ZOL_ERR_NONE && renamed)
        jbox_set_style(box, renamed);
}

void jpatcher_styles_todictionary(t_object *patcher, t_dictionary *p) noexcept
{
    if (!p) return;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (style_gathernames(patcher, &count, &names) != ZOL_ERR_NONE || count == 0) return;
    t_atomarray *array = atomarray_new(0, nullptr);
    if (array) {
        atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
        for (t_atom_long i = 0; i < count; ++i) {
            t_dictionary *entry = dictionary_new();
            if (!entry) break;
            dictionary_appendsym(entry, gensym("name"), names[i]);
            if (t_object *style = style_lookup(patcher, names[i]))
                object_method(style, gensym("appendtodictionary"), entry);
            t_atom a;
            atom_setobj(&a, entry);
            if (atomarray_appendatom(array, &a) != ZOL_ERR_NONE) object_free(entry);
        }
        dictionary_appendatomarray(p, gensym("styles"), reinterpret_cast<t_object *>(array));
    }
    sysmem_freeptr(names);
}
