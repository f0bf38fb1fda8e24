// SPDX-License-Identifier: GPL-3.0-or-later
/* The object registry's names: name tables, registering and unregistering, finding, unique
   names and retain counts. A namespace table maps each namespace symbol to its name table; a
   name table maps names to "reg_object" entries (the object, the number of holders of the
   name, the attached clients). Each object's own side is the registration record of its obex:
   registered bit, namespace and name, retain count. Attachment, subscription and notification
   are registry_clients.cpp.

   One re-entrant lock guards every entry, count and attachment. Look-ups by name take it too,
   since an entry read without it can be freed under the reader by an unregister on another
   thread; only the namespace table, whose name tables live for the whole process, is read
   without it. No message is sent, no callback run and nothing posted while it is held: an
   operation copies what it needs (the clients to tell, the values of its traces), lets go,
   then calls out. So "free" reaches the clients of an unregistered object after its name has
   gone, and a newcomer refused by a held name is freed once the lock is released.
   Lock order: the registry lock, then a container's own locks, then the unique-name pool. */
#include "kernel/object/registry/registry_internal.h"
#include "zol_vyx.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/freeing_marks.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/objects/pointer_set.h"
#include "kernel/object/registry/registry_shared.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_random.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t namespace_slots = 59;
constexpr size_t pool_reuse_size = 10001;  // pooled names are reused only past this many
constexpr size_t path_part_size = 2048;

/* Made by registry_init on the main thread before other threads run; read-only afterwards. */
struct Registry {
    t_critical lock = nullptr;
    t_hashtab *namespaces = nullptr;  /* namespace to its name table */
    t_class *entry_class = nullptr;
};

Registry registry;
std::atomic<int32_t> debug_flag{0};           // a lone switch: relaxed
std::atomic<t_atom_long> unique_count{0};     // a counter: relaxed

struct Symbols {
    t_symbol *empty = gensym("");
    t_symbol *nobox = gensym("nobox");
    t_symbol *box = gensym("box");
    t_symbol *vyxel = gensym("vyxel");
    t_symbol *dictionary = gensym("dictionary");
    t_symbol *free = gensym("free");
    t_symbol *newcopy = gensym("newcopy");
    t_symbol *hashtab_entry = gensym("hashtab_entry");
};

const Symbols &symbols()
{
    static const Symbols all;
    return all;
}

int32_t retain_add(t_obex_record *record, int32_t delta)
{
    return std::atomic_ref<int32_t>(record->retain).fetch_add(delta, std::memory_order_acq_rel) +
           delta;
}

int32_t retain_of(t_obex_record *record)
{
    return std::atomic_ref<int32_t>(record->retain).load(std::memory_order_acquire);
}

/* Registry records */

template <class T>
T *record_new(t_class *c)
{
    return c ? static_cast<T *>(object_alloc(c)) : nullptr;
}

void entry_free(reg_object *x) noexcept
{
    t_hashtab *clients = nullptr;
    {
        RegistryLock lock;
        clients = x->clients;
        x->clients = nullptr;
        x->client_count = 0;
    }
    if (clients) hashtab_chuck(clients);  // the clients are not the entry's to free
}

/* Tables */

int32_t name_table_slots(t_symbol *name_space)
{
    const Symbols &k = symbols();
    if (name_space == k.box || name_space == k.nobox) return 10007;
    if (name_space == k.vyxel || name_space == k.dictionary) return 1999;
    return 257;
}

// This thread's last namespace and its table: tables are never freed nor replaced, so it
// stays true, and finds in one namespace skip the shared slot lock of the namespace table.
thread_local constinit t_symbol *last_space = nullptr;
thread_local constinit t_hashtab *last_table = nullptr;

// A namespace's name table as it stands, deferred names left out; made when asked. Name tables
// are never freed, so the namespace table is read without the registry lock.
t_hashtab *stored_name_table(t_symbol *name_space, bool make)
{
    if (name_space == last_space && last_table) return last_table;
    t_object *table = nullptr;
    hashtab_lookup(registry.namespaces, name_space, &table);
    if (table) {
        last_space = name_space;
        last_table = reinterpret_cast<t_hashtab *>(table);
    }
    if (table || !make) return reinterpret_cast<t_hashtab *>(table);
    RegistryLock lock;
    hashtab_lookup(registry.namespaces, name_space, &table);
    if (table) return reinterpret_cast<t_hashtab *>(table);
    t_hashtab *made = hashtab_new(name_table_slots(name_space));
    if (made) {
        hashtab_storeflags(registry.namespaces, name_space, reinterpret_cast<t_object *>(made),
                           0);
    }
    return made;
}

/* Deferred names. Registering under the name symbol_unique just handed out on this thread, once
   a look-up under the lock finds it free, makes no table entry: the registry entry is chained to
   its namespace's deferred list instead, and is put into the name table when that table is next
   used (every use passes through name_table), or taken off the chain when the object is
   unregistered first. Waiting subscribers attach as at any registration. Boxes register this way, thousands at a
   time, and are seldom looked up by name. Chains change under the registry lock; the count is
   peeked at without it. */
struct DeferredNames {
    t_symbol *name_space;
    reg_object *head;
};

struct Deferred {
    std::vector<DeferredNames> chains;  /* one per namespace that ever deferred; registry lock */
    std::atomic<int64_t> count{0};      /* entries on all chains; peeked at, relaxed */
};

Deferred &deferred()
{
    static Deferred all;
    return all;
}

// The namespace's chain head, made when asked; registry lock.
reg_object **deferred_head(t_symbol *name_space, bool make)
{
    std::vector<DeferredNames> &chains = deferred().chains;
    for (DeferredNames &chain : chains) {
        if (chain.name_space == name_space) return &chain.head;
    }
    if (!make) return nullptr;
    try {
        chains.push_back({name_space, nullptr});
    } catch (...) {
        return nullptr;
    }
    return &chains.back().head;
}

void deferred_unchain(reg_object **head, reg_object *entry)
{
    (entry->deferred_prev ? entry->deferred_prev->deferred_next : *head) = entry->deferred_next;
    if (entry->deferred_next) entry->deferred_next->deferred_prev = entry->deferred_prev;
    entry->deferred_next = entry->deferred_prev = nullptr;
    deferred().count.fetch_sub(1, std::memory_order_relaxed);
}

// Puts the namespace's deferred entries into its table, oldest first.
void store_deferred(t_symbol *name_space, t_hashtab *table)
{
    RegistryLock lock;
    reg_object **head = deferred_head(name_space, false);
    if (!head || !*head) return;
    reg_object *oldest = *head;
    while (oldest->deferred_next) oldest = oldest->deferred_next;
    for (reg_object *entry = oldest, *newer; entry; entry = newer) {
        newer = entry->deferred_prev;
        deferred_unchain(head, entry);
        hashtab_storeflags(table, entry->name, &entry->ob, 0);
        if (t_obex_record *record = obex_record(entry->object))
            registry_flags_clear(record, OBEX_FLAG_DEFERRED_NAME);
    }
}

// A namespace's name table with every name registered in it; made when asked.
t_hashtab *name_table(t_symbol *name_space, bool make)
{
    // A namespace with deferred names has its table: register_deferred made it first.
    t_hashtab *table = stored_name_table(name_space, make);
    if (table && deferred().count.load(std::memory_order_relaxed) > 0)
        store_deferred(name_space, table);
    return table;
}

/* Finds memo. Finding the same few names again and again, from several threads at once, is
   the common use, and the locked look-up makes every finder queue on the registry lock and the
   slot locks. So each thread remembers its last finds by namespace and name, stamped with the
   count of removals it saw before it looked; any removal bumps the count (under the lock,
   before the entry can be freed), so a remembered find answers only while no name has gone
   since. Only found objects are remembered: a name registered later is always seen. */
std::atomic<uint64_t> removals{0};  /* names taken away; bumped under the registry lock */

struct RememberedFind {
    t_symbol *name_space;
    t_symbol *name;
    t_object *object;
    uint64_t removals;  /* the count when the find was made */
};

constexpr size_t remembered_finds = 8;
thread_local constinit RememberedFind finds[remembered_finds] = {};

RememberedFind &remembered(t_symbol *name_space, t_symbol *name)
{
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(name) ^
                                            (reinterpret_cast<uintptr_t>(name_space) >> 4));
    return finds[(bits * 0x9E3779B97F4A7C15ull) >> 61];
}

thread_local constinit t_symbol *unique_handout = nullptr;  /* this thread's last
                                                               symbol_unique answer */

// Registers x under a name symbol_unique handed out, deferring its table entry; null when x
// cannot be registered this way (no record, registered already, or the name is held).
void *register_deferred(t_symbol *name_space, t_symbol *name, t_object *x)
{
    t_obex_record *record = obex_record(x);
    if (!record || (registry_flags(record) & OBEX_FLAG_REGISTERED)) return nullptr;
    t_hashtab *table = stored_name_table(name_space, true);  // there to take them later
    if (!table) return nullptr;
    auto *made = record_new<reg_object>(registry.entry_class);
    if (!made) return nullptr;
    made->name = name;
    made->name_space = name_space;
    made->object = x;
    made->count = 1;
    {
        RegistryLock lock;
        reg_object **head = deferred_head(name_space, true);
        if (!head || (registry_flags(record) & OBEX_FLAG_REGISTERED) ||
            registry_entry_locked(table, name)) {
            freeobject(&made->ob);  // holds no clients yet: no call out
            return nullptr;
        }
        made->deferred_next = *head;
        if (*head) (*head)->deferred_prev = made;
        *head = made;
        deferred().count.fetch_add(1, std::memory_order_relaxed);
        record->registration = made;
        registry_flags_set(record, OBEX_FLAG_REGISTERED | OBEX_FLAG_DEFERRED_NAME);
    }
    registry_attach_subscribers(name_space, name, x);
    return x;
}

bool has_path_prefix(t_symbol *name)
{
    return std::strncmp(name->s_name, "obj:", 4) == 0;
}

// Splits "obj:namespace:name" at the first colon after the prefix.
bool split_path(t_symbol *path, t_symbol **name_space, t_symbol **name)
{
    if (!path || !has_path_prefix(path)) return false;
    const char *rest = path->s_name + 4;
    const char *colon = std::strchr(rest, ':');
    if (!colon) return false;
    auto length = static_cast<size_t>(colon - rest);
    if (length >= path_part_size || std::strlen(colon + 1) >= path_part_size) return false;
    char part[path_part_size];
    std::memcpy(part, rest, length);
    part[length] = '\0';
    *name_space = gensym(part);
    *name = gensym(colon + 1);
    return true;
}

bool being_freed(t_object *x)
{
    return registry.namespaces && freeing_mark_contains(x);
}

/* The unique-name pool: released unique names, oldest first */

struct UniquePool {
    std::mutex lock;
    std::deque<t_symbol *> order;
    PointerSet members;  // flat: every unique name given back joins it
};

UniquePool &registry_pool()
{
    static UniquePool all;
    return all;
}

bool is_unique_name(t_symbol *name)
{
    const char *text = name->s_name;
    if (text[0] != 'u' || std::strlen(text) != 10) return false;
    for (int i = 1; i < 10; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

enum class Pooled { no, already, added };

Pooled pool_add(t_symbol *name)
{
    if (!is_unique_name(name)) return Pooled::no;
    UniquePool &p = registry_pool();
    std::scoped_lock guard(p.lock);
    if (p.members.contains(name)) return Pooled::already;
    try {
        p.order.push_back(name);
        try {
            p.members.insert(name);
        } catch (...) {
            p.order.pop_back();
            throw;
        }
    } catch (...) {
        return Pooled::no;  // out of memory: the name is simply not reused
    }
    return Pooled::added;
}

/* Registering */

struct Removal {
    RegistryNotifyPlan plan;
    reg_object *entry = nullptr;
};

// Takes the object's name away, under the registry lock; the caller delivers "free" and frees
// what was taken out once the lock is released.
void remove_locked(t_object *x, t_obex_record *record, reg_object *entry, Removal *removal)
{
    registry_plan_locked(x, record, &removal->plan);
    if ((registry_flags(record) & OBEX_FLAG_CLIENTS) && entry->clients) {
        for (t_atom_long i = 0; i < removal->plan.count; ++i) {
            t_object *client = registry_live(removal->plan.clients[i]);
            if (t_obex_record *client_record = client ? obex_record(client) : nullptr)
                registry_attached_remove(client_record, x);
        }
    }
    const bool was_deferred = registry_flags(record) & OBEX_FLAG_DEFERRED_NAME;
    t_hashtab *names = was_deferred ? nullptr : stored_name_table(entry->name_space, false);
    if (was_deferred) {
        if (reg_object **head = deferred_head(entry->name_space, false))
            deferred_unchain(head, entry);
    }
    registry_flags_clear(record, OBEX_FLAG_REGISTERED | OBEX_FLAG_CLIENTS |
                                     OBEX_FLAG_DEFERRED_NAME);
    // Before the entry leaves the table: no remembered find of it answers after this.
    removals.fetch_add(1, std::memory_order_acq_rel);
    record->registration = nullptr;
    if (names) hashtab_chuckkey(names, entry->name);
    removal->entry = entry;
}

void *claim(t_hashtab *names, t_symbol *name_space, t_symbol *name, t_object *x,
            bool holds_old);

// Where the object stands now (registered under another name or in another namespace), then
// its claim on the name.
void *register_in(t_hashtab *names, t_symbol *name_space, t_symbol *name, t_object *x)
{
    t_obex_record *record = obex_record(x);
    t_symbol *current_space = nullptr;
    if (record) {
        RegistryLock lock;
        if ((registry_flags(record) & OBEX_FLAG_REGISTERED) && record->registration) {
            current_space = record->registration->name_space;
            if (current_space == name_space && record->registration->name == name) {
                retain_add(record, 1);
                record->registration->count += 1;
                return x;
            }
        }
    }
    if (current_space && current_space != name_space) {
        error("object_register: object already registered in %s, cannot reregister in %s",
              current_space->s_name, name_space->s_name);
        return nullptr;
    }
    bool holds_old = current_space && object_unregister(x) != ZOL_ERR_NONE;
    return claim(names, name_space, name, x, holds_old);
}

void *claim(t_hashtab *names, t_symbol *name_space, t_symbol *name, t_object *x, bool holds_old)
{
    // Made before the lock is taken; freed again when the name turns out to be held. An object
    // finds its own name through its record, so no table is keyed by the object's address.
    auto *made = record_new<reg_object>(registry.entry_class);
    if (made) {
        made->name = name;
        made->name_space = name_space;
        made->object = x;
        made->count = 1;
    }
    t_obex_record *record = obex_record(x);
    bool held = false;
    bool stored = false;
    t_object *refused = nullptr;
    void *result = nullptr;
    {
        RegistryLock lock;
        reg_object *entry = registry_entry_locked(names, name);
        if (entry && entry->object) {
            held = true;
            t_object *holder = entry->object;
            if (object_classname(holder) != object_classname(x)) {
                refused = x;
            } else {
                if (holder != x && !holds_old) refused = x;
                if (t_obex_record *holder_record = obex_record(holder))
                    retain_add(holder_record, 1);
                entry->count += 1;
                result = holder;
            }
        } else if (!holds_old && made) {
            stored = true;
            hashtab_storeflags(names, name, &made->ob, 0);
            if (record) {
                record->registration = made;
                registry_flags_set(record, OBEX_FLAG_REGISTERED);
            }
            result = x;
        }
    }
    if (!stored && made) freeobject(&made->ob);
    if (held) {
        if (refused) freeobject(refused);
        return result;
    }
    if (holds_old) {
        // The object keeps its old name for its other holders: a copy takes the new one.
        auto *copy = registry_live(object_method(x, symbols().newcopy));
        if (!copy) return nullptr;
        if (!obex_enforce(copy)) cpost("trying to register object, but no obex pointer\n");
        return claim(names, name_space, name, copy, false);
    }
    if (!stored) return nullptr;
    if (!record) error("reg_object_new: no mobex for %s", name->s_name);
    registry_attach_subscribers(name_space, name, x);
    return result;
}

}  // namespace

/* Shared with registry_clients.cpp */

t_critical registry_lock(void) noexcept
{
    return registry.lock;
}

bool registry_ready(void) noexcept
{
    return registry.lock && registry.namespaces;
}

bool registry_debugging(void) noexcept
{
    return debug_flag.load(std::memory_order_relaxed) != 0;
}

reg_object *registry_entry_locked(t_hashtab *names, t_symbol *name) noexcept
{
    t_object *entry = nullptr;
    if (names) hashtab_lookup(names, name, &entry);
    return reinterpret_cast<reg_object *>(entry);
}

bool registry_resolve(t_symbol *name_space, t_symbol **name, t_hashtab **names) noexcept
{
    if (!registry_ready() || !name_space || !*name || *name == symbols().empty) return false;
    *names = name_table(name_space, true);
    if (!*names) return false;
    t_symbol *path_space = nullptr;
    t_symbol *path_name = nullptr;
    if (!split_path(*name, &path_space, &path_name)) return true;
    if (path_space == name_space) {
        *name = path_name;
        return true;
    }
    bool elsewhere = false;
    if (t_hashtab *other = name_table(path_space, false)) {
        RegistryLock lock;
        elsewhere = registry_entry_locked(other, path_name) != nullptr;
    }
    if (elsewhere) {
        error("object_findregistered: looking for single sym registered object %s in "
              "namespace:%s, but found in %s",
              (*name)->s_name, name_space->s_name, path_space->s_name);
    }
    return false;
}

/* Kernel start and kernel-side calls */

t_zol_err registry_init(void) noexcept
{
    if (registry.namespaces) return ZOL_ERR_NONE;
    critical_new(&registry.lock);
    registry.namespaces = hashtab_new(namespace_slots);
    if (!registry.lock || !registry.namespaces) return ZOL_ERR_GENERIC;
    return ZOL_ERR_NONE;
}

void registry_initclasses(void) noexcept
{
    if (registry.entry_class) return;
    registry.entry_class = class_new("reg_object", nullptr, as_method(entry_free),
                                     sizeof(reg_object), nullptr, 0);
    if (registry.entry_class) {
        // The number of holders, readable by code only.
        class_addattr(registry.entry_class,
                      attr_offset_new("refcount", gensym("long"),
                                      ZOL_ATTR_USER_NOT_READABLE | ZOL_ATTR_USER_NOT_WRITABLE,
                                      nullptr, nullptr, offsetof(reg_object, count)));
        class_register(symbols().nobox, registry.entry_class);
    }
    registry_clients_initclasses();
}

void registry_setdebug(int32_t on) noexcept
{
    debug_flag.store(on ? 1 : 0, std::memory_order_relaxed);
}

int32_t registry_getdebug(void) noexcept
{
    return debug_flag.load(std::memory_order_relaxed);
}

int32_t registry_release_absorbs(t_object *x) noexcept
{
    t_obex_record *record = obex_record(x);
    if (!record) return 0;
    // Without a name there is no entry count to lower with it: the atomic count answers alone.
    if (!registry_ready() || !(registry_flags(record) & OBEX_FLAG_REGISTERED))
        return retain_add(record, -1) >= 1 ? 1 : 0;
    bool absorbed = false;
    reg_object *lowered = nullptr;
    t_symbol *name = nullptr;
    t_symbol *name_space = nullptr;
    int32_t count = 0;
    {
        RegistryLock lock;
        if (retain_add(record, -1) >= 1) {
            absorbed = true;
            reg_object *entry = record->registration;
            if ((registry_flags(record) & OBEX_FLAG_REGISTERED) && entry && entry->count > 1) {
                entry->count -= 1;
                lowered = entry;
                count = entry->count;
                name = entry->name;
                name_space = entry->name_space;
            }
        }
    }
    if (lowered && registry_debugging()) {
        post("decrementing: %s in %p. ref count now %d", name->s_name,
             static_cast<void *>(name_space), static_cast<int>(count));
    }
    return absorbed ? 1 : 0;
}

t_atom_long registry_uniquepool_count(void) noexcept
{
    UniquePool &p = registry_pool();
    std::scoped_lock guard(p.lock);
    return static_cast<t_atom_long>(p.order.size());
}

int32_t registry_entry_count(t_symbol *name_space, t_symbol *name) noexcept
{
    t_hashtab *names = nullptr;
    if (!registry_resolve(name_space, &name, &names)) return -1;
    RegistryLock lock;
    reg_object *entry = registry_entry_locked(names, name);
    return entry ? entry->count : -1;
}

t_atom_long registry_client_count(t_symbol *name_space, t_symbol *name) noexcept
{
    t_hashtab *names = nullptr;
    if (!registry_resolve(name_space, &name, &names)) return -1;
    RegistryLock lock;
    reg_object *entry = registry_entry_locked(names, name);
    if (!entry) return -1;
    return entry->clients ? entry->client_count : 0;
}

/* Registering and finding */

void *object_register(t_symbol *name_space, t_symbol *name, void *x) noexcept
{
    t_object *object = registry_live(x);
    if (!object) return nullptr;
    if (!obex_enforce(object)) cpost("trying to register object, but no obex pointer\n");
    const Symbols &k = symbols();
    if (name == k.empty) {
        object_unregister(object);
        return object;
    }
    if (!name) name = symbol_unique();
    if (!name_space) name_space = k.nobox;
    if (registry_debugging())
        post("registering: %s in %p", name->s_name, static_cast<void *>(name_space));
    if (has_path_prefix(name)) {
        error("object_register: trying to register object using single symbol registered object "
              "syntax %s",
              name->s_name);
        return object;
    }
    if (!registry_ready()) return nullptr;
    if (name == unique_handout) {
        unique_handout = nullptr;
        if (being_freed(object)) return nullptr;
        if (void *registered = register_deferred(name_space, name, object)) return registered;
    }
    t_hashtab *names = name_table(name_space, true);
    if (!names || being_freed(object)) return nullptr;
    return register_in(names, name_space, name, object);
}

t_zol_err object_unregister(void *x) noexcept
{
    t_object *object = registry_live(x);
    if (!object) return ZOL_ERR_NONE;
    return registry_unregister_live(object);
}

t_zol_err registry_unregister_live(t_object *object) noexcept
{
    t_obex_record *record = obex_record(object);
    if (!record || !registry_ready()) return ZOL_ERR_NONE;
    bool unreferenced = retain_of(record) <= 0;
    // Most objects never had a name: the flag is set under the lock, before the name is usable.
    if (!(registry_flags(record) & OBEX_FLAG_REGISTERED)) {
        if (unreferenced && (registry_flags(record) & OBEX_FLAG_SELF))
            object_notify_live(object, symbols().free, nullptr);
        return ZOL_ERR_NONE;
    }
    enum class Outcome { absent, held, removed } outcome = Outcome::absent;
    Removal removal;
    bool decremented = false;
    int32_t count = 0;
    t_symbol *name = nullptr;
    t_symbol *name_space = nullptr;
    Pooled pooled = Pooled::no;
    {
        RegistryLock lock;
        reg_object *entry = record->registration;
        if ((registry_flags(record) & OBEX_FLAG_REGISTERED) && entry) {
            name = entry->name;
            name_space = entry->name_space;
            if (entry->count <= 1) {
                entry->count -= 1;
                unreferenced = true;
            } else if (retain_add(record, -1) >= 1) {
                entry->count -= 1;  // a holder let go; the object lives on for the others
                decremented = true;
                unreferenced = false;
            } else {
                unreferenced = true;
            }
            count = entry->count;
            if (count > 0) {
                outcome = Outcome::held;
            } else {
                outcome = Outcome::removed;
                remove_locked(object, record, entry, &removal);
                pooled = pool_add(name);
            }
        }
    }
    if (registry_debugging() && outcome != Outcome::absent) {
        void *where = name_space;
        if (decremented)
            post("decrementing: %s in %p. ref count now %d", name->s_name, where, count);
        post("unregistering: %s in %p. ref count now %d", name->s_name, where, count);
        if (pooled == Pooled::already)
            post("object_unregister: unique sym %s is already in the unique pool", name->s_name);
        if (pooled == Pooled::added)
            post("object_unregister: slating unique sym %s for reuse", name->s_name);
    }
    if (outcome == Outcome::held) return ZOL_ERR_GENERIC;
    if (outcome == Outcome::removed) {
        registry_deliver(removal.plan, symbols().free, nullptr);
        freeobject(&removal.entry->ob);
        return ZOL_ERR_NONE;
    }
    if (unreferenced && (registry_flags(record) & OBEX_FLAG_SELF))
        object_notify_live(object, symbols().free, nullptr);
    return ZOL_ERR_NONE;
}

int32_t vyx_hooks_bind(void) noexcept
{
    // Asked each time: the engine's symbol is one look-up, and a stand-in engine may come and go.
    return gensym("vyxel")->s_thing ? 1 : 0;
}

void *object_findregistered(t_symbol *name_space, t_symbol *name) noexcept
{
    // Read before the look-up: a removal after this point makes the memo stale.
    const uint64_t seen = removals.load(std::memory_order_acquire);
    RememberedFind &memo = remembered(name_space, name);
    if (memo.object && memo.name_space == name_space && memo.name == name &&
        memo.removals == seen)
        return memo.object;
    t_symbol *asked = name;
    t_hashtab *names = nullptr;
    if (!registry_resolve(name_space, &name, &names)) return nullptr;
    t_object *found = nullptr;
    {
        RegistryLock lock;
        reg_object *entry = registry_entry_locked(names, name);
        found = entry ? entry->object : nullptr;
    }
    if (found) memo = {name_space, asked, found, seen};
    return found;
}

t_object *reg_object_find(t_symbol *name_space, t_symbol *name) noexcept
{
    t_hashtab *names = nullptr;
    if (!registry_resolve(name_space, &name, &names)) return nullptr;
    RegistryLock lock;
    reg_object *entry = registry_entry_locked(names, name);
    return entry ? &entry->ob : nullptr;
}

t_zol_err object_findregisteredbyptr(t_symbol **out_name_space, t_symbol **out_name,
                                     void *x) noexcept
{
    if (out_name_space) *out_name_space = nullptr;
    if (out_name) *out_name = nullptr;
    t_object *object = registry_live(x);
    t_obex_record *record = object ? obex_record(object) : nullptr;
    if (!record || !registry_ready()) return ZOL_ERR_GENERIC;
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    {
        RegistryLock lock;
        if (const reg_object *entry = record->registration) {
            name_space = entry->name_space;
            name = entry->name;
        }
    }
    if (!name || (out_name_space && !name_space)) return ZOL_ERR_GENERIC;
    if (out_name_space) *out_name_space = name_space;
    if (out_name) *out_name = name;
    return ZOL_ERR_NONE;
}

t_symbol *object_register_unique(t_symbol *name_space, t_symbol *name, void *x) noexcept
{
    if (!name_space || !name || !x) return nullptr;
    char base[256];
    std::snprintf(base, sizeof base, "%s", name->s_name);
    if (char *bracket = std::strchr(base, '[')) *bracket = '\0';
    t_symbol *candidate = name;
    for (long n = 1; object_findregistered(name_space, candidate); ++n) {
        char text[sizeof base + 24];  // room for the suffix
        std::snprintf(text, sizeof text, "%s[%ld]", base, n);
        candidate = gensym(text);
    }
    object_register(name_space, candidate, x);
    return candidate;
}

t_zol_err object_register_getnames(t_symbol *name_space, t_atom_long *count,
                                   t_symbol ***names) noexcept
{
    if (!name_space || name_space == symbols().empty) return ZOL_ERR_GENERIC;
    if (!count || !names) return ZOL_ERR_INVALID_PTR;
    t_hashtab *table = registry_ready() ? name_table(name_space, false) : nullptr;
    if (!table) {
        if (*count == 0 || !*names) *names = nullptr;
        *count = 0;
        return ZOL_ERR_NONE;
    }
    return hashtab_getkeys(table, count, names);
}

t_hashtab *reg_object_namespace_lookup(t_symbol *name_space) noexcept
{
    return registry_ready() && name_space ? name_table(name_space, false) : nullptr;
}

t_symbol *reg_object_pathsym(t_symbol *name_space, t_symbol *name) noexcept
{
    if (!name_space || !name || !object_findregistered(name_space, name)) return nullptr;
    char text[path_part_size];
    std::snprintf(text, sizeof text, "obj:%s:%s", name_space->s_name, name->s_name);
    return gensym(text);
}

t_zol_err reg_object_parsepath(t_symbol *path, t_symbol **out_name_space,
                               t_symbol **out_name) noexcept
{
    if (out_name_space) *out_name_space = nullptr;
    if (out_name) *out_name = nullptr;
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    if (!split_path(path, &name_space, &name) || !object_findregistered(name_space, name))
        return ZOL_ERR_GENERIC;
    if (out_name_space) *out_name_space = name_space;
    if (out_name) *out_name = name;
    return ZOL_ERR_NONE;
}

t_symbol *symbol_unique(void) noexcept
{
    t_symbol *reused = nullptr;
    {
        UniquePool &p = registry_pool();
        std::scoped_lock guard(p.lock);
        if (p.order.size() >= pool_reuse_size) {
            reused = p.order.front();
            p.order.pop_front();
            p.members.erase(reused);
        }
    }
    if (reused) {
        if (registry_debugging()) post("symbol_unique: reusing %s", reused->s_name);
        unique_handout = reused;
        return reused;
    }
    t_atom_long n = unique_count.fetch_add(1, std::memory_order_relaxed) + 1;
    char text[32];
    std::snprintf(text, sizeof text, "u%03u%06lld", static_cast<unsigned>(rerand()) % 1000u,
                  static_cast<long long>(n));
    t_symbol *made = gensym(text);
    unique_handout = made;
    return made;
}

t_zol_err symbolarray_sort(t_atom_long ac, t_symbol **av) noexcept
{
    if (ac <= 0) return ZOL_ERR_NONE;
    if (!av) return ZOL_ERR_GENERIC;
    std::sort(av, av + ac, [](t_symbol *a, t_symbol *b) {
        return std::strcmp(a ? a->s_name : "", b ? b->s_name : "") < 0;
    });
    return ZOL_ERR_NONE;
}

/* Retaining */

t_zol_err object_retain(t_object *x) noexcept
{
    t_object *object = registry_live(x);
    t_obex_record *record = object ? obex_record_enforce(object) : nullptr;
    if (!record) return ZOL_ERR_GENERIC;
    retain_add(record, 1);
    return ZOL_ERR_NONE;
}

t_zol_err object_release(t_object *x) noexcept
{
    freeobject(x);
    return ZOL_ERR_NONE;
}