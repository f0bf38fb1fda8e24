// SPDX-License-Identifier: GPL-3.0-or-later
/* A class's attributes as one array, in its table's order, with an index by name. Walking every
   attribute of an object (clearing the set marks of each box made, listing a box's attributes
   to save it) walked the class table slot by slot under each slot's lock; the array is read
   under one lock instead, and a dictionary applied to an object finds all its names under that
   one lock, the answers kept for the next object asking for the same names. Class tables only
   change when a class declares an attribute or is freed; both bump the attribute edition, and
   an array made under an older edition is made again from the table before it is used. The lock is held while the table is walked (its slot locks are taken after
   it, never before) and never while a caller's code runs. Clearing the set marks looks only
   at the records the mark log noted since the list was last found clear, when the log still
   holds them all; else the whole list is walked. Any thread. */
#include "kernel/object/attributes/attr_internal.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/object/classes/class_internal.h"

namespace {

struct Listed {
    t_symbol *key;
    t_object *attribute;
    attr_record *record;  // null for an attribute answering by message
};

struct ClassList {
    uint64_t made_at = 0;  // the edition the list was read at; 0 while unusable
    bool short_of_memory = false;
    std::vector<Listed> attributes;
    std::vector<const Listed *> by_name;  // open addressing on the name; a power of two long
    std::vector<const Listed *> by_record;  // the same on the record, for those with one
    std::vector<const Listed *> by_message;  // those answering by message, in list order
    /* A mark-log position at which no record of the list held a set mark but those noted
       from it on; 0 when unknown. */
    uint64_t marks_clear_at = 0;
    /* The names last looked up all at once and what they found: the boxes of a document mostly
       hold the same keys, one box after another. */
    std::vector<t_symbol *> asked;
    std::vector<t_object *> answered;
};

struct Lists {
    std::mutex lock;
    std::unordered_map<const t_class *, ClassList> of;
};

Lists &lists()
{
    static Lists all;  // made on first use
    return all;
}

void collect(t_hashtab_entry *entry, void *argument) noexcept
{
    auto *list = static_cast<ClassList *>(argument);
    if (!entry->value || list->short_of_memory) return;
    try {
        list->attributes.push_back({entry->key, entry->value, attr_record_of(entry->value)});
    } catch (...) {
        list->short_of_memory = true;  // nothing may leave the table's walk
    }
}

size_t name_slot(const void *key, size_t mask)
{
    return (reinterpret_cast<uintptr_t>(key) >> 4) & mask;
}

// Throws what the vector throws.
void index_names(ClassList &list)
{
    size_t size = 8;
    while (size < 2 * list.attributes.size()) size *= 2;
    list.by_name.assign(size, nullptr);
    list.by_record.assign(size, nullptr);
    list.by_message.clear();
    const size_t mask = size - 1;
    for (const Listed &entry : list.attributes) {
        size_t i = name_slot(entry.key, mask);
        while (list.by_name[i]) i = (i + 1) & mask;
        list.by_name[i] = &entry;
        if (!entry.record) {
            list.by_message.push_back(&entry);
            continue;
        }
        i = name_slot(entry.record, mask);
        while (list.by_record[i]) i = (i + 1) & mask;
        list.by_record[i] = &entry;
    }
}

// The list's entry of that record, or null; the record is only compared, never read.
const Listed *with_record(const ClassList &list, const attr_record *record)
{
    if (list.by_record.empty()) return nullptr;
    const size_t mask = list.by_record.size() - 1;
    for (size_t i = name_slot(record, mask); list.by_record[i]; i = (i + 1) & mask) {
        if (list.by_record[i]->record == record) return list.by_record[i];
    }
    return nullptr;
}

t_object *named(const ClassList &list, t_symbol *key)
{
    if (list.by_name.empty()) return nullptr;
    const size_t mask = list.by_name.size() - 1;
    for (size_t i = name_slot(key, mask); list.by_name[i]; i = (i + 1) & mask) {
        if (list.by_name[i]->key == key) return list.by_name[i]->attribute;
    }
    return nullptr;
}

bool among(t_symbol *const *keys, int count, t_symbol *key)
{
    for (int i = 0; i < count; ++i) {
        if (keys[i] == key) return true;
    }
    return false;
}

// c's list under the lock, read again from its table when the table changed since; null
// when there is no memory for it. Throws what the map or vector throws.
ClassList *fresh_list(Lists &all, t_class *c)
{
    ClassList &list = all.of[c];
    const uint64_t now = attr_edition();
    if (list.made_at != now) {
        list.attributes.clear();
        list.by_name.clear();
        list.made_at = 0;
        list.marks_clear_at = 0;
        list.asked.clear();
        list.answered.clear();
        list.short_of_memory = false;
        hashtab_visit(c->c_attributes, collect, &list);
        if (list.short_of_memory) return nullptr;
        index_names(list);
        list.made_at = now;
    }
    return &list;
}

// Runs walk over the class's list, fresh, under the lists' lock: 1 when the class has no
// attributes, -1 when no memory for the list (the caller walks the table itself), else what
// walk answers.
template <class Walk>
int32_t walk_list(t_class *c, Walk walk)
{
    if (!c || !c->c_attributes) return 1;
    Lists &all = lists();
    try {
        std::scoped_lock guard(all.lock);
        ClassList *list = fresh_list(all, c);
        if (!list) return -1;
        return walk(*list);
    } catch (...) {
        return -1;
    }
}

}  // namespace

int32_t attr_class_find_each(t_class *c, t_symbol *const *names, int32_t count,
                             t_object **found, uint64_t *edition) noexcept
{
    for (int32_t i = 0; i < count; ++i) found[i] = nullptr;
    *edition = attr_edition();  // read first: a later change makes the caller look again
    return walk_list(c, [&](ClassList &list) {
        if (list.made_at != *edition) return -1;
        const size_t n = static_cast<size_t>(count);
        if (list.asked.size() == n && std::equal(names, names + count, list.asked.begin())) {
            std::copy(list.answered.begin(), list.answered.end(), found);
            return 1;
        }
        for (int32_t i = 0; i < count; ++i) found[i] = named(list, names[i]);
        try {
            list.asked.assign(names, names + count);
            list.answered.assign(found, found + count);
        } catch (...) {
            list.asked.clear();  // no memory: nothing kept
            list.answered.clear();
        }
        return 1;
    });
}

int32_t attr_class_gather(t_class *c, t_symbol **keys, t_object **values, int32_t capacity,
                          int32_t own_count, int32_t *count) noexcept
{
    return walk_list(c, [&](const ClassList &list) {
        for (const Listed &entry : list.attributes) {
            if (among(keys, own_count, entry.key)) continue;
            if (*count == capacity) return 0;
            keys[*count] = entry.key;
            values[(*count)++] = entry.attribute;
        }
        return 1;
    });
}

namespace {

/* Clears bits on one record unless an own attribute hides it; false when a set one stays.
   Relaxed, as attr_flags_clear: the marks order no other memory. Most are clear already, so
   the own names are searched only for a set one. */
bool clear_record(const Listed &entry, uint32_t bits, t_symbol *const *own_keys,
                  int32_t own_count)
{
    std::atomic_ref<uint32_t> flags(entry.record->flags);
    if (!(flags.load(std::memory_order_relaxed) & bits)) return true;
    if (among(own_keys, own_count, entry.key)) return false;
    flags.fetch_and(~bits, std::memory_order_relaxed);
    return true;
}

/* The set marks by the log: only the records marked since the list was last found clear.
   false when the log cannot tell (the caller walks the whole list). */
bool clear_logged_marks(ClassList &list, t_symbol *const *own_keys, int32_t own_count)
{
    if (list.marks_clear_at == 0) return false;
    const uint64_t now = attr_marklog_position();
    attr_record *marked[ATTR_MARKLOG_SIZE];
    if (!attr_marklog_read(list.marks_clear_at, now, marked)) return false;
    bool clear = true;
    for (uint64_t i = 0; i < now - list.marks_clear_at; ++i) {
        if (const Listed *entry = with_record(list, marked[i]))
            clear = clear_record(*entry, ZOL_ATTR_SETMARK, own_keys, own_count) && clear;
    }
    list.marks_clear_at = clear ? now : 0;
    return true;
}

}  // namespace

int32_t attr_class_clearflags(t_class *c, t_symbol *const *own_keys, int32_t own_count,
                              uint32_t bits, t_object **others, int32_t capacity,
                              int32_t *other_count) noexcept
{
    return walk_list(c, [&](ClassList &list) {
        const bool marks = bits == ZOL_ATTR_SETMARK;
        if (marks && clear_logged_marks(list, own_keys, own_count)) {
            for (const Listed *entry : list.by_message) {
                if (among(own_keys, own_count, entry->key)) continue;
                if (*other_count == capacity) return 0;
                others[(*other_count)++] = entry->attribute;
            }
            return 1;
        }
        // Read first: a mark set during the walk is noted from here on.
        const uint64_t start = marks ? attr_marklog_position() : 0;
        if (marks) list.marks_clear_at = 0;  // until the walk is whole
        bool clear = true;
        for (const Listed &entry : list.attributes) {
            if (entry.record) {
                clear = clear_record(entry, bits, own_keys, own_count) && clear;
                continue;
            }
            if (among(own_keys, own_count, entry.key)) continue;
            if (*other_count == capacity) return 0;
            others[(*other_count)++] = entry.attribute;
        }
        if (marks) list.marks_clear_at = clear ? start : 0;
        return 1;
    });
}
