// SPDX-License-Identifier: GPL-3.0-or-later
/* Stand-ins an autostate meets by class name. They live in a class namespace of their own
   ("zol_autostate_ns"), so they can carry the names "outlet" and "pattrstorage" beside the real
   classes of "box": a box of them is made while its patcher is switched to that namespace.
   - "outlet": two inlets, nothing else; the cord target the autostate must refuse.
   - "pattrstorage": answers "autostate_new" with its first argument and records each
     announcement it hears as "<accepted> <name>/<name>/...".
   Also a "box" class "zol_autostate_container", the object a patcher can belong to
   ("setassoc"), answering "parentpatcher", "getindex" and "subpatcher" from its fields. */
#pragma once

#include <string>
#include <vector>

#include "autostate_fixture.h"
#include "zol_patcherdomain.h"
#include "support/false_restrict.h"

namespace autostate_fixture {

inline t_symbol *doubles_namespace()
{
    return gensym("zol_autostate_ns");
}

struct TwoInlets {
    t_object ob;
};

inline t_class *two_inlets_class();
inline void *two_inlets_new(t_symbol *, int32_t, t_atom *)
{
    auto *x = static_cast<TwoInlets *>(object_alloc(two_inlets_class()));
    if (x) intin(x, 1);
    return x;
}

inline t_class *two_inlets_class()
{
    static t_class *c = [] {
        t_class *made = class_new("outlet", as_method(two_inlets_new), nullptr,
                                  sizeof(TwoInlets), nullptr, ZOL_ARG_GIMME, 0);
        class_register(doubles_namespace(), made);
        patcherdomain_namespace_init(doubles_namespace(), 0);
        return made;
    }();
    return c;
}

struct StorageDouble {
    t_object ob;
    t_atom_long answer;
    std::vector<std::string> *heard;
};

inline t_class *storage_double_class();
inline void *storage_double_new(t_symbol *, int32_t ac, t_atom *av)
{
    auto *x = static_cast<StorageDouble *>(object_alloc(storage_double_class()));
    if (!x) return nullptr;
    x->answer = ac > 0 ? atom_getlong(av) : 1;
    x->heard = new std::vector<std::string>();
    return x;
}

inline void storage_double_free(StorageDouble *x) noexcept
{
    delete x->heard;
}

inline void *storage_double_announced(StorageDouble *x, t_object **, t_symbol **names,
                                      t_ptr_int count, t_ptr_int accepted) noexcept
{
    std::string line = std::to_string(accepted) + " ";
    ZOL_FALSE_RESTRICT_BEGIN
    for (t_ptr_int i = 0; i < count; ++i) line += (i ? "/" : "") + std::string(names[i]->s_name);
    ZOL_FALSE_RESTRICT_END
    x->heard->push_back(line);
    return reinterpret_cast<void *>(x->answer);
}

inline t_class *storage_double_class()
{
    static t_class *c = [] {
        t_class *made = class_new("pattrstorage", as_method(storage_double_new),
                                  as_method(storage_double_free), sizeof(StorageDouble),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(storage_double_announced), "autostate_new",
                        ZOL_ARG_CANT, 0);
        class_register(doubles_namespace(), made);
        patcherdomain_namespace_init(doubles_namespace(), 0);
        return made;
    }();
    return c;
}

// A box of the doubles' namespace in patcher p, made from its text.
inline t_object *make_double_box(t_object *p, const std::string &text)
{
    two_inlets_class();
    storage_double_class();
    object_method(p, gensym("setclassnamespace"), doubles_namespace());
    t_object *made = make_box(p, text);
    object_method(p, gensym("setclassnamespace"), gensym("box"));
    return made;
}

inline std::vector<std::string> heard_by(t_object *storage_box)
{
    auto *x = reinterpret_cast<StorageDouble *>(jbox_get_object(storage_box));
    return x && object_class(&x->ob) == storage_double_class() ? *x->heard
                                                                : std::vector<std::string>{};
}

struct Container {
    t_object ob;
    t_object *parent;   // the patcher its box is in
    t_object *sub;      // the patcher it holds
    t_atom_long index;  // answered by "getindex"
};

inline t_class *container_class();
inline void *container_new(t_symbol *, int32_t, t_atom *)
{
    return object_alloc(container_class());
}

// Answers the parent and also leaves it where it is asked to.
inline void *container_parentpatcher(Container *x, t_object **out) noexcept
{
    if (out) *out = x->parent;
    return x->parent;
}

inline void *container_getindex(Container *x, t_object *) noexcept
{
    return reinterpret_cast<void *>(x->index);
}

inline void *container_subpatcher(Container *x, t_atom_long index, void *) noexcept
{
    return index == 0 ? x->sub : nullptr;
}

inline t_class *container_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zol_autostate_container", as_method(container_new), nullptr,
                                  sizeof(Container), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(container_parentpatcher), "parentpatcher",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(container_getindex), "getindex", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(container_subpatcher), "subpatcher", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

}  // namespace autostate_fixture
