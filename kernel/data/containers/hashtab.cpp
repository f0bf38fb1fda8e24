// SPDX-License-Identifier: GPL-3.0-or-later
/* Hash tables. A table is a kernel object with a fixed array of slots; a slot is null until
   its first store, then a linked list of entry objects (each key, value, flags and table)
   that the list owns, so removing an entry from its slot frees the entry, and the entry's free
   function frees its value by the table's and its own flags.

   There is no table-wide lock: each slot list locks itself. A store finds and replaces or
   appends under one hold of the slot's lock, and a removal finds and takes its entry out under
   one hold, so two threads storing or removing one key never make two entries or free one
   twice (the slot's critical region is re-entrant, so list calls nest inside the hold). Values
   are freed and notifications sent after the lock is released.

   Most tables hold one or two keys all their life (every object's own table does), so a new
   table keeps its first keys in the table itself, under a short spin lock whose word counts the
   changes, so a look-up reads them without writing anything and reads again when a change
   came between (a look-up far outnumbers changes), and makes slot lists
   and entry objects only when it grows past them or a caller needs entries (walks, entry
   look-ups, appended keys, key flags). Moving them keeps each slot's order of stores, so key
   order and every answer stay what the slots would give. A removal notifies once its
   entry is out of the slot and before the entry and its value are freed. Clearing or freeing a
   table while other threads use it is not supported. */
#include "kernel/data/containers/hashtab_internal.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "kernel/data/containers/kept_answers_internal.h"
#include "kernel/data/containers/linklist_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "platform/thread_os.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t inline_capacity = 2;

struct InlineEntry {
    t_symbol *key;
    t_object *value;
    int32_t flags;
};

/* How the table holds an inline entry: its flags sit apart, beside the count, where they fill
   what would be padding; every object's own table is a table, so its size counts. */
struct InlinePair {
    t_symbol *key;
    t_object *value;
};

}  // namespace

struct hashtab {
    t_object ob;
    void *owner;          /* never used by the table: the per-object storage keeps its
                             registration record here; read inline through hashtab_head */
    int32_t slotcount;    /* odd, fixed for the table's life */
    int32_t roombytes;    /* room for the maker after the slots, in the same block */
    t_linklist **slots;   /* slotcount lists right after the table in its own block, each null
                             until used; atomic, as stores make lists side by side */
    int32_t readonly;     /* copied into every slot list made later; atomic */
    int32_t flags;        /* table-wide ZOL_OBJ_FLAG_ bits; atomic */
    uint64_t edition;     /* hashtab_edition; atomic */
    int32_t in_slots;     /* 0 while the entries are kept inline, 1 once in the slots for good;
                             atomic, set under inline_lock after the slots are filled */
    uint32_t inline_lock; /* spin lock over the inline entries, odd while held; every hold adds
                             2, so a reader sees whether a change came between; atomic */
    int32_t inline_count; /* changed under inline_lock; atomic, as look-ups read it without */
    int32_t inline_flags[inline_capacity];  /* of the inline entries, in the same order */
    InlinePair inline_entries[inline_capacity];  /* in order of store; fields atomic, as
                                                    look-ups read them without the lock */
};

static_assert(offsetof(hashtab, owner) == offsetof(hashtab_head, owner));

namespace {

constexpr int32_t default_slotcount = 59;
constexpr int32_t unowned = ZOL_OBJ_FLAG_REF | ZOL_OBJ_FLAG_DATA;
constexpr int32_t not_an_object = ZOL_OBJ_FLAG_DATA | ZOL_OBJ_FLAG_MEMORY;

t_class *hashtab_class = nullptr;  /* made at kernel start, read-only afterwards */
std::atomic<uint64_t> editions{0};  /* the last edition given to any thread's block */
t_class *entry_class = nullptr;
t_symbol *sym_entry_new = nullptr;
t_symbol *sym_entry_free = nullptr;
t_symbol *sym_free = nullptr;

// Each thread takes editions in blocks of its own, so a change costs no locked add on a counter
// every thread shares. Blocks never overlap: an edition is still never handed out twice.
constexpr uint64_t edition_block = 1024;

struct EditionBlock {
    uint64_t next;
    uint64_t end;
};

// Read on every change: initial-exec keeps it a plain offset from the thread pointer.
__attribute__((tls_model("initial-exec"))) constinit thread_local EditionBlock my_editions = {0, 0};

uint64_t new_edition()
{
    EditionBlock &mine = my_editions;
    if (mine.next == mine.end) {
        mine.next = editions.fetch_add(edition_block, std::memory_order_relaxed) + 1;
        mine.end = mine.next + edition_block;
    }
    return mine.next++;
}

// A new edition, never handed to any table before: a table freed and another made at its
// address never shows an edition it had.
void changed(t_hashtab *x)
{
    std::atomic_ref<uint64_t>(x->edition).store(new_edition(), std::memory_order_release);
}

int32_t table_flags(t_hashtab *x)
{
    return x ? std::atomic_ref<int32_t>(x->flags).load(std::memory_order_relaxed) : 0;
}

uint32_t slot_index(const t_hashtab *x, t_symbol *key)
{
    auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
    return low % static_cast<uint32_t>(x->slotcount);
}

// Acquire pairs with the release that publishes a made list.
t_linklist *slot_list(t_hashtab *x, uint32_t slot)
{
    return std::atomic_ref<t_linklist *>(x->slots[slot]).load(std::memory_order_acquire);
}

// The slot's list, made on first use; null when it cannot be made.
t_linklist *slot_list_made(t_hashtab *x, uint32_t slot)
{
    std::atomic_ref<t_linklist *> cell(x->slots[slot]);
    t_linklist *list = cell.load(std::memory_order_acquire);
    if (list) return list;
    t_linklist *made = linklist_new_readonly(
        std::atomic_ref<int32_t>(x->readonly).load(std::memory_order_relaxed));
    if (!made) return nullptr;
    if (cell.compare_exchange_strong(list, made, std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
        return made;
    }
    freeobject(reinterpret_cast<t_object *>(made));  // another store made it first
    return list;
}

// One hold of a slot list's lock.
class SlotLock {
public:
    SlotLock(t_linklist *slotlist, bool writing) noexcept
        : list(slotlist), write(writing ? 1 : 0), taken(linklist_lock(slotlist, write))
    {
    }
    ~SlotLock() { linklist_unlock(list, taken, write); }
    SlotLock(const SlotLock &) = delete;
    SlotLock &operator=(const SlotLock &) = delete;

private:
    t_linklist *list;
    int32_t write;
    void *taken;
};

// A value leaving the table with its entry: a memory block is freed whatever else is set.
void release_value(t_object *value, int32_t flags)
{
    if (!value) return;
    if (flags & ZOL_OBJ_FLAG_MEMORY) {
        sysmem_freeptr(value);
    } else if (!(flags & unowned) && liveobject_check(value)) {
        freeobject(value);
    }
}

// A value replaced by a store: kept whenever a flag says it is not owned.
void release_replaced(t_object *value, int32_t flags)
{
    if (!value || (flags & unowned)) return;
    if (flags & ZOL_OBJ_FLAG_MEMORY) {
        sysmem_freeptr(value);
    } else if (liveobject_check(value)) {
        object_free(value);
    }
}

void notify(t_hashtab *x, int32_t entryflags, t_symbol *message, void *data)
{
    if (!((entryflags | table_flags(x)) & ZOL_OBJ_FLAG_SILENT)) object_notify(x, message, data);
}

/* Entries */

t_hashtab_entry *entry_new(t_symbol *key, t_object *value, t_ptr_int flags,
                           t_hashtab *parent) noexcept;

/* Inline entries */

bool in_slots(t_hashtab *x)
{
    return std::atomic_ref<int32_t>(x->in_slots).load(std::memory_order_acquire) != 0;
}

// Held for a few loads and stores only: nothing inside calls out, frees or notifies. Taking it
// makes the word odd, letting go makes it even again and 2 more than before.
class InlineLock {
public:
    explicit InlineLock(t_hashtab *table) noexcept : lock(table->inline_lock)
    {
        for (;;) {
            held = lock.load(std::memory_order_relaxed);
            if (!(held & 1) && lock.compare_exchange_weak(held, held + 1,
                                                          std::memory_order_acquire,
                                                          std::memory_order_relaxed)) {
                break;
            }
            os_cpu_relax();
        }
        // The entries' stores below come after the odd word for a reader that sees them.
        std::atomic_thread_fence(std::memory_order_release);
    }
    ~InlineLock() { lock.store(held + 2, std::memory_order_release); }
    InlineLock(const InlineLock &) = delete;
    InlineLock &operator=(const InlineLock &) = delete;

private:
    std::atomic_ref<uint32_t> lock;
    uint32_t held = 0;
};

/* One read of the inline entries without the lock: begin() answers the word to hand to
   unchanged() after the reads, which says whether they saw one state of the table. */
class InlineRead {
public:
    explicit InlineRead(t_hashtab *table) noexcept : lock(table->inline_lock) {}
    void begin() noexcept
    {
        while ((seen = lock.load(std::memory_order_acquire)) & 1) os_cpu_relax();
    }
    bool unchanged() noexcept
    {
        std::atomic_thread_fence(std::memory_order_acquire);
        return lock.load(std::memory_order_relaxed) == seen;
    }

private:
    std::atomic_ref<uint32_t> lock;
    uint32_t seen = 0;
};

// The entries' fields, stored under the lock and read with or without it.
InlineEntry entry_load(t_hashtab *x, int32_t i)
{
    InlinePair &e = x->inline_entries[i];
    return InlineEntry{std::atomic_ref<t_symbol *>(e.key).load(std::memory_order_relaxed),
                       std::atomic_ref<t_object *>(e.value).load(std::memory_order_relaxed),
                       std::atomic_ref<int32_t>(x->inline_flags[i]).load(std::memory_order_relaxed)};
}

void entry_store(t_hashtab *x, int32_t i, const InlineEntry &from)
{
    InlinePair &e = x->inline_entries[i];
    std::atomic_ref<t_symbol *>(e.key).store(from.key, std::memory_order_relaxed);
    std::atomic_ref<t_object *>(e.value).store(from.value, std::memory_order_relaxed);
    std::atomic_ref<int32_t>(x->inline_flags[i]).store(from.flags, std::memory_order_relaxed);
}

t_symbol *entry_key(t_hashtab *x, int32_t i)
{
    return std::atomic_ref<t_symbol *>(x->inline_entries[i].key).load(std::memory_order_relaxed);
}

int32_t inline_count(t_hashtab *x)
{
    return std::atomic_ref<int32_t>(x->inline_count).load(std::memory_order_acquire);
}

void set_inline_count(t_hashtab *x, int32_t count)
{
    std::atomic_ref<int32_t>(x->inline_count).store(count, std::memory_order_release);
}

// With or without the lock (a reader checks the count it read against the capacity).
int32_t inline_index(t_hashtab *x, t_symbol *key)
{
    const int32_t count = inline_count(x);
    for (int32_t i = 0; i < count && i < inline_capacity; ++i) {
        if (entry_key(x, i) == key) return i;
    }
    return -1;
}

InlineEntry inline_take(t_hashtab *x, int32_t index)
{
    InlineEntry taken = entry_load(x, index);
    for (int32_t i = index + 1; i < x->inline_count; ++i) entry_store(x, i - 1, entry_load(x, i));
    set_inline_count(x, x->inline_count - 1);
    return taken;
}

// Moves the inline entries into entry objects in the slots, in order of store; the inline lock
// is held. Once moved the table never goes back. Without memory the entries stay inline.
bool move_to_slots_locked(t_hashtab *x)
{
    if (in_slots(x)) return true;
    t_hashtab_entry *made[inline_capacity] = {};
    t_linklist *lists[inline_capacity] = {};
    bool ready = true;
    for (int32_t i = 0; i < x->inline_count && ready; ++i) {
        const InlineEntry e = entry_load(x, i);
        lists[i] = slot_list_made(x, slot_index(x, e.key));
        made[i] = lists[i] ? entry_new(e.key, e.value, e.flags, x) : nullptr;
        ready = made[i] != nullptr;
    }
    if (!ready) {
        for (t_hashtab_entry *entry : made) {
            if (!entry) continue;
            entry->value = nullptr;
            freeobject(&entry->ob);
        }
        return false;
    }
    for (int32_t i = 0; i < x->inline_count; ++i) linklist_append(lists[i], made[i]);
    // In this order: a look-up that reads no inline entries then finds the slots in use.
    std::atomic_ref<int32_t>(x->in_slots).store(1, std::memory_order_release);
    set_inline_count(x, 0);
    return true;
}

// Before any use that needs the entries as objects.
void move_to_slots(t_hashtab *x)
{
    if (in_slots(x)) return;
    InlineLock lock(x);
    move_to_slots_locked(x);
}

/* Entries (objects) */

t_hashtab_entry *entry_new(t_symbol *key, t_object *value, t_ptr_int flags,
                           t_hashtab *parent) noexcept
{
    auto *x = static_cast<t_hashtab_entry *>(object_alloc(entry_class));
    if (!x) return nullptr;
    // The class does not clear new instances: every field is set here.
    x->key = key;
    x->value = value;
    x->flags = static_cast<int32_t>(flags);
    x->parent = parent;
    return x;
}

void entry_free(t_hashtab_entry *x) noexcept
{
    t_object *value = x->value;
    const int32_t flags = x->flags | table_flags(x->parent);
    x->value = nullptr;
    x->flags = 0;
    x->parent = nullptr;
    release_value(value, flags);
}

bool entry_is_message_target(t_hashtab_entry *x)
{
    return !((x->flags | table_flags(x->parent)) & not_an_object) && liveobject_check(x->value);
}

void *entry_forward(t_hashtab_entry *x, t_symbol *selector, void *p1, void *p2, void *p3,
                    void *p4, void *p5, void *p6, void *p7) noexcept
{
    if (!entry_is_message_target(x)) return nullptr;
    return object_method_imp(x->value, selector, p1, p2, p3, p4, p5, p6, p7, nullptr);
}

void *entry_objfun(t_hashtab_entry *x, method fun, void *argument) noexcept
{
    if (!fun || !liveobject_check(x->value)) return nullptr;
    return fun(x->value, argument);
}

/* Finding and taking entries */

// Copies what the key's first entry holds, under the slot's read side.
bool find(t_hashtab *x, t_symbol *key, t_object **value, int32_t *flags,
          t_hashtab_entry **entry)
{
    if (!x || !x->slots) return false;
    if (entry) move_to_slots(x);
    // A table with nothing inline and nothing in the slots is answered without the lock.
    if (!inline_count(x) && !in_slots(x)) return false;
    if (!in_slots(x)) {
        InlineRead read(x);
        bool inline_kept = false;
        bool found = false;
        InlineEntry e{};
        do {
            read.begin();
            inline_kept = !in_slots(x);
            const int32_t i = inline_kept ? inline_index(x, key) : -1;
            found = i >= 0;
            if (found) e = entry_load(x, i);
        } while (!read.unchanged());
        if (inline_kept) {
            if (!found) return false;
            if (value) *value = e.value;
            if (flags) *flags = e.flags;
            return true;
        }
    }
    t_linklist *list = slot_list(x, slot_index(x, key));
    return list && hashtab_slotread(list, key, value, flags, entry);
}

// Takes the key's inline entry out; false when the table keeps its entries in the slots or
// has no such key (*kept_inline tells which).
bool take_inline(t_hashtab *x, t_symbol *key, InlineEntry *taken, bool *kept_inline)
{
    *kept_inline = false;
    if (in_slots(x)) return false;
    if (!inline_count(x) && !in_slots(x)) {  // nothing anywhere: no lock needed to say so
        *kept_inline = true;
        return false;
    }
    InlineLock lock(x);
    if (in_slots(x)) return false;
    *kept_inline = true;
    const int32_t i = inline_index(x, key);
    if (i < 0) return false;
    *taken = inline_take(x, i);
    changed(x);
    return true;
}

// Takes the key's first entry out of its slot; the caller then owns it.
t_hashtab_entry *take(t_hashtab *x, t_symbol *key)
{
    t_linklist *list = slot_list(x, slot_index(x, key));
    if (!list) return nullptr;
    SlotLock lock(list, true);
    t_hashtab_entry *entry = hashtab_slotfind(list, key);
    if (entry) {
        linklist_chuckobject(list, entry);
        changed(x);
    }
    return entry;
}

enum class Store { replace, safe };

// A store kept inline; false when the table keeps its entries in the slots (moved there here
// when it grows past the inline room).
bool store_inline(t_hashtab *x, t_symbol *key, t_object *value, int32_t flags, Store mode,
                  t_zol_err *result)
{
    t_object *old = value;
    int32_t old_flags = 0;
    int32_t entry_flags = 0;
    {
        InlineLock lock(x);
        if (in_slots(x)) return false;
        const int32_t i = inline_index(x, key);
        if (i >= 0) {
            const InlineEntry e = entry_load(x, i);
            old = e.value;
            old_flags = e.flags;
            entry_flags = mode == Store::replace ? flags : e.flags;
            entry_store(x, i, InlineEntry{key, value, entry_flags});
        } else if (x->inline_count < inline_capacity) {
            entry_flags = mode == Store::replace ? flags : 0;
            entry_store(x, x->inline_count, InlineEntry{key, value, entry_flags});
            set_inline_count(x, x->inline_count + 1);
        } else {
            if (!move_to_slots_locked(x)) *result = ZOL_ERR_OUT_OF_MEMORY;
            return !in_slots(x);
        }
        changed(x);
    }
    if (mode == Store::replace && old != value) release_replaced(old, old_flags | table_flags(x));
    notify(x, entry_flags, sym_entry_new, key);
    *result = ZOL_ERR_NONE;
    return true;
}

t_zol_err store(t_hashtab *x, t_symbol *key, t_object *value, int32_t flags, bool append,
                Store mode)
{
    // -1, not -2, for a null table, here and in every table call: the tables' soft failure.
    if (!x || !x->slots) return ZOL_ERR_GENERIC;
    if (append) move_to_slots(x);
    if (!in_slots(x)) {
        t_zol_err result = ZOL_ERR_NONE;
        if (store_inline(x, key, value, flags, mode, &result)) return result;
    }
    t_linklist *list = slot_list_made(x, slot_index(x, key));
    if (!list) return ZOL_ERR_NONE;  // nothing stored, and by design nothing said
    t_object *old = value;
    int32_t old_flags = 0;
    int32_t entry_flags = 0;
    t_hashtab_entry *unused = nullptr;
    {
        SlotLock lock(list, true);
        t_hashtab_entry *entry = append ? nullptr : hashtab_slotfind(list, key);
        if (entry) {
            old = entry->value;
            old_flags = entry->flags;
            entry->value = value;
            if (mode == Store::replace) entry->flags = flags;
            entry_flags = entry->flags;
        } else {
            entry_flags = mode == Store::replace ? flags : 0;
            entry = entry_new(key, value, entry_flags, x);
            if (!entry) return ZOL_ERR_OUT_OF_MEMORY;
            if (linklist_append(list, entry) < 0) unused = entry;
        }
        changed(x);
    }
    if (unused) {
        unused->value = nullptr;
        freeobject(&unused->ob);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    // The very value stored again is never freed, whatever the flags say.
    if (mode == Store::replace && old != value) {
        release_replaced(old, old_flags | table_flags(x));
    }
    notify(x, entry_flags, sym_entry_new, key);
    return ZOL_ERR_NONE;
}

/* Walks */

void free_slots(t_hashtab *x)
{
    InlineEntry taken[inline_capacity];
    int32_t count = 0;
    {
        InlineLock lock(x);
        count = x->inline_count;
        for (int32_t i = 0; i < count; ++i) taken[i] = entry_load(x, i);
        set_inline_count(x, 0);
    }
    const int32_t table = table_flags(x);
    for (int32_t i = 0; i < count; ++i) release_value(taken[i].value, taken[i].flags | table);
    for (int32_t i = 0; in_slots(x) && i < x->slotcount; ++i) {  // no lists before
        t_linklist *list = std::atomic_ref<t_linklist *>(x->slots[i])
                               .exchange(nullptr, std::memory_order_acq_rel);
        if (list) freeobject(reinterpret_cast<t_object *>(list));
    }
    changed(x);
}

// Calls linklist_funall on every slot list, slot 0 first.
void each_slot(t_hashtab *x, method fun, void *argument)
{
    move_to_slots(x);  // the calls are handed entry objects
    for (int32_t i = 0; i < x->slotcount; ++i) {
        if (t_linklist *list = slot_list(x, static_cast<uint32_t>(i))) {
            linklist_funall(list, fun, argument);
        }
    }
}

// each_slot for calls handed the entries, which may change them.
void each_slot_changing(t_hashtab *x, method fun, void *argument)
{
    each_slot(x, fun, argument);
    changed(x);
}

struct FunCall {
    method fun;
    void *argument;
};

void *call_objfun(t_hashtab_entry *entry, FunCall *call) noexcept
{
    return entry_objfun(entry, call->fun, call->argument);
}

// Entries gathered earlier may have been freed by an earlier callback: only live ones.
void *call_if_live(t_hashtab_entry *entry, FunCall *call) noexcept
{
    if (liveobject_check(entry)) call->fun(entry, call->argument);
    return nullptr;
}

struct Message {
    t_symbol *selector;
    void *p[7];
};

void *call_forward(t_hashtab_entry *entry, Message *m) noexcept
{
    return entry_forward(entry, m->selector, m->p[0], m->p[1], m->p[2], m->p[3], m->p[4],
                         m->p[5], m->p[6]);
}

void *clear_value(t_hashtab_entry *entry, void *) noexcept
{
    entry->value = nullptr;
    return nullptr;
}

struct KeyCopy {
    t_symbol **keys;
    t_atom_long capacity;
    t_atom_long count;
};

void copy_key(t_hashtab_entry *entry, void *argument) noexcept
{
    auto *copy = static_cast<KeyCopy *>(argument);
    if (copy->count < copy->capacity) copy->keys[copy->count++] = entry->key;
}

struct ListFill {
    t_linklist *list;
    bool values;  /* append values, else entries */
};

void *append_to(t_hashtab_entry *entry, ListFill *fill) noexcept
{
    if (!fill->list) {
        fill->list = linklist_new();
        if (!fill->list) return nullptr;
        linklist_flags(fill->list, ZOL_OBJ_FLAG_REF);
    }
    linklist_append(fill->list, fill->values ? static_cast<void *>(entry->value) : entry);
    return nullptr;
}

struct FirstMatch {
    t_cmpfn test;
    void *argument;
    void *value;
};

// Runs with the slot's lock held, so the value is read where it was tested.
int32_t test_value(void *entry, void *match) noexcept
{
    auto *m = static_cast<FirstMatch *>(match);
    t_object *value = static_cast<t_hashtab_entry *>(entry)->value;
    if (!m->test(value, m->argument)) return 0;
    m->value = value;
    return 1;
}

/* Messages: a message answers a machine word */

void hashtab_free(t_hashtab *x) noexcept
{
    if (!x->slots) return;  // half made: nothing stored, nobody told
    free_slots(x);
    x->slots = nullptr;  // part of the table's own block
    // The table is live until its destructor returns: no liveness check needed.
    if (!(table_flags(x) & ZOL_OBJ_FLAG_SILENT)) object_notify_live(&x->ob, sym_free, nullptr);
}

void *hashtab_funall_sorted(t_hashtab *x, method fun, void *argument, t_cmpfn compare) noexcept
{
    if (!fun || !compare) return nullptr;
    t_linklist *entries = hashtab_entries_tolinklist(x);
    if (!entries) return nullptr;
    linklist_sort(entries, compare);
    FunCall call{fun, argument};
    linklist_funall(entries, as_method(call_if_live), &call);
    linklist_chuck(entries);
    return nullptr;
}

void *hashtab_tolinklist(t_hashtab *x, t_linklist *list) noexcept
{
    if (!x || !x->slots) return list;
    ListFill fill{list, true};
    each_slot_changing(x, as_method(append_to), &fill);  // the entries are handed out
    return fill.list;
}

void *hashtab_class_hashtab(t_hashtab *) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(1));
}

// "methodall" carries the selector and 7 words.
void *hashtab_methodall_message(t_hashtab *x, t_symbol *selector, void *p1, void *p2, void *p3,
                                void *p4, void *p5, void *p6, void *p7) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(
        hashtab_methodall_imp(x, selector, p1, p2, p3, p4, p5, p6, p7)));
}

void add_table_messages(t_class *c)
{
    using H = t_hashtab *;
    using S = t_symbol *;
    class_addcodemethod(c, as_method(hashtab_store), "store");
    class_addcodemethod(c, as_method(hashtab_storeflags), "storeflags");
    class_addcodemethod(c, as_method(hashtab_lookup), "lookup");
    class_addcodemethod(c, as_method(hashtab_lookupflags), "lookupflags");
    class_addcodemethod(c, as_method(hashtab_lookupentry), "lookupentry");
    class_addcodemethod(c, as_method(hashtab_delete), "delete");
    class_addcodemethod(c, as_method(hashtab_chuckkey), "chuckkey");
    class_addcodemethod(c, as_method(hashtab_clear), "clear");
    class_addcodemethod(c, as_method(hashtab_chuck), "chuck");
    class_addcodemethod(c, as_method(hashtab_getsize), "getsize");
    class_addcodemethod(c, as_method(hashtab_getkeys), "getkeys");
    class_addcodemethod(c, as_method(hashtab_funall), "funall");
    class_addcodemethod(c, as_method(hashtab_funall_sorted), "funall_sorted");
    class_addcodemethod(c, as_method(hashtab_objfunall), "objfunall");
    class_addcodemethod(c, as_method(hashtab_methodall_message), "methodall");
    class_addcodemethod(c, as_method(hashtab_findfirst), "findfirst");
    class_addcodemethod(c, as_method(hashtab_tolinklist), "tolinklist");
    class_addcodemethod(c, as_method(answer_null<hashtab_readonly, H, int32_t>), "readonly");
    class_addcodemethod(c, as_method(answer_null<hashtab_flags, H, int32_t>), "flags");
    class_addcodemethod(c, as_method(answer_word<hashtab_getflags, H>), "getflags");
    class_addcodemethod(c, as_method(hashtab_keyflags), "keyflags");
    class_addcodemethod(c, as_method(answer_word<hashtab_getkeyflags, H, S>), "getkeyflags");
    class_addcodemethod(c, as_method(answer_null<hashtab_print, H>), "print");
    class_addcodemethod(c, as_method(hashtab_class_hashtab), "class_hashtab");
}

}  // namespace

/* Classes */

void hashtab_initclass(void) noexcept
{
    if (hashtab_class) return;
    sym_entry_new = gensym("hashtab_entry_new");
    sym_entry_free = gensym("hashtab_entry_free");
    sym_free = gensym("hashtab_free");

    t_class *entries = class_new("hashtab_entry", as_method(entry_new), as_method(entry_free),
                                 sizeof(t_hashtab_entry), nullptr, ZOL_ARG_CANT, 0);
    t_class *tables = class_new("hashtab", as_method(hashtab_new), as_method(hashtab_free),
                                sizeof(t_hashtab), nullptr, ZOL_ARG_DEFLONG, 0);
    if (!entries || !tables) return;
    entries->c_flags |= ZOL_CLASS_FLAG_NOCLEAR;
    tables->c_flags |= ZOL_CLASS_FLAG_NOCLEAR;
    class_addcodemethod(entries, as_method(entry_forward), "forward");
    class_addcodemethod(entries, as_method(entry_objfun), "objfun");
    add_table_messages(tables);
    entry_class = entries;
    hashtab_class = tables;
}

void hashtab_registerclass(void) noexcept
{
    if (!hashtab_class) return;
    t_symbol *nobox = gensym("nobox");
    class_register(nobox, hashtab_class);
    class_register(nobox, entry_class);
}

int32_t hashtab_slotcount(t_hashtab *x) noexcept
{
    return x ? x->slotcount : 0;
}

t_linklist *hashtab_entries_tolinklist(t_hashtab *x) noexcept
{
    if (!x || !x->slots) return nullptr;
    ListFill fill{nullptr, false};
    each_slot_changing(x, as_method(append_to), &fill);  // the entries are handed out
    return fill.list;
}

/* Making and ending */

t_hashtab *hashtab_new(int32_t slotcount) noexcept
{
    return hashtab_new_withroom(slotcount, 0, nullptr);
}

// The slots (and the maker's room) come in the table's own block: one allocation and one free
// per table, which matters where every object gets a table of its own.
t_hashtab *hashtab_new_withroom(int32_t slotcount, size_t room, void **out_room) noexcept
{
    if (out_room) *out_room = nullptr;
    if (slotcount <= 0) {
        slotcount = default_slotcount;
    } else if (slotcount % 2 == 0) {
        ++slotcount;  // INT32_MAX is odd, so this cannot overflow
    }
    if (room > INT32_MAX) return nullptr;
    const size_t slot_bytes = static_cast<size_t>(slotcount) * sizeof(t_linklist *);
    void *block = nullptr;
    auto *x = static_cast<t_hashtab *>(object_alloc_extra(hashtab_class, slot_bytes + room, &block));
    if (!x) return nullptr;
    std::memset(block, 0, slot_bytes + room);
    // The class does not clear new instances: every field is set here.
    x->slotcount = slotcount;
    x->roombytes = static_cast<int32_t>(room);
    x->slots = static_cast<t_linklist **>(block);
    x->readonly = 0;
    x->flags = 0;
    x->owner = nullptr;
    x->in_slots = 0;
    x->inline_lock = 0;
    x->inline_count = 0;
    changed(x);
    if (out_room && room > 0) *out_room = static_cast<char *>(block) + slot_bytes;
    return x;
}

void *hashtab_room(t_hashtab *x) noexcept
{
    if (!x || !x->slots || x->roombytes <= 0) return nullptr;
    return reinterpret_cast<char *>(x->slots) + static_cast<size_t>(x->slotcount) * sizeof(t_linklist *);
}

t_zol_err hashtab_chuck(t_hashtab *x) noexcept
{
    if (!x || !x->slots) return ZOL_ERR_GENERIC;
    each_slot_changing(x, as_method(clear_value), nullptr);
    notify(x, 0, sym_free, nullptr);
    freeobject(&x->ob);
    return ZOL_ERR_NONE;
}

t_zol_err hashtab_clear(t_hashtab *x) noexcept
{
    if (!x || !x->slots) return ZOL_ERR_GENERIC;
    free_slots(x);
    notify(x, 0, sym_free, nullptr);
    return ZOL_ERR_NONE;
}

/* Storing */

t_zol_err hashtab_store(t_hashtab *x, t_symbol *key, t_object *value) noexcept
{
    return store(x, key, value, 0, false, Store::replace);
}

t_zol_err hashtab_storesym(t_hashtab *x, t_symbol *key, t_symbol *value) noexcept
{
    return store(x, key, reinterpret_cast<t_object *>(value), ZOL_OBJ_FLAG_DATA, false,
                 Store::replace);
}

t_zol_err hashtab_storelong(t_hashtab *x, t_symbol *key, t_atom_long value) noexcept
{
    return store(x, key, reinterpret_cast<t_object *>(static_cast<t_ptr_int>(value)),
                 ZOL_OBJ_FLAG_DATA, false, Store::replace);
}

t_zol_err hashtab_storeflags(t_hashtab *x, t_symbol *key, t_object *value, int32_t flags) noexcept
{
    return store(x, key, value, flags & ~ZOL_HASHTAB_APPEND, (flags & ZOL_HASHTAB_APPEND) != 0,
                 Store::replace);
}

t_zol_err hashtab_store_safe(t_hashtab *x, t_symbol *key, t_object *value) noexcept
{
    return store(x, key, value, 0, false, Store::safe);
}

/* Looking up */

t_zol_err hashtab_lookup(t_hashtab *x, t_symbol *key, t_object **out_value) noexcept
{
    if (!out_value) return ZOL_ERR_GENERIC;
    *out_value = nullptr;
    return find(x, key, out_value, nullptr, nullptr) ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

namespace {

// Look-ups this thread made lately in tables that seldom change (a class's attributes, methods
// and extras).
__attribute__((tls_model("initial-exec"))) thread_local constinit KeptAnswer<t_hashtab, t_object *>
    kept_lookups[128] = {};

}  // namespace

namespace {

// Apart from the kept answer's test, which then needs no registers saved.
[[gnu::noinline]] t_object *lookup_keeping(t_hashtab *x, t_symbol *key, uint64_t edition)
{
    t_object *value = nullptr;
    find(x, key, &value, nullptr, nullptr);
    kept_answer_keep(kept_lookups, x, key, edition, value);
    return value;
}

}  // namespace

t_object *hashtab_lookup_kept(t_hashtab *x, t_symbol *key) noexcept
{
    if (!x || !key) return nullptr;
    // Read before the table, so a change in between is caught next time; x is not null.
    const uint64_t edition =
        std::atomic_ref<uint64_t>(x->edition).load(std::memory_order_acquire);
    if (const auto *kept = kept_answer_find(kept_lookups, x, key, edition)) return kept->answer;
    return lookup_keeping(x, key, edition);
}

t_zol_err hashtab_lookupsym(t_hashtab *x, t_symbol *key, t_symbol **out_value) noexcept
{
    if (!out_value) return ZOL_ERR_GENERIC;
    t_object *value = nullptr;
    t_zol_err result = hashtab_lookup(x, key, &value);
    *out_value = reinterpret_cast<t_symbol *>(value);
    return result;
}

t_zol_err hashtab_lookuplong(t_hashtab *x, t_symbol *key, t_atom_long *out_value) noexcept
{
    if (!out_value) return ZOL_ERR_GENERIC;
    t_object *value = nullptr;
    t_zol_err result = hashtab_lookup(x, key, &value);
    *out_value = static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(value));
    return result;
}

t_zol_err hashtab_lookupflags(t_hashtab *x, t_symbol *key, t_object **out_value,
                              int32_t *out_flags) noexcept
{
    if (!out_value || !out_flags) return ZOL_ERR_GENERIC;
    *out_value = nullptr;
    *out_flags = 0;
    return find(x, key, out_value, out_flags, nullptr) ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err hashtab_lookupentry(t_hashtab *x, t_symbol *key, t_hashtab_entry **out_entry) noexcept
{
    if (!out_entry) return ZOL_ERR_GENERIC;
    *out_entry = nullptr;
    if (!find(x, key, nullptr, nullptr, out_entry)) return ZOL_ERR_GENERIC;
    changed(x);  // the caller may change the entry it was handed
    return ZOL_ERR_NONE;
}

/* Removing */

t_zol_err hashtab_delete(t_hashtab *x, t_symbol *key) noexcept
{
    if (!x || !x->slots) return ZOL_ERR_GENERIC;
    InlineEntry taken{};
    bool inline_kept = false;
    if (take_inline(x, key, &taken, &inline_kept)) {
        const int32_t flags = taken.flags | table_flags(x);
        notify(x, taken.flags, sym_entry_free, key);
        if (!(flags & unowned)) release_value(taken.value, flags);
        return ZOL_ERR_NONE;
    }
    if (inline_kept) return ZOL_ERR_GENERIC;
    t_hashtab_entry *entry = take(x, key);
    if (!entry) return ZOL_ERR_GENERIC;
    const int32_t flags = entry->flags;
    if ((flags | table_flags(x)) & unowned) entry->value = nullptr;
    notify(x, flags, sym_entry_free, key);
    freeobject(&entry->ob);  // frees the value by the flags
    return ZOL_ERR_NONE;
}

t_zol_err hashtab_chuckkey(t_hashtab *x, t_symbol *key) noexcept
{
    if (!x || !x->slots) return ZOL_ERR_GENERIC;
    InlineEntry taken{};
    bool inline_kept = false;
    if (take_inline(x, key, &taken, &inline_kept)) {
        notify(x, taken.flags, sym_entry_free, key);
        return ZOL_ERR_NONE;
    }
    if (inline_kept) return ZOL_ERR_GENERIC;
    t_hashtab_entry *entry = take(x, key);
    if (!entry) return ZOL_ERR_GENERIC;
    notify(x, entry->flags, sym_entry_free, key);
    entry->value = nullptr;
    freeobject(&entry->ob);
    return ZOL_ERR_NONE;
}

// Tables that keep their keys inline take them all under one hold of the lock: freeing an
// object's own table chucks three keys it seldom has.
void hashtab_chuckkeys(t_hashtab *x, t_symbol *const *keys, int32_t count) noexcept
{
    if (!x || !x->slots || !keys) return;
    if (!in_slots(x)) {
        if (!inline_count(x)) return;  // nothing anywhere: no lock needed to say so
        InlineEntry taken[inline_capacity];
        int32_t taken_count = 0;
        bool kept_inline = false;
        {
            InlineLock lock(x);
            kept_inline = !in_slots(x);
            for (int32_t k = 0; kept_inline && k < count; ++k) {
                const int32_t i = inline_index(x, keys[k]);
                if (i < 0) continue;
                taken[taken_count++] = inline_take(x, i);
                changed(x);
            }
        }
        for (int32_t i = 0; i < taken_count; ++i)
            notify(x, taken[i].flags, sym_entry_free, taken[i].key);
        if (kept_inline) return;
    }
    for (int32_t k = 0; k < count; ++k) hashtab_chuckkey(x, keys[k]);
}

/* Sizes and keys */

t_atom_long hashtab_getsize(t_hashtab *x) noexcept
{
    if (!x || !x->slots) return 0;
    if (!in_slots(x)) {
        InlineRead read(x);
        bool inline_kept = false;
        int32_t count = 0;
        do {
            read.begin();
            inline_kept = !in_slots(x);
            count = inline_count(x);
        } while (!read.unchanged());
        if (inline_kept) return count;
    }
    t_atom_long size = 0;
    for (int32_t i = 0; i < x->slotcount; ++i) {
        size += linklist_getsize(slot_list(x, static_cast<uint32_t>(i)));
    }
    return size;
}

namespace {

// A small table's keys read where they are, as a look-up reads them, so asking for them
// (every notification asks for its clients' keys) makes no entries: in the order the slots
// would give them, by slot and then by store. False once the table is in its slots.
bool inline_keys(t_hashtab *x, t_symbol **keys, int32_t *count)
{
    InlineRead read(x);
    int32_t n = 0;
    do {
        read.begin();
        if (in_slots(x)) return false;
        n = std::min(inline_count(x), inline_capacity);
        for (int32_t i = 0; i < n; ++i) keys[i] = entry_key(x, i);
    } while (!read.unchanged());
    for (int32_t i = 1; i < n; ++i)
        for (int32_t j = i; j > 0 && slot_index(x, keys[j]) < slot_index(x, keys[j - 1]); --j)
            std::swap(keys[j], keys[j - 1]);
    *count = n;
    return true;
}

}  // namespace

t_zol_err hashtab_getkeys(t_hashtab *x, t_atom_long *count, t_symbol ***keys) noexcept
{
    if (!count || !keys) return ZOL_ERR_NONE;
    t_symbol *small[inline_capacity];
    int32_t found = 0;
    if (x && x->slots && inline_keys(x, small, &found)) {
        if (!found) {
            *count = 0;
            *keys = nullptr;
            return ZOL_ERR_NONE;
        }
        t_atom_long room = *count;
        if (!*count || !*keys) {
            *keys = reinterpret_cast<t_symbol **>(
                sysmem_newptr(static_cast<t_ptr_size>(found) * sizeof(t_symbol *)));
            room = *keys ? found : 0;
        }
        const t_atom_long copied = std::min<t_atom_long>(room, found);
        for (t_atom_long i = 0; i < copied; ++i) (*keys)[i] = small[i];
        *count = copied;
        return *keys ? ZOL_ERR_NONE : ZOL_ERR_OUT_OF_MEMORY;
    }
    const t_atom_long size = hashtab_getsize(x);
    if (!size) {
        *count = 0;
        *keys = nullptr;
        return ZOL_ERR_NONE;
    }
    KeyCopy copy{*keys, *count, 0};
    if (!in_slots(x)) move_to_slots(x);  // rare enough: the keys of a small table
    if (!*count || !*keys) {
        copy.keys = reinterpret_cast<t_symbol **>(
            sysmem_newptr(static_cast<t_ptr_size>(size) * sizeof(t_symbol *)));
        copy.capacity = copy.keys ? size : 0;
        *keys = copy.keys;
    }
    if (copy.keys) hashtab_visit(x, copy_key, &copy);
    *count = copy.count;
    return copy.keys ? ZOL_ERR_NONE : ZOL_ERR_OUT_OF_MEMORY;
}

/* Iterating */

t_zol_err hashtab_funall(t_hashtab *x, method fun, void *argument) noexcept
{
    if (!x || !x->slots || !fun) return ZOL_ERR_GENERIC;
    each_slot_changing(x, fun, argument);
    return ZOL_ERR_NONE;
}

t_zol_err hashtab_objfunall(t_hashtab *x, method fun, void *argument) noexcept
{
    if (!x || !x->slots || !fun) return ZOL_ERR_GENERIC;
    FunCall call{fun, argument};
    each_slot_changing(x, as_method(call_objfun), &call);
    return ZOL_ERR_NONE;
}

// Callers pass only the words they use; the rest are read from the caller's argument area
// and never used. That read is kept from the address checker, which would report it.
ZOL_READS_FIXED_VARARGS
t_zol_err hashtab_methodall(t_hashtab *x, t_symbol *selector, ...) noexcept
{
    va_list args;
    va_start(args, selector);
    void *p[7];
    for (void *&word : p) word = va_arg(args, void *);
    va_end(args);
    return hashtab_methodall_imp(x, selector, p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
}

t_zol_err hashtab_methodall_imp(t_hashtab *x, t_symbol *selector, void *p1, void *p2, void *p3,
                                void *p4, void *p5, void *p6, void *p7) noexcept
{
    if (!x || !x->slots || !selector) return ZOL_ERR_NONE;
    Message m{selector, {p1, p2, p3, p4, p5, p6, p7}};
    each_slot_changing(x, as_method(call_forward), &m);
    return ZOL_ERR_NONE;
}

t_zol_err hashtab_findfirst(t_hashtab *x, void **out_value, t_cmpfn test, void *argument) noexcept
{
    if (!x || !x->slots || !out_value || !test) return ZOL_ERR_GENERIC;
    move_to_slots(x);
    FirstMatch match{test, argument, nullptr};
    bool any = false;
    for (int32_t i = 0; i < x->slotcount; ++i) {
        t_linklist *list = slot_list(x, static_cast<uint32_t>(i));
        if (!list) continue;
        any = true;
        void *entry = nullptr;
        if (linklist_findfirst(list, &entry, test_value, &match) >= 0) {
            *out_value = match.value;
            return ZOL_ERR_NONE;
        }
    }
    if (any) *out_value = nullptr;
    return ZOL_ERR_GENERIC;
}

/* Settings */

void hashtab_readonly(t_hashtab *x, int32_t readonly) noexcept
{
    if (!x) return;
    std::atomic_ref<int32_t>(x->readonly).store(readonly, std::memory_order_relaxed);
    if (!x->slots) return;
    for (int32_t i = 0; i < x->slotcount; ++i) {
        linklist_readonly(slot_list(x, static_cast<uint32_t>(i)), readonly);
    }
}

void hashtab_flags(t_hashtab *x, int32_t flags) noexcept
{
    if (x) std::atomic_ref<int32_t>(x->flags).store(flags, std::memory_order_relaxed);
}

int32_t hashtab_getflags(t_hashtab *x) noexcept
{
    return table_flags(x);
}

t_zol_err hashtab_keyflags(t_hashtab *x, t_symbol *key, int32_t flags) noexcept
{
    if (!x || !x->slots) return ZOL_ERR_GENERIC;
    move_to_slots(x);
    t_linklist *list = slot_list(x, slot_index(x, key));
    if (!list) return ZOL_ERR_GENERIC;
    SlotLock lock(list, true);
    t_hashtab_entry *entry = hashtab_slotfind(list, key);
    if (!entry) return ZOL_ERR_GENERIC;
    entry->flags = flags;
    changed(x);
    return ZOL_ERR_NONE;
}

int32_t hashtab_getkeyflags(t_hashtab *x, t_symbol *key) noexcept
{
    int32_t flags = 0;
    return find(x, key, nullptr, &flags, nullptr) ? flags : 0;
}

void hashtab_print(t_hashtab *x) noexcept
{
    if (!x || !x->slots) return;
    move_to_slots(x);
    int32_t used = 0;
    t_atom_long total = 0;
    t_atom_long most = 0;
    for (int32_t i = 0; i < x->slotcount; ++i) {
        t_linklist *list = slot_list(x, static_cast<uint32_t>(i));
        if (!list) continue;
        const t_atom_long n = linklist_getsize(list);
        post("slot[%d] contains %d entries", i, static_cast<int>(n));
        ++used;
        total += n;
        if (n > most) most = n;
    }
    post("total size is %d entries", static_cast<int>(total));
    post("using %d out of %d slots", used, x->slotcount);
    // No slot in use gives 0, not the quotient's NaN.
    post("average entries per non-empty slot is %f",
         used ? static_cast<double>(total) / used : 0.0);
    post("maximum entries in a slot is %d", static_cast<int>(most));
}

void hashtab_visit(t_hashtab *x, void (*visit)(t_hashtab_entry *, void *), void *argument) noexcept
{
    if (!x || !x->slots || !visit) return;
    move_to_slots(x);
    for (int32_t i = 0; i < x->slotcount; ++i) {
        hashtab_slotvisit(slot_list(x, static_cast<uint32_t>(i)), visit, argument);
    }
}

uint64_t hashtab_edition(t_hashtab *x) noexcept
{
    return x ? std::atomic_ref<uint64_t>(x->edition).load(std::memory_order_acquire) : 0;
}

void hashtab_setowner(t_hashtab *x, void *owner) noexcept
{
    if (x) x->owner = owner;
}
