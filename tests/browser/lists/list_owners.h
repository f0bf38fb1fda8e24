// SPDX-License-Identifier: GPL-3.0-or-later
/* Stand-ins for the documentation boxes the list views belong to, until those boxes land: an
   owner that answers "categorytable" with a table the test builds and keeps "selectedname",
   and a client attached to it that records every notification (message and data). Entries and
   results are objects of a small class of their own. */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/lists/listtables.h"
#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "zol_attr.h"

namespace list_owners {

struct Owner {
    t_object ob;
    t_obc_category *records;  // the test's
    int32_t count;
    t_symbol *selectedname;
};

inline void *owner_table(Owner *x, t_obc_category **records, int32_t *count) noexcept
{
    *records = x->records;
    *count = x->count;
    return nullptr;
}

inline t_class *owner_class()
{
    static t_class *c = test_class_new("zl_list_owner", sizeof(Owner), [](t_class *k) {
        class_addcodemethod(k, as_method(owner_table), "categorytable");
        class_addattr(k, attr_offset_new("selectedname", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(Owner, selectedname)));
    });
    return c;
}

struct Heard {
    std::string message;
    void *data;
};

struct Client {
    t_object ob;
    std::vector<Heard> *heard;
};

inline void *client_notify(Client *x, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    if (msg != gensym("attr_modified")) x->heard->push_back({msg->s_name, data});
    return nullptr;
}

inline t_class *client_class()
{
    static t_class *c = test_class_new("zl_list_client", sizeof(Client), [](t_class *k) {
        class_addcodemethod(k, as_method(client_notify), "notify");
    });
    return c;
}

// An entry or result: the object header first, then the fields the lists read.
inline t_class *entry_class()
{
    static t_class *c = test_class_new("zl_list_entry", sizeof(t_query_result));
    return c;
}

// An owner with a recording client; frees both, and every entry it made, at the end.
struct Made {
    Made()
        : owner(static_cast<Owner *>(object_alloc(owner_class()))),
          client(static_cast<Client *>(object_alloc(client_class())))
    {
        owner->records = nullptr;
        owner->count = 0;
        owner->selectedname = gensym("");
        client->heard = &heard;
        object_attach_byptr_register(client, owner, gensym("nobox"));
    }
    ~Made()
    {
        querylist_setkinds(nullptr, 0);
        object_detach_byptr(client, owner);
        object_free(client);
        object_free(owner);
        for (t_object *e : entries) object_free(e);
        for (t_linklist *l : lists) object_free(l);
    }
    Made(const Made &) = delete;
    Made &operator=(const Made &) = delete;
    t_object *object() const { return &owner->ob; }
    std::vector<Heard> of(const char *message) const
    {
        std::vector<Heard> found;
        for (const Heard &h : heard)
            if (h.message == message) found.push_back(h);
        return found;
    }
    // A category record of n entries "<name>0"...; open and showing all, as new records start.
    void addCategory(const char *name, int n)
    {
        auto &row = entryRows.emplace_back();
        for (int i = 0; i < n; ++i) {
            auto *e = static_cast<t_obc_entry *>(object_alloc(entry_class()));
            e->name = gensym((std::string(name) + std::to_string(i)).c_str());
            e->description = i % 2 ? gensym("described") : nullptr;
            entries.push_back(&e->ob);
            row.push_back(e);
        }
        categories.push_back({gensym(name), nullptr, 1, 1, n});
        for (size_t i = 0; i < categories.size(); ++i)
            categories[i].entries = entryRows[i].empty() ? nullptr : entryRows[i].data();
        owner->records = categories.data();
        owner->count = static_cast<int32_t>(categories.size());
    }
    // A kind of n results of file kind, closed to its limit.
    t_query_kind *addKind(const char *name, int n, const char *kind = "patcher")
    {
        t_linklist *results = linklist_new();
        linklist_flags(results, ZOL_OBJ_FLAG_REF);  // the entries are freed here, not by the list
        lists.push_back(results);
        for (int i = 0; i < n; ++i) {
            auto *r = static_cast<t_query_result *>(object_alloc(entry_class()));
            r->name = gensym((std::string(name) + std::to_string(i)).c_str());
            r->filekind = gensym(kind);
            r->description = nullptr;
            entries.push_back(&r->ob);
            linklist_append(results, &r->ob);
        }
        kinds.push_back(std::make_unique<t_query_kind>(t_query_kind{gensym(name), n, results, 1, 0}));
        kindPointers.push_back(kinds.back().get());
        querylist_setkinds(kindPointers.data(), static_cast<int32_t>(kindPointers.size()));
        return kinds.back().get();
    }
    // The table rebuilt as a filter does: new records, flags copied by name.
    void rebuild()
    {
        std::vector<t_obc_category> fresh = categories;
        categories = fresh;
        owner->records = categories.data();
    }

    Owner *owner;
    Client *client;
    std::vector<Heard> heard;
    std::vector<t_object *> entries;
    std::vector<t_linklist *> lists;
    std::vector<t_obc_category> categories;
    std::vector<std::vector<t_obc_entry *>> entryRows;
    std::vector<std::unique_ptr<t_query_kind>> kinds;
    std::vector<t_query_kind *> kindPointers;
};

}  // namespace list_owners
