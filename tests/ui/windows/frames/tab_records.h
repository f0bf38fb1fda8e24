// SPDX-License-Identifier: GPL-3.0-or-later
/* A tab record of the tests' own for a patcher's tab list: an object with the attributes
   "tabname" (symbol) and "tabpatcher" (object), as a patcher window's tabs read them, and the
   call that lists one without the patcher's own root tab. Main thread. */
#pragma once

#include <cstddef>

#include "patcher/document/views/jpatcher_tabs.h"
#include "zol_attr.h"
#include "zol_object.h"

namespace tab_records {

// A tab record: its name and the patcher it shows.
struct Record {
    t_object ob;
    t_symbol *tabname;
    t_object *tabpatcher;
};

inline t_class *record_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_tabrecord", nullptr, nullptr, sizeof(Record), nullptr, 0);
        class_addattr(made, attr_offset_new("tabname", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(Record, tabname)));
        class_addattr(made, attr_offset_new("tabpatcher", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(Record, tabpatcher)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A new record naming patcher (which may be null) under name.
inline t_object *new_record(const char *name, t_object *patcher)
{
    auto *r = static_cast<Record *>(object_alloc(record_class()));
    if (!r) return nullptr;
    r->tabname = gensym(name);
    r->tabpatcher = patcher;
    return &r->ob;
}

// Lists record with patcher as the test's only kind of tab: a patcher shows its own root tab
// by default, which these tests leave out.
inline t_zol_err add_to(t_object *patcher, t_object *record)
{
    if (!jpatcher_get_tablist(patcher))
        object_attr_setlong(patcher, gensym("showrootpatcherontab"), 0);
    return jpatcher_tab_add(patcher, record);
}

}  // namespace tab_records
