// SPDX-License-Identifier: GPL-3.0-or-later
/* Dragged items for drop tests: "zoltestdragitem" has a role, a name ("getname"), a colour and
   a label; "zoltestattrowner" stands for an attribute in an inspector and also answers
   "getformat", "getcurrentvalue", "getmsgname" and "sendboxattr" with what the test set. start()
   begins a new drag of such items on the process-wide drag object, which frees them at the next
   reset. Main thread. */
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/drag/jdrag.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace drag_items {

struct Item {
    t_object ob;
    t_symbol *dragrole;
    t_symbol *name;
    double color[4];
    t_symbol *label;
    t_symbol *msgname;
    t_atom values[4];
    t_atom_long valuecount;
    t_atom format[2];
    t_atom_long formatcount;
    t_atom_long sendbox;
};

inline void *item_getname(Item *x, t_symbol **out) noexcept
{
    if (out) *out = x->name;
    return nullptr;
}

inline void *give_atoms(const t_atom *from, t_atom_long n, t_atom_long *ac, t_atom **av)
{
    if (!ac || !av) return nullptr;
    *ac = 0;
    *av = nullptr;
    if (n <= 0) return nullptr;
    *av = reinterpret_cast<t_atom *>(sysmem_newptr(t_ptr_size(sizeof(t_atom) * size_t(n))));
    for (t_atom_long i = 0; *av && i < n; ++i) (*av)[i] = from[i];
    if (*av) *ac = n;
    return nullptr;
}

inline void *owner_getcurrentvalue(Item *x, t_atom_long *ac, t_atom **av) noexcept
{
    return give_atoms(x->values, x->valuecount, ac, av);
}

inline void *owner_getformat(Item *x, t_atom_long *ac, t_atom **av) noexcept
{
    return give_atoms(x->format, x->formatcount, ac, av);
}

inline void *owner_getmsgname(Item *x, t_symbol **out) noexcept
{
    if (out) *out = x->msgname;
    return nullptr;
}

inline void *owner_sendboxattr(Item *x) noexcept
{
    return reinterpret_cast<void *>(x->sendbox);
}

inline void add_item_parts(t_class *c)
{
    class_addattr(c, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(Item, dragrole)));
    class_addattr(c, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr, nullptr,
                                           0, offsetof(Item, color)));
    class_addattr(c, attr_offset_new("label", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(Item, label)));
    class_addcodemethod(c, as_method(item_getname), "getname");
}

inline t_class *item_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zoltestdragitem", nullptr, nullptr, sizeof(Item), nullptr, 0, 0);
        add_item_parts(made);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("zoltestattrowner", nullptr, nullptr, sizeof(Item), nullptr, 0, 0);
        add_item_parts(made);
        class_addcodemethod(made, as_method(owner_getcurrentvalue), "getcurrentvalue");
        class_addcodemethod(made, as_method(owner_getformat), "getformat");
        class_addcodemethod(made, as_method(owner_getmsgname), "getmsgname");
        class_addcodemethod(made, as_method(owner_sendboxattr), "sendboxattr");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline Item *make(const char *role, const std::string &name, bool owner = false)
{
    auto *x = static_cast<Item *>(object_alloc(owner ? owner_class() : item_class()));
    x->dragrole = gensym(role);
    x->name = gensym(name.c_str());
    x->label = gensym("");
    x->msgname = gensym(name.c_str());
    return x;
}

// A new drag of the items (given to the drag, freed by its next reset); the drag object.
inline t_object *start(std::initializer_list<Item *> items)
{
    t_object *drag = jdrag_get();
    jdrag_reset(drag);
    for (Item *x : items) jdrag_additem(drag, x ? &x->ob : nullptr, x ? JDRAG_ITEM_FREE : JDRAG_ITEM_KEPT);
    return drag;
}

// A drag of items of one role, named in order.
inline t_object *start_named(const char *role, std::initializer_list<const char *> names)
{
    t_object *drag = jdrag_get();
    jdrag_reset(drag);
    for (const char *n : names) jdrag_additem(drag, &make(role, n)->ob, JDRAG_ITEM_FREE);
    return drag;
}

// Messages and descriptions of the actions offered, in order.
inline std::vector<std::string> actions(t_object *drag)
{
    std::vector<std::string> out;
    for (t_atom_long i = 0; i < jdrag_actioncount(drag); ++i)
        out.push_back(jdrag_actionmessage(drag, i)->s_name);
    return out;
}

inline std::vector<std::string> descriptions(t_object *drag)
{
    std::vector<std::string> out;
    for (t_atom_long i = 0; i < jdrag_actioncount(drag); ++i)
        out.push_back(jdrag_actiondescription(drag, i));
    return out;
}

// Ends the drag in progress: its items and actions go.
inline void finish()
{
    jdrag_reset(jdrag_get());
}

}  // namespace drag_items
