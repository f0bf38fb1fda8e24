// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's "dirty" mark, in the least form boxes need until the document and its saving
   exist: a char attribute kept in the patcher's per-object storage, so the patcher record
   itself does not change. Boxes that save their contents with the document (a dict with embed
   on) set it when those contents change; saving will clear it. */
#include "patcher/document/jpatcher_dirty_internal.h"

#include "kernel/object/method_cast.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

t_symbol *dirty_key()
{
    static t_symbol *const key = gensym("dirty");
    return key;
}

t_zol_err dirty_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    if (*ac < 1 || !*av) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 1;
    t_atom_long dirty = 0;
    object_obex_lookuplong(x, dirty_key(), &dirty);
    atom_setlong(*av, dirty ? 1 : 0);
    return ZOL_ERR_NONE;
}

t_zol_err dirty_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_atom_long on = ac > 0 && av ? atom_getlong(av) : 0;
    return object_obex_storelong(x, dirty_key(), on ? 1 : 0);
}

}  // namespace

void jpatcher_dirty_addattr(t_class *c) noexcept
{
    class_addattr(c, attribute_new("dirty", gensym("char"), 0, as_method(dirty_get),
                                   as_method(dirty_set)));
}
