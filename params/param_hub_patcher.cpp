// SPDX-License-Identifier: GPL-3.0-or-later
/* The hub's messages about the patchers of its holder: "bogusify", sent by a patcher about to
   be freed, turns the records of the objects in it and below it into placeholders, which the
   hub then owns and frees at the next gather (or with itself); "enablemapping" switches the
   mapping learn state of the holder's objects. Main thread. */
#include "kernel/object/classes/method_cast.h"
#include "params/param_hub_internal.h"
#include "params/param_hub_record.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

// Sub-patchers nest at most this deep; deeper ones are left alone.
constexpr int32_t deepest = 256;

t_param_object *record_of(t_object *object)
{
    t_object *found = nullptr;
    if (object_obex_lookup(object, gensym("_parameter"), &found) != ZOL_ERR_NONE ||
        !param_hub_live(found) || object_classname(found) != gensym("param_object"))
        return nullptr;
    return reinterpret_cast<t_param_object *>(found);
}

// Only the records of this hub: a device inside the patcher has a hub of its own.
void make_placeholder(t_param_hub *x, t_object *object)
{
    t_param_object *p = record_of(object);
    if (!p || param_object_gethub(p, 0) != &x->ob) return;
    param_object_bogusify(p);
    object_obex_chuck(object, gensym("_parameter"));
    x->state->placeholders.insert(p);
}

template <typename Fn> void each_object_below(t_object *patcher, Fn &&fn, int32_t depth)
{
    if (depth > deepest) return;
    for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box)) {
        t_object *object = jbox_get_object(box);
        if (!param_hub_live(object)) continue;
        if (object != patcher) fn(object);
        for (int32_t index = 0; index < 4096;) {
            const int32_t asked = index;
            t_object *sub = object_subpatcher(object, &index, nullptr);
            if (!sub || sub == patcher || !jpatcher_is(sub)) break;
            each_object_below(sub, fn, depth + 1);
            if (index == asked) break;  // it answers one patcher, itself
        }
    }
}

void *hub_bogusify(t_param_hub *x, t_object *patcher) noexcept
{
    if (!param_hub_live(patcher) || !jpatcher_is(patcher)) return nullptr;
    each_object_below(patcher, [x](t_object *object) { make_placeholder(x, object); }, 0);
    return nullptr;
}

struct Learning {
    t_symbol *name;
    t_atom_long flag;
};

t_atom_long set_learning(void *data, t_object *object) noexcept
{
    auto *learning = static_cast<Learning *>(data);
    if (param_hub_live(object) && object_attr_get(object, learning->name))
        object_attr_setlong(object, learning->name, learning->flag);
    return 0;  // every object is visited
}

// The holder's walk of its objects, sub-patchers included.
constexpr t_atom_long walk_descend = 1;

void *hub_enablemapping(t_param_hub *x, t_ptr_int flag) noexcept
{
    if (!x->holder || !jpatcher_is(x->holder)) return nullptr;
    Learning learning{gensym("learning"), flag ? 1 : 0};
    t_atom_long stopped = 0;
    object_method(x->holder, gensym("iterate"), reinterpret_cast<void *>(set_learning),
                  &learning, reinterpret_cast<void *>(walk_descend), &stopped);
    return nullptr;
}

}  // namespace

void param_hub_addpatchermethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(hub_bogusify), "bogusify");
    class_addcodemethod(c, as_method(hub_enablemapping), "enablemapping");
}
