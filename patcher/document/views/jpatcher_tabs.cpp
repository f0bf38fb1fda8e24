// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's list of tab records: inserting in box order, removing, sorting again after a
   box moved, and the two look-ups windows and scripts use. Records are not owned by the list:
   each belongs to the patcher it shows (its tab holder). Main thread. */
#include "patcher/document/views/jpatcher_tabs.h"

#include <algorithm>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_atom.h"
#include "zol_jbox.h"

namespace {

void tell_views(t_object *patcher)
{
    t_atom a;
    atom_setsym(&a, gensym("tabschanged"));
    jpatcher_patchernotify(patcher, 1, &a);
}

const double *place_of(t_object *record)
{
    t_object *box = patchertabimpl_box(record);
    return box ? reinterpret_cast<t_jbox *>(box)->b_patching_rect : nullptr;
}

// a goes before b: b lies further right, or as far right and further down. A record without a
// box goes before every record with one, and nothing goes before a record without a box.
bool goes_before(const double *a, const double *b)
{
    if (!b) return false;
    if (!a) return true;
    return b[0] > a[0] || (b[0] == a[0] && b[1] > a[1]);
}

struct Entry {
    t_object *record;
    const double *place;
};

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
    if (!x->tablist) {
        x->tablist = linklist_new();
        if (!x->tablist) return ZOL_ERR_OUT_OF_MEMORY;
        linklist_flags(x->tablist, ZOL_OBJ_FLAG_REF);  // records belong to their patchers
        // A patcher with tabs shows them; it is no longer offered a tab of its own elsewhere.
        jpatcher_tab_showroot(patcher, x->showrootpatcherontab);
        object_attr_setdisabled(patcher, gensym("showontab"), 1);
    }
    if (!x->tablist) return ZOL_ERR_GENERIC;  // the root tab went again (its mode is 0)
    if (linklist_objptr2index(x->tablist, record) >= 0) return ZOL_ERR_NONE;
    const double *place = place_of(record);
    t_atom_long at = -1;
    const t_atom_long size = linklist_getsize(x->tablist);
    for (t_atom_long i = 0; i < size && at < 0; ++i)
        if (goes_before(place, place_of(static_cast<t_object *>(linklist_getindex(x->tablist, i)))))
            at = i;
    if (at < 0) linklist_append(x->tablist, record);
    else linklist_insertindex(x->tablist, record, at);
    tell_views(patcher);
    return ZOL_ERR_NONE;
}

namespace {

// The list goes; so does the patcher's own holder, which is then its only record.
void collapse(t_jpatcher *x)
{
    t_linklist *list = x->tablist;
    x->tablist = nullptr;
    linklist_chuck(list);
    if (t_object *holder = x->tabholder) {
        x->tabholder = nullptr;
        object_free(holder);
    }
}

}  // namespace

void jpatcher_tab_remove(t_object *patcher, t_object *record) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    if (x->tablist && linklist_objptr2index(x->tablist, record) >= 0)
        linklist_chuckobject(x->tablist, record);
    if (x->tablist) {
        const t_atom_long left = linklist_getsize(x->tablist);
        if (left == 0) collapse(x);
        else if (left == 1 && x->tabholder && linklist_getindex(x->tablist, 0) == x->tabholder)
            collapse(x);
    }
    tell_views(patcher);
}

void jpatcher_tab_resort(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->tablist) return;
    try {
        std::vector<Entry> entries;
        const t_atom_long size = linklist_getsize(x->tablist);
        entries.reserve(static_cast<size_t>(size));
        bool sorted = true;
        for (t_atom_long i = 0; i < size; ++i) {
            auto *record = static_cast<t_object *>(linklist_getindex(x->tablist, i));
            entries.push_back({record, place_of(record)});
            if (i > 0 && goes_before(entries[i].place, entries[i - 1].place)) sorted = false;
        }
        if (sorted) return;
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return goes_before(a.place, b.place);
        });
        linklist_clear(x->tablist);
        for (const Entry &e : entries) linklist_append(x->tablist, e.record);
    } catch (...) {
        return;  // out of memory: the old order stands
    }
    tell_views(patcher);
}

void jpatcher_tab_freelist(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    // The holder leaves whichever list holds it; records still listed here outlive the list.
    if (t_object *holder = x->tabholder) {
        x->tabholder = nullptr;
        object_free(holder);
    }
    t_linklist *list = x->tablist;
    x->tablist = nullptr;
    if (!list) return;
    jpatcher_list_each(list, [&](t_object *record) {
        patchertabimpl_forgetowner(record, patcher);
        return false;
    });
    linklist_chuck(list);
}

namespace {

t_object *tabpatcher_of(t_object *record)
{
    return record ? static_cast<t_object *>(object_attr_getobj(record, gensym("tabpatcher")))
                  : nullptr;
}

void *patcher_gettabpatcherbyname(t_jpatcher *x, t_symbol *name) noexcept
{
    t_object *found = nullptr;
    jpatcher_list_each(x->tablist, [&](t_object *record) {
        t_jpatcher *shown = jpatcher_record(tabpatcher_of(record));
        if (!shown) return false;
        // An untitled patcher goes by its name; "unnamed" is only what its tab reads.
        t_symbol *title = shown->title ? shown->title : gensym("");
        if ((*title->s_name && title == name) || (!*title->s_name && shown->name == name))
            found = &shown->ob;
        return found != nullptr;
    });
    return found;
}

void *patcher_gettabpatcherbyindex(t_jpatcher *x, t_atom_long index) noexcept
{
    if (!x->tablist || index < 0 || index >= linklist_getsize(x->tablist)) return nullptr;
    return tabpatcher_of(static_cast<t_object *>(linklist_getindex(x->tablist, index)));
}

}  // namespace

void jpatcher_tabs_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_gettabpatcherbyname), "gettabpatcherbyname");
    class_addcodemethod(c, as_method(patcher_gettabpatcherbyindex), "gettabpatcherbyindex");
}
