// SPDX-License-Identifier: GPL-3.0-or-later
/* Object collections: each a kernel object (so views can attach and hear "modified") holding
   its named lists of symbols. Changes are told through a queue element, so a burst of edits
   gives views one update. Collections live for the process: the browser keeps them between
   uses, as the object box adds to them whenever its text is entered. Main thread. */
#include "browser/search/objectcollection_internal.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_hashtab.h"
#include "zol_sched.h"

namespace {

constexpr size_t recent_max = 20;

struct Lists {
    std::map<t_symbol *, std::vector<t_symbol *>> named;
};

typedef struct objectcollection {
    t_object ob;
    Lists *lists;      /* owned */
    t_qelem *update;   /* owned; tells the clients "modified" */
} t_objectcollection;

t_class *collection_class = nullptr;

void *collection_update(t_objectcollection *x) noexcept
{
    object_notify(x, gensym("modified"), nullptr);
    return nullptr;
}

void collection_free(t_objectcollection *x) noexcept
{
    if (x->update) qelem_free(x->update);
    std::unique_ptr<Lists> gone(x->lists);
    x->lists = nullptr;
}

t_class *the_class()
{
    if (!collection_class) {
        collection_class = class_new("objectcollection", nullptr, as_method(collection_free),
                                     sizeof(t_objectcollection), nullptr, 0);
        class_register(gensym("nobox"), collection_class);
    }
    return collection_class;
}

t_hashtab *collections = nullptr;  // "namespace|kind" -> collection; kept for the process

t_objectcollection *as_collection(t_object *x)
{
    return x && object_class(x) == collection_class ? reinterpret_cast<t_objectcollection *>(x)
                                                    : nullptr;
}

}  // namespace

t_object *objectcollection_get(t_symbol *name_space, t_symbol *kind) noexcept
{
    if (!name_space || !kind) return nullptr;
    try {
        if (!collections) collections = hashtab_new(0);
        if (!collections) return nullptr;
        t_symbol *key = gensym((std::string(name_space->s_name) + "|" + kind->s_name).c_str());
        t_object *found = nullptr;
        if (hashtab_lookup(collections, key, &found) == ZOL_ERR_NONE && found) return found;
        auto *x = static_cast<t_objectcollection *>(object_alloc(the_class()));
        if (!x) return nullptr;
        x->lists = std::make_unique<Lists>().release();
        x->update = qelem_new(x, as_method(collection_update));
        hashtab_store(collections, key, &x->ob);
        return &x->ob;
    } catch (...) {
        return nullptr;
    }
}

int32_t objectcollection_additem(t_object *collection, t_symbol *list, t_symbol *item) noexcept
{
    t_objectcollection *x = as_collection(collection);
    if (!x || !list || !item) return 0;
    try {
        std::vector<t_symbol *> &items = x->lists->named[list];
        if (!items.empty() && items.front() == item) return 0;
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
        items.insert(items.begin(), item);
        if (list == gensym("recent") && items.size() > recent_max) items.resize(recent_max);
    } catch (...) {
        return 0;
    }
    if (x->update) qelem_set(x->update);
    return 1;
}

int32_t objectcollection_getitems(t_object *collection, t_symbol *list, t_symbol **items,
                                  int32_t max) noexcept
{
    t_objectcollection *x = as_collection(collection);
    if (!x || !list) return 0;
    auto found = x->lists->named.find(list);
    if (found == x->lists->named.end()) return 0;
    const std::vector<t_symbol *> &kept = found->second;
    for (int32_t i = 0; items && i < max && i < static_cast<int32_t>(kept.size()); ++i)
        items[i] = kept[static_cast<size_t>(i)];
    return static_cast<int32_t>(kept.size());
}
