// SPDX-License-Identifier: GPL-3.0-or-later
/* Patcher kinds by owning object, and look-ups in the toolbar command lists that
   "includetoolbaritem" and "excludetoolbaritem" keep. */
#include "patcher/document/views/jpatcher_kinds.h"

#include "kernel/object/objects/liveobject.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_linklist.h"

namespace {

t_jpatcher *record(t_object *patcher)
{
    return jpatcher_is(patcher) ? reinterpret_cast<t_jpatcher *>(patcher) : nullptr;
}

bool owned_by(t_object *patcher, const char *classname)
{
    t_jpatcher *x = record(patcher);
    // The owning object is not attached: it may be gone before the patcher.
    return x && x->assoc && liveobject_check(x->assoc) &&
           object_classname(x->assoc) == gensym(classname);
}

}  // namespace

int32_t jpatcher_is_wexopatcher(t_object *patcher) noexcept
{
    return owned_by(patcher, "wexopatcher") ? 1 : 0;
}

int32_t jpatcher_is_qubpatcher(t_object *patcher) noexcept
{
    return owned_by(patcher, "qub.patcher") ? 1 : 0;
}

int32_t jpatcher_toolbarlist_contains(t_object *patcher, int32_t added, t_symbol *name) noexcept
{
    t_jpatcher *x = record(patcher);
    if (!x || !name) return 0;
    t_linklist *list = added ? x->toolbaradditions : x->toolbarexclusions;
    return list && linklist_objptr2index(list, name) >= 0 ? 1 : 0;
}
