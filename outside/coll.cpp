// SPDX-License-Identifier: GPL-3.0-or-later
/* The least "coll": named stores of entries, each an integer or symbol index with a list of
   atoms. Every coll of one name shares one "coll_data" object, bound to the name's symbol and
   freed with its last coll. It answers "store" (index, atoms...), which replaces an entry of
   the same index or appends a new one. Other code (the dict box, the cell grid module) reaches
   the shared data only through the calls of zol_coll.h, each under the data's own recursive
   lock, which the coll's own messages take too. Messages come on the main thread. */
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "outside/coll_internal.h"
#include "zol_atom.h"
#include "zol_coll.h"

namespace {

struct Entry {
    bool integer;            /* indexed by number, else by symbol */
    t_atom_long number;
    t_symbol *symbol;
    std::vector<t_atom> atoms;
};

struct CollData {
    t_object ob;
    t_symbol *name;
    int32_t users;                 /* coll objects sharing it */
    std::vector<Entry> *entries;   /* made in coll_data_new, deleted in coll_data_free */
    std::recursive_mutex *lock;    /* guards entries and changes; same life as entries */
    int32_t changes;               /* grows with every change of the entries */
};

struct Coll {
    t_object ob;
    CollData *data;  /* one user's share */
};

t_class *data_class = nullptr;
t_class *coll_class = nullptr;

void *coll_data_new() noexcept
{
    auto *x = static_cast<CollData *>(object_alloc(data_class));
    if (!x) return nullptr;
    try {
        x->entries = new std::vector<Entry>();
        x->lock = new std::recursive_mutex();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void coll_data_free(CollData *x) noexcept
{
    delete x->entries;
    x->entries = nullptr;
    delete x->lock;
    x->lock = nullptr;
}

bool is_data(void *x)
{
    return x && liveobject_check(x) && object_class(x) == data_class &&
           reinterpret_cast<CollData *>(x)->lock;
}

CollData *data_of(t_object *x)
{
    return is_data(x) ? reinterpret_cast<CollData *>(x) : nullptr;
}

using CollHold = std::scoped_lock<std::recursive_mutex>;

void *coll_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Coll *>(object_alloc(coll_class));
    if (!x) return nullptr;
    t_symbol *name = ac > 0 && av[0].a_type == atomtype_sym ? av[0].a_w.w_sym : nullptr;
    CollData *data = name && is_data(name->s_thing) ? reinterpret_cast<CollData *>(name->s_thing)
                                                    : nullptr;
    if (!data) {
        data = static_cast<CollData *>(coll_data_new());
        if (!data) {
            object_free(x);
            return nullptr;
        }
        data->name = name;
        if (name && !name->s_thing) name->s_thing = &data->ob;
    }
    data->users += 1;
    x->data = data;
    return x;
}

void coll_free(Coll *x) noexcept
{
    CollData *data = x->data;
    if (!data || --data->users > 0) return;
    if (data->name && data->name->s_thing == &data->ob) data->name->s_thing = nullptr;
    object_free(data);
}

void coll_store(Coll *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !x->data) return;
    Entry entry{};
    if (av[0].a_type == atomtype_long) {
        entry.integer = true;
        entry.number = av[0].a_w.w_long;
    } else if (av[0].a_type == atomtype_sym) {
        entry.symbol = av[0].a_w.w_sym;
    } else {
        return;
    }
    CollHold hold(*x->data->lock);
    x->data->changes += 1;
    try {
        entry.atoms.assign(av + 1, av + ac);
        for (Entry &e : *x->data->entries) {
            if (e.integer == entry.integer && e.number == entry.number &&
                e.symbol == entry.symbol) {
                e.atoms = std::move(entry.atoms);
                return;
            }
        }
        x->data->entries->push_back(std::move(entry));
    } catch (...) {
    }
}

}  // namespace

t_object *coll_data_find(t_symbol *name) noexcept
{
    CollData *data = name ? data_of(name->s_thing) : nullptr;
    return data && data->name == name ? &data->ob : nullptr;
}

void coll_data_lock(t_object *data) noexcept
{
    if (CollData *x = data_of(data)) x->lock->lock();
}

void coll_data_unlock(t_object *data) noexcept
{
    if (CollData *x = data_of(data)) x->lock->unlock();
}

int32_t coll_data_count(t_object *data) noexcept
{
    CollData *x = data_of(data);
    if (!x) return 0;
    CollHold hold(*x->lock);
    return static_cast<int32_t>(x->entries->size());
}

int32_t coll_data_changes(t_object *data) noexcept
{
    CollData *x = data_of(data);
    if (!x) return 0;
    CollHold hold(*x->lock);
    return x->changes;
}

namespace {

Entry *entry_at(CollData *x, int32_t position)
{
    if (position < 0 || static_cast<size_t>(position) >= x->entries->size()) return nullptr;
    return &(*x->entries)[static_cast<size_t>(position)];
}

}  // namespace

t_zol_err coll_data_entry(t_object *data, int32_t position, t_symbol **key, int32_t *count,
                          t_atom **atoms) noexcept
{
    CollData *x = data_of(data);
    if (!x || !count || !atoms) return ZOL_ERR_INVALID_PTR;
    CollHold hold(*x->lock);
    Entry *e = entry_at(x, position);
    if (!e) return ZOL_ERR_GENERIC;
    if (!key) {
        // Only the atoms asked for: no text is made for an integer index.
    } else if (e->integer) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(e->number));
        *key = gensym(text);
    } else {
        *key = e->symbol;
    }
    *count = static_cast<int32_t>(e->atoms.size());
    *atoms = e->atoms.data();
    return ZOL_ERR_NONE;
}

t_zol_err coll_data_index(t_object *data, int32_t position, t_atom *index) noexcept
{
    CollData *x = data_of(data);
    if (!x || !index) return ZOL_ERR_INVALID_PTR;
    CollHold hold(*x->lock);
    Entry *e = entry_at(x, position);
    if (!e) return ZOL_ERR_GENERIC;
    if (e->integer)
        atom_setlong(index, e->number);
    else
        atom_setsym(index, e->symbol);
    return ZOL_ERR_NONE;
}

t_zol_err coll_data_setatom(t_object *data, int32_t position, int32_t atom,
                            const t_atom *value) noexcept
{
    CollData *x = data_of(data);
    if (!x || !value || atom < 0) return ZOL_ERR_INVALID_PTR;
    CollHold hold(*x->lock);
    Entry *e = entry_at(x, position);
    if (!e) return ZOL_ERR_GENERIC;
    try {
        if (static_cast<size_t>(atom) >= e->atoms.size()) {
            // A longer entry goes to the end, as a new entry of that index would.
            Entry longer = *e;
            t_atom empty;
            atom_setsym(&empty, gensym(""));
            longer.atoms.resize(static_cast<size_t>(atom) + 1, empty);
            x->entries->erase(x->entries->begin() + position);
            x->entries->push_back(std::move(longer));
            e = &x->entries->back();
        }
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    e->atoms[static_cast<size_t>(atom)] = *value;
    x->changes += 1;
    return ZOL_ERR_NONE;
}

void coll_initclass(void) noexcept
{
    if (coll_class) return;
    t_class *c = class_new("coll_data", nullptr, as_method(coll_data_free), sizeof(CollData),
                           nullptr, 0);
    if (!c) return;
    class_register(gensym("nobox"), c);
    data_class = c;
    c = class_new("coll", as_method(coll_new), as_method(coll_free), sizeof(Coll), nullptr,
                  ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(coll_store), "store", ZOL_ARG_GIMME, 0);
    class_register(gensym("box"), c);
    coll_class = c;
}
