// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's modified state. A patcher is modified when the top of its undo stack is not
   the position recorded at its last save, when a box marked it edited (a dict saving its
   contents with the document), or when a patcher inside it is modified. Writing the "dirty"
   attribute 1 changes nothing (the state is computed); writing 0 records the present positions
   as saved, which is what a save and the application's "clean" do. Main thread. */
#include "patcher/document/jpatcher_dirty_internal.h"
#include "patcher/document/jpatcher_record.h"

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/editing/undo_internal.h"
#include "zol_attr.h"

namespace {

t_symbol *edited_key()
{
    static t_symbol *const key = gensym("dirty");
    return key;
}

t_atom_long top_serial(t_jpatcher *x)
{
    t_object *manager = x->controller ? jpatchercontroller_getundomanager(x->controller) : nullptr;
    return manager ? undomanager_topserialnumber(manager) : 0;
}

bool own_changes(t_jpatcher *x)
{
    t_atom_long edited = 0;
    object_obex_lookuplong(x, edited_key(), &edited);
    return edited || top_serial(x) != x->savedserialnumber;
}

t_atom_long sub_changed(t_object *sub, void *) noexcept
{
    t_jpatcher *s = jpatcher_record(sub);
    return s && own_changes(s) ? 1 : 0;
}

t_atom_long sub_clean(t_object *sub, void *) noexcept
{
    if (t_jpatcher *s = jpatcher_record(sub)) {
        s->savedserialnumber = top_serial(s);
        object_obex_storelong(s, edited_key(), 0);
    }
    return 0;
}

t_zol_err dirty_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, jpatcher_isdirty(x));
    return ZOL_ERR_NONE;
}

t_zol_err dirty_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && av && atom_getlong(av) == 0) jpatcher_markclean(x);
    return ZOL_ERR_NONE;
}

}  // namespace

void jpatcher_dirty_addattr(t_class *c) noexcept
{
    class_addattr(c, attribute_new("dirty", gensym("char"), 0, as_method(dirty_get),
                                   as_method(dirty_set)));
}

int32_t jpatcher_isdirty(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->cansave || x->collective) return 0;
    if (own_changes(x)) return 1;
    return jpatcher_subpatcherwalk(patcher, sub_changed, nullptr, 0, nullptr) ? 1 : 0;
}

void jpatcher_markedited(t_object *patcher) noexcept
{
    if (jpatcher_record(patcher)) object_obex_storelong(patcher, edited_key(), 1);
}

void jpatcher_markclean(t_object *patcher) noexcept
{
    if (!jpatcher_record(patcher)) return;
    sub_clean(patcher, nullptr);
    jpatcher_subpatcherwalk(patcher, sub_clean, nullptr, 0, nullptr);
}

void jpatcher_dirty_restored(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    t_object *manager = x && x->controller ? jpatchercontroller_getundomanager(x->controller)
                                           : nullptr;
    if (manager) x->savedserialnumber = undomanager_baseserialnumber(manager);
}
