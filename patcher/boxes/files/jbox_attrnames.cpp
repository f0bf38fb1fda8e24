// SPDX-License-Identifier: GPL-3.0-or-later
/* The attributes a box's entry considers, by name in ascending order so an entry is written
   the same way each time. Every box of a class has the same class attributes, so those a
   chooser accepts are chosen and sorted once and kept while the kernel's attributes stay as
   they are (a class attribute added, or any attribute made, freed or changed, starts again);
   each box adds its own attributes, which hide the class's of the same name. A class that
   lists or finds its attributes by its own methods is asked each time. Main thread. */
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "patcher/boxes/files/jbox_save_internal.h"

namespace {

typedef bool (*t_keep)(t_object *, t_symbol *, t_object *);
typedef std::vector<jbox_named_attribute> Named;

bool name_before(const jbox_named_attribute &a, const jbox_named_attribute &b)
{
    return std::strcmp(a.name->s_name, b.name->s_name) < 0;
}

struct Gathered {
    Named *entries;
    bool failed = false;
};

// Under the table's locks: only copied out, chosen after the locks are let go.
void gather_one(t_hashtab_entry *entry, void *context) noexcept
{
    auto *g = static_cast<Gathered *>(context);
    if (!entry->value || g->failed) return;
    try {
        g->entries->push_back({entry->key, entry->value});
    } catch (...) {
        g->failed = true;
    }
}

Named entries_of(t_hashtab *table)
{
    Named entries;
    Gathered g{&entries};
    if (table) hashtab_visit(table, gather_one, &g);
    if (g.failed) throw std::bad_alloc();
    return entries;
}

struct ClassChoice {
    bool made = false;
    uint64_t edition = 0;
    Named kept;  /* sorted */
};

const Named &class_choice(t_object *object, t_hashtab *shared, t_keep keep)
{
    static std::map<std::pair<t_hashtab *, t_keep>, ClassChoice> held;
    ClassChoice &c = held[{shared, keep}];
    const uint64_t now = attr_edition();
    if (!c.made || c.edition != now) {
        c.made = false;
        c.kept.clear();
        for (const jbox_named_attribute &entry : entries_of(shared))
            if (keep(object, entry.name, entry.attribute)) c.kept.push_back(entry);
        std::sort(c.kept.begin(), c.kept.end(), name_before);
        c.edition = attr_edition();  // reading marks may have made attributes meanwhile
        c.made = c.edition == now;
    }
    return c.kept;
}

Named chosen(t_object *object, t_hashtab *own, t_hashtab *shared, t_keep keep)
{
    const Named own_entries = entries_of(own);
    Named out;
    for (const jbox_named_attribute &entry : own_entries)
        if (keep(object, entry.name, entry.attribute)) out.push_back(entry);
    const bool any_own = !out.empty();
    for (const jbox_named_attribute &entry : class_choice(object, shared, keep)) {
        bool hidden = false;
        for (const jbox_named_attribute &mine : own_entries)
            hidden = hidden || mine.name == entry.name;
        if (!hidden) out.push_back(entry);
    }
    if (any_own) std::sort(out.begin(), out.end(), name_before);
    return out;
}

struct Listing {
    t_object *object;
    t_keep keep;
    Named *out;
    bool failed = false;
};

void list_one(t_symbol *name, t_object *attribute, void *context) noexcept
{
    auto *l = static_cast<Listing *>(context);
    if (l->failed || (l->keep && !l->keep(l->object, name, attribute))) return;
    try {
        l->out->push_back({name, attribute});
    } catch (const std::bad_alloc &) {
        l->failed = true;
    }
}

}  // namespace

std::vector<jbox_named_attribute> jbox_sorted_attributes(t_object *object, t_keep keep) noexcept
{
    t_hashtab *own = nullptr;
    t_hashtab *shared = nullptr;
    if (keep && attr_tables(object, &own, &shared)) {
        try {
            return chosen(object, own, shared, keep);
        } catch (...) {
            // Out of memory: the walk below answers as it can.
        }
    }
    Named out;
    Listing listing{object, keep, &out};
    attr_foreach(object, list_one, &listing);
    if (listing.failed) out.clear();
    std::sort(out.begin(), out.end(), name_before);
    return out;
}
