// SPDX-License-Identifier: GPL-3.0-or-later
/* The object creator. It is one kernel object of an older-kind class, "objectcreator", built at
   start-up through the class builder; its message list maps class names to the constructors of
   classes made from box text, and grows while modules load. Dispatch treats a call on it as a
   call without an object, whose result becomes the newest object. The list is searched linearly
   by name. Growing it moves it: the class and the creator are pointed at the new list and the
   old one is kept, since a constructor running from it may be what loaded the module. Main
   thread only. */
#include "kernel/object/classes/creator_internal.h"

#include <cstring>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/classbuilder_internal.h"
#include "zol_sysmem.h"

namespace {

constexpr t_ptr_size creator_entries_per_growth = 32;

t_messlist *creator_list = nullptr;  // the creator class's message list: its holder
t_object *creator = nullptr;
t_object *newest = nullptr;          // the address of this is bound to "g_zol_newest"

t_class *creator_class()
{
    return creator_list ? reinterpret_cast<t_class *>(creator_list[0].m_sym) : nullptr;
}

t_ptr_size capacity_of(t_messlist *list)
{
    return sysmem_ptrsize(list) / sizeof(t_messlist);
}

// Room for one more entry before the terminator; false when the memory could not be had.
bool make_room(t_class *c)
{
    t_ptr_size count = static_cast<t_ptr_size>(c->c_messcount);
    t_ptr_size capacity = capacity_of(c->c_messlist);
    if (count + 1 <= capacity) return true;
    t_ptr_size entries = capacity + creator_entries_per_growth;
    auto *list = reinterpret_cast<t_messlist *>(sysmem_newptrclear(entries * sizeof(t_messlist)));
    if (!list) return false;
    std::memcpy(list, c->c_messlist, count * sizeof(t_messlist));
    classbuilder_retirelist(c->c_messlist);
    c->c_messlist = list;
    creator->o_messlist = list + 1;
    creator_list = list;
    return true;
}

}  // namespace

t_zol_err creator_init(void) noexcept
{
    if (creator) return ZOL_ERR_NONE;
    t_symbol *name = gensym("objectcreator");
    if (classbuilder_push(nullptr, name, 0, nullptr) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    classbuilder_setup(name, nullptr, sizeof(t_object), 0);
    classbuilder_finish(&creator_list);
    creator = static_cast<t_object *>(object_alloc(creator_class()));
    if (!creator) return ZOL_ERR_OUT_OF_MEMORY;
    creator_setnewest(nullptr);
    return ZOL_ERR_NONE;
}

t_object *creator_object(void) noexcept
{
    return creator;
}

t_messlist *creator_findentry(t_symbol *classname) noexcept
{
    if (!creator_list || !classname) return nullptr;
    for (t_messlist *entry = creator_list + 1; entry->m_sym; ++entry) {
        if (entry->m_sym == classname) return entry;
    }
    return nullptr;
}

t_messlist *creator_addentry(const t_messlist *entry) noexcept
{
    if (!entry || !entry->m_sym || !creator) return nullptr;
    if (t_messlist *existing = creator_findentry(entry->m_sym)) {
        *existing = *entry;
        class_methods_changed();
        return existing;
    }
    t_class *c = creator_class();
    if (!make_room(c)) return nullptr;
    t_messlist *added = c->c_messlist + c->c_messcount - 1;  // the terminator's place
    *added = *entry;
    std::memset(added + 1, 0, sizeof(t_messlist));
    c->c_messcount += 1;
    class_methods_changed();
    return added;
}

void creator_setnewest(t_object *x) noexcept
{
    newest = x;
    // Bound again each time: the record is the one thing the symbol may lead to.
    static t_symbol *const slot = gensym("g_zol_newest");  // every object made comes here
    slot->s_thing = reinterpret_cast<t_object *>(&newest);
}

t_object *creator_newest(void) noexcept
{
    return newest;
}
