// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's list of tab records: adding, removing and telling the views. Main thread. */
#include "patcher/document/jpatcher_tabs.h"

#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_atom.h"

namespace {

// Called after the list has changed, so a view that reads it back on "tabschanged" finds the new
// state.
void tell_views(t_object *patcher)
{
    t_atom a;
    atom_setsym(&a, gensym("tabschanged"));
    jpatcher_patchernotify(patcher, 1, &a);
}

}  // namespace

t_linklist *jpatcher_get_tablist(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    return x ? x->tablist : nullptr;
}

t_zol_err jpatcher_tab_add(t_object *patcher, t_object *record) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !record) return ZOL_ERR_GENERIC;
    if (!x->tablist) x->tablist = linklist_new();
    if (!x->tablist) return ZOL_ERR_OUT_OF_MEMORY;
    // A record already listed counts as success, and the views are not told since nothing changed.
    if (linklist_objptr2index(x->tablist, record) >= 0) return ZOL_ERR_NONE;
    linklist_append(x->tablist, record);
    tell_views(patcher);
    return ZOL_ERR_NONE;
}

void jpatcher_tab_remove(t_object *patcher, t_object *record) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->tablist || linklist_objptr2index(x->tablist, record) < 0) return;
    // Chucking unlinks the record without freeing it, as the list does not own its records.
    linklist_chuckobject(x->tablist, record);
    // Dropped before the views are told: when the last of one record goes, they get null from
    // jpatcher_get_tablist, not an empty list.
    if (linklist_getsize(x->tablist) == 0) jpatcher_tab_freelist(patcher);
    tell_views(patcher);
}

void jpatcher_tab_freelist(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->tablist) return;
    linklist_chuck(x->tablist);
    // Null makes a repeated call return early and lets the next jpatcher_tab_add start a new list.
    x->tablist = nullptr;
}
