// SPDX-License-Identifier: GPL-3.0-or-later
/* The styles a document brings with it ("styles") and writes back. Reading keeps each
   definition for the patcher (style_keepdefinition): a style of that name the patcher already
   sees wins, and when the two differ the document's definition is remembered for the rest of
   the restore, so that every box made by it that names the style takes the differences as its
   own local values (style_applyaslocal) and looks as it did when it was saved. Writing puts out
   one dictionary per local style of the patcher, in name order, led by its "name" and filled
   by the style itself. Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include "patcher/boxes/jbox_style.h"
#include "zol_atomarray.h"
#include "zol_style.h"
#include "zol_sysmem.h"

t_dictionary *jpatcher_styles_fromdictionary(t_object *patcher, t_dictionary *p) noexcept
{
    if (!jpatcher_is(patcher) || !p) return nullptr;
    t_dictionary *conflicts = nullptr;
    jpatcher_each_dictionary(p, "styles", [&](t_dictionary *style) {
        int32_t conflict = 0;
        if (style_keepdefinition(patcher, style, &conflict) != ZOL_ERR_NONE || !conflict)
            return false;
        t_symbol *name = nullptr;
        if (dictionary_getsym(style, gensym("name"), &name) != ZOL_ERR_NONE || !name)
            return false;
        if (!conflicts) conflicts = dictionary_new();
        t_dictionary *copy = conflicts ? dictionary_clone(style) : nullptr;
        // A later definition of the same name replaces the earlier one.
        if (copy &&
            dictionary_appenddictionary(conflicts, name, reinterpret_cast<t_object *>(copy)) !=
                ZOL_ERR_NONE)
            object_free(copy);
        return false;
    });
    return conflicts;
}

void jpatcher_styles_applyconflict(t_object *patcher, t_object *box,
                                   t_dictionary *conflicts) noexcept
{
    if (!patcher || !box || !conflicts) return;
    t_symbol *style = jbox_get_style(box);
    t_object *definition = nullptr;
    if (*style->s_name &&
        dictionary_getdictionary(conflicts, style, &definition) == ZOL_ERR_NONE && definition)
        style_applyaslocal(patcher, box, style, reinterpret_cast<t_dictionary *>(definition));
}

void jpatcher_styles_todictionary(t_object *patcher, t_dictionary *p) noexcept
{
    if (!p || !jpatcher_is(patcher)) return;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (style_listnames(patcher, &count, &names) != ZOL_ERR_NONE || count == 0) return;
    t_atomarray *array = atomarray_new(0, nullptr);
    if (array) {
        atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
        for (t_atom_long i = 0; i < count; ++i) {
            t_object *style = style_find(patcher, names[i]);
            t_dictionary *entry = style ? dictionary_new() : nullptr;
            if (!entry) continue;
            dictionary_appendsym(entry, gensym("name"), names[i]);
            object_method(style, gensym("appendtodictionary"), entry);
            t_atom a;
            atom_setobj(&a, entry);
            if (atomarray_appendatom(array, &a) != ZOL_ERR_NONE) object_free(entry);
        }
        dictionary_appendatomarray(p, gensym("styles"), reinterpret_cast<t_object *>(array));
    }
    sysmem_freeptr(names);
}
