// SPDX-License-Identifier: GPL-3.0-or-later
/* The name of the style a box uses ("style"): kept in the box's own table, so boxes that use
   no style carry nothing, and saved in the box entry only when set. The patcher looks styles
   up by this name when it writes the styles its boxes use, and renames it when a pasted style
   had to take another name. Main thread. */
#include "patcher/boxes/jbox_internal.h"

#include "kernel/object/method_cast.h"
#include "zol_attr.h"
#include "zol_linklist.h"

namespace {

t_symbol *style_key()
{
    static t_symbol *const key = gensym("##boxstyle##");
    return key;
}

t_zol_err style_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    if (!*av || *ac < 1) {
        char allocated = 0;
        if (atom_alloc(ac, av, &allocated) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 1;
    atom_setsym(*av, jbox_get_style(x));
    return ZOL_ERR_NONE;
}

t_zol_err style_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    if (!name || !*name->s_name) {
        object_obex_storeflags(x, style_key(), nullptr, ZOL_OBJ_FLAG_DATA);
        return ZOL_ERR_NONE;
    }
    return object_obex_storeflags(x, style_key(), reinterpret_cast<t_object *>(name),
                                  ZOL_OBJ_FLAG_DATA);
}

}  // namespace

void jbox_style_addattribute(t_class *c) noexcept
{
    t_object *attribute = attribute_new("style", gensym("symbol"), 0, as_method(style_get),
                                        as_method(style_set));
    if (attribute) class_addattr(c, attribute);
}

void jbox_style_fromdictionary(t_object *box, t_dictionary *d) noexcept
{
    static t_symbol *const key = gensym("style");
    t_symbol *name = nullptr;
    if (d && dictionary_getsym(d, key, &name) == ZOL_ERR_NONE && name && *name->s_name)
        object_obex_storeflags(box, style_key(), reinterpret_cast<t_object *>(name),
                               ZOL_OBJ_FLAG_DATA);
}

t_symbol *jbox_get_style(t_object *box) noexcept
{
    t_object *name = nullptr;
    if (!box || object_obex_lookup(box, style_key(), &name) != ZOL_ERR_NONE || !name)
        return gensym("");
    return reinterpret_cast<t_symbol *>(name);
}
