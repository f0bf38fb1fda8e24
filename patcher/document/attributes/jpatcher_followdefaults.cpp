// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher follows a changed object default: it listens to the global defaults store and to
   the store in its own "defaults" entry, and when a default changes, the patcher itself and its
   own boxes of that class take the new value while they still hold the old one. Subpatchers
   listen for themselves. A store of the patcher's own that holds the same default wins over a
   change from any other store. Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <vector>

#include "app/prefs/defaults/defaults_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "zol_attr.h"

namespace {

t_object *own_store(t_jpatcher *x)
{
    t_object *store = nullptr;
    if (object_obex_lookup(x, gensym("defaults"), &store) != ZOL_ERR_NONE) return nullptr;
    return store && liveobject_check(store) ? store : nullptr;
}

// The patcher first, then its own boxes: a copy, since a setter may add or remove boxes.
std::vector<t_object *> followers(t_jpatcher *x)
{
    std::vector<t_object *> objects{&x->ob};
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        objects.push_back(box);
        return false;
    });
    return objects;
}

bool follows(t_object *object, const t_defaults_change *change)
{
    return object_classname(object) == change->classname &&
           object_attr_attr_get(object, change->attrname, gensym("defaultname")) != nullptr;
}

void value_changed(t_jpatcher *x, t_object *sender, const t_defaults_change *change)
{
    if (!change || !change->classname || !change->attrname) return;
    t_object *own = own_store(x);
    if (own && own != sender && defaults_lookup(own, change->classname, change->attrname))
        return;
    for (t_object *object : followers(x)) {
        if (object != &x->ob && !liveobject_check(object)) continue;
        if (follows(object, change)) defaults_attr_setifunchanged(object, change);
    }
}

void update_ended(t_jpatcher *x, t_object *sender)
{
    t_object *own = own_store(x);
    if (own && own != sender) return;
    for (t_object *object : followers(x)) {
        if (object != &x->ob && !liveobject_check(object)) continue;
        defaults_applypending(sender, object);
    }
}

}  // namespace

void jpatcher_defaults_attach(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    defaults_initclass();
    if (t_object *store = defaults_store()) {
        object_attach_byptr(patcher, store);
        x->defaultsstore = store;
    }
    if (t_object *own = own_store(x)) object_attach_byptr_register(patcher, own, gensym("nobox"));
}

void jpatcher_defaults_detach(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    if (x->defaultsstore) object_detach_byptr(patcher, x->defaultsstore);
    x->defaultsstore = nullptr;
    if (t_object *own = own_store(x)) object_detach_byptr(patcher, own);
}

int32_t jpatcher_defaults_notify(t_object *patcher, t_symbol *s, t_object *sender,
                                 void *data) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !s || sender == patcher) return 0;
    if (s == gensym("defaultvaluechanged")) {
        value_changed(x, sender, static_cast<const t_defaults_change *>(data));
        return 1;
    }
    if (s == gensym("defaultupdatetransaction")) {
        update_ended(x, sender);
        return 1;
    }
    // The global store went first (its owner freed it): nothing is left to leave.
    if (s == gensym("free") && sender == x->defaultsstore) {
        x->defaultsstore = nullptr;
        return 1;
    }
    return 0;
}
