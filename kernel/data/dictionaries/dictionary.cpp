// SPDX-License-Identifier: GPL-3.0-or-later
/* Dictionaries: the classes, making and freeing, locking, the read-only switch, class
   prototypes and clearing. Storing and removing live in dictionary_store.cpp, reading in
   dictionary_get.cpp, keys and walks in dictionary_keys.cpp.

   Each dictionary has one recursive lock, in extras made when first needed. While locking is
   on every operation holds it, so a callback or a transaction holder may call the dictionary
   again on its own thread. Notifications and the freeing of replaced or removed values happen
   after it is left, except when clearing, which frees in place so that a walk in progress on
   this thread steps over the freed entries. */
#include "kernel/data/dictionaries/dictionary_internal.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "kernel/data/dictionaries/dictionary_heldtext.h"
#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/data/containers/value_prefetch.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/object_free_unseen.h"
#include "kernel/object/objects/object_heap.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t default_slots = 59;

/* Objects start on 8-byte boundaries: an adopted node's distance from the lowest one is kept
   in words, so a short word reaches 32 GB. */
constexpr int node_shift = 3;

t_class *dictionary_class = nullptr;  /* made once, read-only afterwards */
t_class *entry_class = nullptr;
std::once_flag classes_made;

/* The body is not cleared for it (the class says so): it is written here whole, with plain
   stores only, so nothing is read back from a block whose memory may still be on its way. */
t_dictionary *make(int32_t slots, bool building, size_t extra = 0, void **room = nullptr,
                   int32_t lent = 0)
{
    dictionary_initclass();
    auto *d = static_cast<t_dictionary *>(object_alloc_extra(dictionary_class, extra, room));
    if (!d) return nullptr;
    d->state = building ? 0 : dictionary_locking;
    // The table sizes of the hash tables: odd, so keys spread over every slot.
    const int32_t slotcount = slots <= 0 ? default_slots : slots % 2 == 0 ? slots + 1 : slots;
    entries_start(d->entries, lent ? *room : nullptr, lent, slotcount);
    return d;
}

void release_values(TakenValue *values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) dictionary_releasevalue(&values[i].value, values[i].flags);
    std::free(values);
}

// Documents hold dictionaries by the ten thousand: each word counts.
static_assert(sizeof(t_dictionary) <= 64);

DictionaryExtras *extras_in(uintptr_t state)
{
    return reinterpret_cast<DictionaryExtras *>(state & ~dictionary_statebits);
}

/* A parsed document's top dictionary's extras, made with the list of the containers inside it
   in the order made (dictionary_adoptnodes): after this header, each one's distance from base
   in words, in half a pointer's room, or its address when they lie too far apart for that
   (wide). */
struct NodeList {
    DictionaryExtras extras;
    size_t count;
    uintptr_t base;
    bool wide;
};

NodeList *nodelist_in(uintptr_t state)
{
    if (!(state & dictionary_nodelist)) return nullptr;
    return reinterpret_cast<NodeList *>(extras_in(state));
}

DictionaryExtras *extras_of(t_dictionary *d)
{
    return extras_in(std::atomic_ref<uintptr_t>(d->state).load(std::memory_order_acquire));
}

/* Stands in for good for the extras of a dictionary that could not have its own: a lock shared
   by every such dictionary (so an enter and its exit always meet the same lock), and no
   listeners. */
constinit DictionaryExtras short_of_memory = {};

/* Frees what readers of the read-only dictionary turned into symbols. */
void free_retired(DictionaryExtras &extras)
{
    DictionaryRetired *next = extras.retired;
    extras.retired = nullptr;
    while (DictionaryRetired *retired = next) {
        next = retired->next;
        if (reinterpret_cast<uintptr_t>(retired->value) & 1u) {
            heldtext_free(retired->value);
        } else {
            object_free(retired->value);
        }
        smallblock_free(retired);
    }
}

/* Gives back the extras of a dictionary being freed, with the list of nodes they head. */
void free_extras(uintptr_t state)
{
    if (DictionaryExtras *extras = extras_in(state); extras && extras != &short_of_memory) {
        free_retired(*extras);
    }
    if (NodeList *list = nodelist_in(state)) {
        sysmem_freeptr(list);
    } else if (DictionaryExtras *extras = extras_in(state); extras && extras != &short_of_memory) {
        smallblock_free(extras);
    }
}

/* Makes the extras of a dictionary seen without them (seen: its state then). Apart from the
   test for extras made before, which every lock taken asks and which then saves no registers. */
[[gnu::noinline]] DictionaryExtras *extras_first(t_dictionary *d, uintptr_t seen)
{
    std::atomic_ref<uintptr_t> state(d->state);
    auto *made = static_cast<DictionaryExtras *>(smallblock_alloc(sizeof(DictionaryExtras)));
    if (made) {
        *made = {};
    } else {
        made = &short_of_memory;
    }
    // The bits may be switched meanwhile: they are kept, and only an address ends the try.
    const auto address = reinterpret_cast<uintptr_t>(made);
    while (!state.compare_exchange_weak(seen, address | (seen & dictionary_statebits),
                                        std::memory_order_acq_rel)) {
        if (DictionaryExtras *have = extras_in(seen)) {
            if (made != &short_of_memory) smallblock_free(made);
            return have;
        }
    }
    return made;
}

/* The extras, made on first need by whichever thread comes first; short_of_memory when memory
   is short. */
DictionaryExtras *extras_made(t_dictionary *d)
{
    const uintptr_t seen = std::atomic_ref<uintptr_t>(d->state).load(std::memory_order_acquire);
    if (DictionaryExtras *have = extras_in(seen)) return have;
    return extras_first(d, seen);
}

/* A value of a sealed dictionary: nobody else saw it. */
void release_unseen(const t_dictionary_entry *entry)
{
    if (!entry_isbuilders(entry) || heldtext_is(entry->value)) {
        dictionary_releasevalue(&entry->value, entry_flags(entry));
    } else if (entry->value.a_w.w_obj) {
        object_free_unseen(entry->value.a_w.w_obj);
    }
}

/* False for plain values and for what the dictionary's block lends (most of a parsed
   document's): they need no call. Worked out without branches. */
bool needs_release(const t_dictionary_entry *entry)
{
    const auto word = reinterpret_cast<uintptr_t>(entry->value.a_w.w_obj);
    const bool object = entry->value.a_type == atomtype_obj;
    const bool lent = entry_isbuilders(entry) & (((word & 3u) == 3u) | ((word & 7u) == 5u));
    return object & !lent;
}

}  // namespace

void dictionary_prefetch_values(t_object *x) noexcept
{
    if (object_class_of(x) != dictionary_class) return;
    const DictionaryEntries &store = reinterpret_cast<t_dictionary *>(x)->entries;
    if (!entries_inrow(store)) return;
    // The first few: nodes of a document hold their containers among their first entries.
    const int32_t count = std::min<int32_t>(store.used, 8);
    for (int32_t i = 0; i < count; ++i) {
        const t_dictionary_entry *entry = entries_at(store, i);
        if (needs_release(entry)) value_prefetch(&entry->value);
    }
}

__attribute__((tls_model("initial-exec"))) thread_local constinit bool dictionary_freeing_nodes =
    false;

namespace {

/* How many nodes ahead of the one being freed are asked for: a node's free is short, and the
   next ones wait on memory unless asked for well ahead. */
constexpr size_t node_prefetch_distance = 32;

/* True when freeing the dictionary node x would release nothing: sealed, no extras, and its
   records (if any) in a row in its own block, with no index. Its destructor may then be passed
   over. */
bool node_spent(t_object *x)
{
    if (object_class_of(x) != dictionary_class) return false;
    const t_dictionary *d = reinterpret_cast<const t_dictionary *>(x);
    const DictionaryEntries &store = d->entries;
    return (d->state & dictionary_sealed) && !extras_in(d->state) &&
           (!store.order || entries_inrow(store)) && !entries_index(store);
}

/* The i-th container of a parsed document's node list. */
t_object *listed_node(const NodeList &list, size_t i)
{
    const auto *words = reinterpret_cast<const char *>(&list + 1);
    if (list.wide) return reinterpret_cast<t_object *const *>(words)[i];
    const uintptr_t distance = reinterpret_cast<const uint32_t *>(words)[i];
    return reinterpret_cast<t_object *>(list.base + (distance << node_shift));
}

/* Frees a parsed document's containers, none of their entries read, the last made first: the
   reader made them in the order of their memory, so this is one pass down it, asked for ahead
   from the list, and the slots come back to be taken again in that order. */
void free_nodes(const NodeList &list)
{
    auto node = [&list](size_t i) { return listed_node(list, i); };
    const bool outer = dictionary_freeing_nodes;  // a walk may start inside another one's free
    dictionary_freeing_nodes = true;
    for (size_t i = list.count; i-- > 0;) {
        if (i >= node_prefetch_distance) {
            const char *ahead = reinterpret_cast<const char *>(node(i - node_prefetch_distance));
            __builtin_prefetch(ahead, 1);
            __builtin_prefetch(ahead + 64, 1);
        }
        t_object *x = node(i);
        if (node_spent(x)) {
            object_free_unseen_spent(x);
        } else {
            object_free_unseen(x);
        }
    }
    dictionary_freeing_nodes = outer;
}

/* The free routine. Nobody else may use the dictionary now, so nothing is locked. */
void dictionary_free(t_dictionary *d) noexcept
{
    const bool sealed = d->state & dictionary_sealed;
    DictionaryExtras *extras = extras_in(d->state);
    if (t_hashtab *listeners = extras ? extras->listeners : nullptr) {
        extras->listeners = nullptr;
        object_notify(listeners, dictionary_symbols().table_free, nullptr);
        object_free(listeners);
    }
    // Its containers walked, a parsed document holds nothing more to release.
    bool released = sealed && dictionary_freeing_nodes;
    if (NodeList *nodes = nodelist_in(d->state); nodes && sealed) {
        free_nodes(*nodes);
        released = true;
    }
    // The store is emptied before any value goes, as clearing does; its records serve as the
    // list of values to release, and their memory goes last.
    DictionaryEntries taken = d->entries;
    d->entries = DictionaryEntries{};
    d->entries.slotcount = taken.slotcount;
    if (released) {
        entries_free(taken);
        free_extras(d->state);
        d->state &= dictionary_locking;
        return;
    }
    // Records in a row are asked for whole before the first is read: a parsed node's lie in
    // its block past the header, where the parent's look-ahead does not reach.
    if (entries_inrow(taken) && taken.used > 0) {
        const char *from = reinterpret_cast<const char *>(entries_at(taken, 0));
        const char *to = reinterpret_cast<const char *>(entries_at(taken, taken.used - 1) + 1);
        for (const char *line = from; line < to; line += 64) __builtin_prefetch(line);
    }
    // Entries are taken in runs: first which of them hold something to release, without a
    // branch per entry (a document's values mix kinds with no pattern to foresee), and those
    // values are asked for at once; then only they are visited.
    for (int32_t first = 0; first < taken.used; first += 64) {
        const int32_t count = std::min<int32_t>(64, taken.used - first);
        uint64_t releasing = 0;
        for (int32_t k = 0; k < count; ++k) {
            const t_dictionary_entry *entry = entries_at(taken, first + k);
            if (entry) releasing |= uint64_t{needs_release(entry)} << k;
        }
        for (uint64_t left = releasing; left; left &= left - 1) {
            value_prefetch(&entries_at(taken, first + __builtin_ctzll(left))->value);
        }
        for (uint64_t left = releasing; left; left &= left - 1) {
            t_dictionary_entry *entry = entries_at(taken, first + __builtin_ctzll(left));
            if (sealed) {
                release_unseen(entry);
            } else {
                dictionary_releasevalue(&entry->value, entry_flags(entry));
            }
        }
    }
    entries_free(taken);
    free_extras(d->state);
    d->state &= dictionary_locking;
}

/* Objects of the "dictionary_entry" class: an entry record behind the short header. The
   entries of dictionaries are records in their stores, not objects. */

struct entry_object {
    t_messlist *o_messlist;
    t_ptr_int o_magic;
    t_dictionary_entry record;
};

entry_object *dictionary_entry_new(t_symbol *key, const t_atom *value) noexcept
{
    auto *entry = static_cast<entry_object *>(object_alloc(entry_class));
    if (!entry) return nullptr;
    entry_set(&entry->record, key, value ? *value : t_atom{}, 0);
    return entry;
}

void dictionary_entry_free(entry_object *entry) noexcept
{
    t_atom value = entry->record.value;
    entry->record.value = t_atom{};
    dictionary_releasevalue(&value, entry_flags(&entry->record));
}

t_symbol *entry_getkey(entry_object *entry) noexcept
{
    return dictionary_entry_getkey(entry ? &entry->record : nullptr);
}

void *entry_getvalue(entry_object *entry, t_atom *value) noexcept
{
    dictionary_entry_getvalue(entry ? &entry->record : nullptr, value);
    return nullptr;
}

void *entry_getvalues(entry_object *entry, int32_t *count, t_atom **atoms) noexcept
{
    dictionary_entry_getvalues(entry ? &entry->record : nullptr, count, atoms);
    return nullptr;
}

void add_dictionary_messages(t_class *c)
{
    using D = t_dictionary *;
    using S = t_symbol *;
    class_addcodemethod(c, as_method(dictionary_appendlong), "appendlong");
    class_addcodemethod(c, as_method(dictionary_appendfloat), "appendfloat");
    class_addcodemethod(c, as_method(dictionary_appendsym), "appendsym");
    class_addcodemethod(c, as_method(dictionary_appendatom), "appendatom");
    class_addcodemethod(c, as_method(dictionary_appendattribute), "appendattribute");
    class_addcodemethod(c, as_method(dictionary_appendatoms), "appendatoms");
    class_addcodemethod(c, as_method(dictionary_appendatomarray), "appendatomarray");
    class_addcodemethod(c, as_method(dictionary_appenddictionary), "appenddictionary");
    class_addcodemethod(c, as_method(dictionary_getlong), "getlong");
    class_addcodemethod(c, as_method(dictionary_getfloat), "getfloat");
    class_addcodemethod(c, as_method(dictionary_getsym), "getsym");
    class_addcodemethod(c, as_method(dictionary_getatom), "getatom");
    class_addcodemethod(c, as_method(dictionary_getattribute), "getattribute");
    class_addcodemethod(c, as_method(dictionary_getatoms), "getatoms");
    class_addcodemethod(c, as_method(dictionary_copyatoms), "copyatoms");
    class_addcodemethod(c, as_method(dictionary_getatomarray), "getatomarray");
    class_addcodemethod(c, as_method(dictionary_getdictionary), "getdictionary");
    class_addcodemethod(c, as_method(dictionary_get_ex), "get_ex");
    class_addcodemethod(c, as_method(answer_word<dictionary_getentrycount, D>), "getentrycount");
    class_addcodemethod(c, as_method(dictionary_getkeys), "getkeys");
    class_addcodemethod(c, as_method(dictionary_getkeys_ordered), "getorderedkeys");
    class_addcodemethod(c, as_method(answer_null<dictionary_freekeys, D, int32_t, S *>),
                        "freekeys");
    class_addcodemethod(c, as_method(dictionary_deleteentry), "deleteentry");
    class_addcodemethod(c, as_method(dictionary_clear), "clear");
    class_addcodemethod(c, as_method(dictionary_funall), "funall");
}

void add_entry_messages(t_class *c)
{
    class_addcodemethod(c, as_method(entry_getkey), "getkey");
    class_addcodemethod(c, as_method(entry_getvalue), "getvalue");
    class_addcodemethod(c, as_method(entry_getvalues), "getvalues");
}

void make_classes()
{
    t_class *dictionaries =
        class_new("dictionary", as_method(dictionary_new), as_method(dictionary_free),
                  sizeof(t_dictionary), nullptr, ZOL_ARG_CANT, 0);
    t_class *entries = class_new("dictionary_entry", as_method(dictionary_entry_new),
                                 as_method(dictionary_entry_free), sizeof(entry_object), nullptr,
                                 ZOL_ARG_CANT, 0);
    if (!dictionaries || !entries) return;
    dictionaries->c_flags |= ZOL_CLASS_FLAG_NOCLEAR;  // make() writes the body whole
    entries->c_tiny = 1;
    add_dictionary_messages(dictionaries);
    dictionary_addcopymessages(dictionaries);
    dictionary_addtextmessages(dictionaries);
    add_entry_messages(entries);
    class_addcodemethod(dictionaries,
                        as_method(answer_null<dictionary_readonly, t_dictionary *, int32_t>),
                        "readonly");
    t_symbol *nobox = gensym("nobox");
    class_register(nobox, dictionaries);
    class_register(nobox, entries);
    const char *const names[] = {"atomarray", "dictionary", "dictionary_instances", "prototype",
                                 "getatoms", "copyatoms", "getptr", "string",
                                 "attr_offset_array"};
    for (const char *name : names) gensym(name);
    dictionary_symbols();
    dictionary_class = dictionaries;
    std::atomic_ref<t_class *>(entry_class).store(entries, std::memory_order_release);
}

}  // namespace

/* Shared within the family */

const DictionarySymbols &dictionary_symbols() noexcept
{
    static const DictionarySymbols symbols{
        gensym("dictionary"),        gensym("atomarray"),    gensym("string"),
        gensym("hashtab_entry_new"), gensym("hashtab_entry_free"), gensym("hashtab_free"),
        gensym("prototype"),         gensym(""),             gensym("attr_offset_array")};
    return symbols;
}

/* The lock lives in the extras, made on first use: a parsed document holds thousands of
   dictionaries that are read once or never. Not inlined into this file's callers, where GCC
   then warns falsely of the state word's atomic updates. */
[[gnu::noinline]] RecursiveLock &dictionary_lockof(t_dictionary *d) noexcept
{
    return extras_made(d)->lock;
}

t_dictionary_entry *dictionary_findentry(t_dictionary *d, t_symbol *key) noexcept
{
    t_dictionary_entry *entry = entries_find(d->entries, key);
    // The caller may hand the value out.
    if (entry && entry_isbuilders(entry)) heldtext_settle(&entry->value);
    return entry;
}

void dictionary_retire(t_dictionary *d, t_object *value) noexcept
{
    if (!value) return;
    DictionaryExtras *extras = extras_made(d);
    auto *retired = static_cast<DictionaryRetired *>(smallblock_alloc(sizeof(DictionaryRetired)));
    // Short of memory the value is never freed: a leak, never a text freed under a reader.
    if (extras == &short_of_memory || !retired) {
        smallblock_free(retired);
        return;
    }
    retired->value = value;
    std::atomic_ref<DictionaryRetired *> head(extras->retired);
    DictionaryRetired *seen = head.load(std::memory_order_relaxed);
    do {
        retired->next = seen;
    } while (!head.compare_exchange_weak(seen, retired, std::memory_order_release,
                                         std::memory_order_relaxed));
}

bool dictionary_ownsvalue(int32_t flags) noexcept
{
    return !(flags & (ZOL_DICTIONARY_FLAG_REF | ZOL_DICTIONARY_FLAG_DATA));
}

void dictionary_releasevalue(const t_atom *value, int32_t flags) noexcept
{
    if (value->a_type != atomtype_obj || !value->a_w.w_obj) return;
    t_object *object = value->a_w.w_obj;
    if (heldtext_inentry(*value, flags)) {
        heldtext_free(object);
        return;
    }
    if (!dictionary_ownsvalue(flags)) return;
    if (flags & ZOL_DICTIONARY_FLAG_MEMORY) {
        sysmem_freeptr(object);
    } else if (liveobject_check_where(object)) {
        // Not liveobject_check: each free changes the count its remembered answers hang on, so
        // while a document is freed it would only miss.
        object_free(object);
    }
}

bool dictionary_atomisclass(const t_atom *a, t_symbol *classname) noexcept
{
    if (a->a_type != atomtype_obj || !a->a_w.w_obj || !liveobject_check(a->a_w.w_obj)) {
        return false;
    }
    return object_classname(a->a_w.w_obj) == classname;
}

void dictionary_notify(t_hashtab *listeners, t_symbol *message, t_symbol *key) noexcept
{
    if (listeners) object_notify(listeners, message, key);
}

t_hashtab *dictionary_listeners(t_dictionary *d) noexcept
{
    DictionaryExtras *extras = extras_of(d);
    return extras ? std::atomic_ref<t_hashtab *>(extras->listeners).load(std::memory_order_acquire)
                  : nullptr;
}

/* Internal calls */

void dictionary_initclass(void) noexcept
{
    // Every dictionary and entry made asks: the classes exist long before, so check first.
    if (std::atomic_ref<t_class *>(entry_class).load(std::memory_order_acquire)) return;
    std::call_once(classes_made, make_classes);
}

t_hashtab *dictionary_gettable(t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    DictionaryLock lock(d, true);
    DictionaryExtras *extras = extras_made(d);
    if (extras == &short_of_memory) return nullptr;
    if (!extras->listeners) {
        t_hashtab *made = hashtab_new(d->entries.slotcount);
        if (made) hashtab_flags(made, ZOL_OBJ_FLAG_SILENT);
        std::atomic_ref<t_hashtab *>(extras->listeners).store(made, std::memory_order_release);
    }
    return extras->listeners;
}

void dictionary_readonly(t_dictionary *d, int32_t readonly) noexcept
{
    if (!d) return;
    DictionaryLock lock(d);
    // One exchange either way: the compiler, splitting this function, took the two bit
    // operations for writes past the record.
    std::atomic_ref<uintptr_t> state(d->state);
    uintptr_t was = state.load(std::memory_order_relaxed);
    while (!state.compare_exchange_weak(was, readonly ? was & ~dictionary_locking
                                                      : was | dictionary_locking,
                                        std::memory_order_relaxed)) {
    }
}

t_dictionary *dictionary_new_building(int32_t slots) noexcept
{
    return make(slots <= 0 ? default_slots : slots, true);
}

t_dictionary *dictionary_new_building_room(int32_t slots, int32_t entries, size_t texts,
                                           void **text_room) noexcept
{
    const size_t lent = entries > 0 ? entries_lentsize(entries) : 0;
    void *room = nullptr;
    if (text_room) *text_room = nullptr;
    t_dictionary *d = make(slots <= 0 ? default_slots : slots, true, lent + texts, &room,
                           lent ? entries : 0);
    if (!d) return nullptr;
    if (text_room && texts) *text_room = static_cast<char *>(room) + lent;
    return d;
}

namespace {

/* The list of count nodes, compact when they lie close enough; null when memory is short. */
NodeList *make_nodelist(t_object *const *nodes, size_t count)
{
    uintptr_t base = UINTPTR_MAX;
    uintptr_t high = 0;
    uintptr_t bits = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto address = reinterpret_cast<uintptr_t>(nodes[i]);
        base = std::min(base, address);
        high = std::max(high, address);
        bits |= address;
    }
    constexpr uintptr_t word_mask = (uintptr_t{1} << node_shift) - 1;
    const bool wide = (bits & word_mask) || (high - base) >> node_shift > UINT32_MAX;
    auto *list = reinterpret_cast<NodeList *>(sysmem_newptr(static_cast<t_ptr_size>(
        sizeof(NodeList) + count * (wide ? sizeof(t_object *) : sizeof(uint32_t)))));
    if (!list) return nullptr;
    *list = {DictionaryExtras{}, count, base, wide};
    char *words = reinterpret_cast<char *>(list + 1);
    if (wide) {
        std::copy(nodes, nodes + count, reinterpret_cast<t_object **>(words));
    } else {
        for (size_t i = 0; i < count; ++i) {
            reinterpret_cast<uint32_t *>(words)[i] = static_cast<uint32_t>(
                (reinterpret_cast<uintptr_t>(nodes[i]) - base) >> node_shift);
        }
    }
    return list;
}

}  // namespace

void dictionary_adoptnodes(t_dictionary *d, t_object *const *nodes, size_t count) noexcept
{
    // Only a new document's top, which has no extras yet.
    if (!d || !count || (d->state & ~dictionary_locking) != dictionary_sealed) return;
    NodeList *list = make_nodelist(nodes, count);
    if (!list) return;
    static_assert(alignof(std::max_align_t) > dictionary_statebits);
    d->state |= reinterpret_cast<uintptr_t>(list) | dictionary_nodelist;
}

void *dictionary_nodelist_new(t_object *const *nodes, size_t count) noexcept
{
    return count ? make_nodelist(nodes, count) : nullptr;
}

void dictionary_nodelist_free(void *list, bool walk) noexcept
{
    if (!list) return;
    if (walk) free_nodes(*static_cast<NodeList *>(list));
    sysmem_freeptr(list);
}

void dictionary_keepprivate(t_dictionary *d) noexcept
{
    if (!d) return;
    std::atomic_ref<uintptr_t> top(d->state);
    const uintptr_t seen = top.load(std::memory_order_relaxed);
    const NodeList *list = nodelist_in(seen);
    // While sealed, the list names every container inside and nothing was handed out.
    if (!list || !(seen & dictionary_sealed)) return;
    for (size_t i = 0; i < list->count; ++i) {
        t_object *node = listed_node(*list, i);
        if (object_class_of(node) != dictionary_class) continue;
        std::atomic_ref<uintptr_t> state(reinterpret_cast<t_dictionary *>(node)->state);
        state.fetch_and(~dictionary_locking, std::memory_order_relaxed);
    }
    top.fetch_and(~dictionary_locking, std::memory_order_relaxed);
}

/* Making and locking */

t_dictionary *dictionary_new(void) noexcept
{
    return make(default_slots, false);
}

t_dictionary *dictionary_new_sized(int32_t slots) noexcept
{
    return make(slots <= 0 ? default_slots : slots, false);
}

t_dictionary *dictionary_prototypefromclass(t_class *c) noexcept
{
    if (!c) return nullptr;
    t_symbol *key = dictionary_symbols().prototype;
    if (auto *found = static_cast<t_dictionary *>(class_extra_lookup(c, key))) return found;
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_readonly(d, 1);
    if (class_extra_storeflags(c, key, &d->ob, 0) != ZOL_ERR_NONE) {
        object_free(d);
        return nullptr;
    }
    return d;
}

t_zol_err dictionary_transaction_lock(t_dictionary *d) noexcept
{
    // -1, not -2, for a null dictionary: a failure, which the dictionary calls answer with -1.
    if (!d) return ZOL_ERR_GENERIC;
    dictionary_lockof(d).lock();
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_transaction_unlock(t_dictionary *d) noexcept
{
    if (!d) return ZOL_ERR_GENERIC;
    // A thread that holds nothing has nothing to give back (a mutex would refuse it too).
    RecursiveLock &lock = dictionary_lockof(d);
    if (lock.held_here()) lock.unlock();
    return ZOL_ERR_NONE;
}

/* Clearing */

t_zol_err dictionary_clear(t_dictionary *d) noexcept
{
    if (!d) return ZOL_ERR_GENERIC;
    t_hashtab *old = nullptr;
    {
        DictionaryLock lock(d);
        DictionaryExtras *extras = extras_of(d);
        old = extras ? extras->listeners : nullptr;
        if (old) {
            std::atomic_ref<t_hashtab *>(extras->listeners)
                .store(nullptr, std::memory_order_release);
        }
        // Freed in place: a walk of this thread steps over what went.
        TakenValue *values = nullptr;
        int32_t count = entries_takeall(d->entries, &values, default_slots);
        release_values(values, count);
    }
    if (old) {
        object_notify(old, dictionary_symbols().table_free, nullptr);
        object_free(old);
    }
    return ZOL_ERR_NONE;
}
