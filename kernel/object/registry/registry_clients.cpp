// SPDX-License-Identifier: GPL-3.0-or-later
/* The registry's clients: attaching to registered objects, subscribing to names before they
   are registered, and notifying. A registered object's entry keeps its clients; each client's
   registration record keeps the registered objects it is attached to (one, or a list), so a
   freed client can be detached from all of them. A notification copies who is to hear it under
   the registry lock and calls their "notify" methods after letting go, skipping any client
   freed in between; the method is looked up once per object and cached in its record.
   Subscriptions wait in a table of namespaces of names, made on the first subscription. */
#include "kernel/object/registry/registry_internal.h"

#include <new>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/registry/registry_shared.h"
#include "zol_linklist.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t subscription_slots = 59;
constexpr int32_t client_slots = 13;
constexpr int32_t subscriber_slots = 13;

/* Class "reg_object_subscription_entry": the subscribers waiting on one name. */
struct SubscriptionEntry {
    t_object ob;
    t_symbol *name_space;
    t_symbol *name;
    t_hashtab *subscribers;  /* client to its Subscriber; owns them */
};

/* Class "reg_object_subscriber" */
struct Subscriber {
    t_object ob;
    t_symbol *name_space;
    t_symbol *name;
    t_symbol *classname;  /* null or empty: any class */
    t_object *client;
};

/* Made on the first subscription, then read and changed under the registry lock. */
t_hashtab *subscriptions = nullptr;  /* namespace to a table of name to SubscriptionEntry */
// Null until registry_clients_initclasses has run. clients_record_new answers null for a null
// class, so a subscription made before that fails instead of allocating.
t_class *subscription_class = nullptr;
t_class *subscriber_class = nullptr;

struct ClientSymbols {
    t_symbol *empty = gensym("");
    t_symbol *nobox = gensym("nobox");
    t_symbol *notify = gensym("notify");
    t_symbol *subscribe_attach = gensym("subscribe_attach");
};

const ClientSymbols &clients_symbols()
{
    // Initialised on the first call, once even when several threads arrive together, so every
    // later use compares against the same symbols.
    static const ClientSymbols all;
    return all;
}

// The object's "notify" method, looked up once; null when it has none.
method notify_method(t_object *x, t_obex_record *record)
{
    // No lock is taken. Threads that both find OBEX_NOTIFY_UNKNOWN each do the lookup and store
    // what they found; any other value counts as a finished answer.
    std::atomic_ref<method> cache(record->notify);
    method cached = cache.load(std::memory_order_acquire);
    if (cached != OBEX_NOTIFY_UNKNOWN) return cached;
    method found = obex_findmethod(x, clients_symbols().notify);
    cache.store(found, std::memory_order_release);
    return found;
}

// A client with a record uses the cached method; one without has nowhere to keep it and is
// searched on each call.
method client_notify_method(t_object *client)
{
    t_obex_record *record = obex_record(client);
    return record ? notify_method(client, record)
                  : obex_findmethod(client, clients_symbols().notify);
}

void call_notify(method fun, t_object *receiver, t_symbol *name, t_symbol *message,
                 t_object *sender, void *data)
{
    // The notify method gets itself, the registered name, the message, the sender and the data, in
    // that order. The remaining words are null padding up to the fixed width object_call_words
    // takes.
    void *const words[OBJECT_CALL_WORDS] = {receiver, name, message, sender, data,
                            nullptr,  nullptr, nullptr, nullptr};
    object_call_words(fun, words);
}

// T must start with its t_object header and c must have been made with sizeof(T), as both record
// classes here are; the cast relies on that.
template <class T>
T *clients_record_new(t_class *c)
{
    return c ? static_cast<T *>(object_alloc(c)) : nullptr;
}

// Destructor of SubscriptionEntry. It also runs for an entry whose subscribers table could not be
// made, hence the test for null.
void subscription_free(SubscriptionEntry *x) noexcept
{
    if (x->subscribers) freeobject(reinterpret_cast<t_object *>(x->subscribers));
    x->subscribers = nullptr;
}

t_class *make_class(const char *name, method destructor, t_ptr_size size)
{
    t_class *c = class_new(name, nullptr, destructor, size, nullptr, 0);
    if (c) class_register(clients_symbols().nobox, c);
    return c;
}

/* Attached-to lists, under the registry lock */

// The attached-to word: the low bit marks a list (objects are at least 8-byte aligned).
constexpr uintptr_t attached_list_mark = 1;

// Example: a list at 0x5000 is kept as 0x5001, while a single object at 0x6000 is kept as 0x6000.
// The bit has to be masked off before the list pointer is used.
bool attached_islist(const void *word)
{
    return (reinterpret_cast<uintptr_t>(word) & attached_list_mark) != 0;
}

t_linklist *attached_list(void *word)
{
    return reinterpret_cast<t_linklist *>(reinterpret_cast<uintptr_t>(word) & ~attached_list_mark);
}

// Written under the lock, read without it by an object being freed: atomic, release to pair
// with that read.
void set_attached(t_obex_record *record, void *word)
{
    std::atomic_ref<void *>(record->attached).store(word, std::memory_order_release);
}

// Moves the word through its three forms: null, then the object itself, then a marked list from
// the second object on. An object attached to one thing therefore needs no list at all. The caller
// must not add the same object twice; attach_locked sees to that by looking in the entry's table
// first.
void attached_add(t_obex_record *record, t_object *registered)
{
    void *word = record->attached;
    if (!word) {
        set_attached(record, registered);
        return;
    }
    t_linklist *list = nullptr;
    if (!attached_islist(word)) {
        list = linklist_new();
        if (!list) return;
        linklist_flags(list, ZOL_OBJ_FLAG_REF);
        // The object already held goes into the list before the marked word replaces it, so the
        // word is non-null throughout and the reader without the lock still sees that the client
        // is attached.
        linklist_append(list, word);
        set_attached(record, reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(list) |
                                                      attached_list_mark));
    } else {
        list = attached_list(word);
    }
    linklist_append(list, registered);
}

// Gives registry_detach_all one object at a time. It takes the lock for each question, because the
// loop lets go of it between steps and the word may have changed form meanwhile.
t_object *first_attached(t_obex_record *record)
{
    RegistryLock lock;
    void *word = record->attached;
    if (!word) return nullptr;
    if (!attached_islist(word)) return static_cast<t_object *>(word);
    return static_cast<t_object *>(linklist_getindex(attached_list(word), 0));
}

int32_t attached_count(t_obex_record *record)
{
    RegistryLock lock;
    void *word = record->attached;
    if (!word) return 0;
    if (!attached_islist(word)) return 1;
    return static_cast<int32_t>(linklist_getsize(attached_list(word)));
}

// Answers the box that should hear this object's notifications, or null. Classes without the box
// flag have none to tell, and those with the UI flag are excluded.
t_object *box_of(t_object *x, t_obex_record *record)
{
    t_class *c = object_class(x);
    if (!c || !(c->c_flags & ZOL_CLASS_FLAG_BOX) || (c->c_flags & ZOL_CLASS_FLAG_UI))
        return nullptr;
    t_object *box = std::atomic_ref<t_object *>(record->box).load(std::memory_order_acquire);
    // An object that is its own box is left out: notifying the box goes through object_notify
    // again, which would come back here without end.
    return box != x ? box : nullptr;
}

/* Subscriptions, under the registry lock */

SubscriptionEntry *subscription_locked(t_symbol *name_space, t_symbol *name, bool make)
{
    // With make false nothing is created, so a lookup for an unknown namespace or name leaves the
    // tables as they were. With make true each missing level is added on the way down: the outer
    // table, the table of names, then the entry.
    if (!subscriptions) {
        if (!make) return nullptr;
        subscriptions = hashtab_new(subscription_slots);
        if (!subscriptions) return nullptr;
    }
    t_object *names = nullptr;
    hashtab_lookup(subscriptions, name_space, &names);
    if (!names && make) {
        names = reinterpret_cast<t_object *>(hashtab_new(subscription_slots));
        if (names) hashtab_storeflags(subscriptions, name_space, names, 0);
    }
    if (!names) return nullptr;
    auto *table = reinterpret_cast<t_hashtab *>(names);
    t_object *found = nullptr;
    hashtab_lookup(table, name, &found);
    if (found || !make) return reinterpret_cast<SubscriptionEntry *>(found);
    auto *entry = clients_record_new<SubscriptionEntry>(subscription_class);
    if (!entry) return nullptr;
    entry->name_space = name_space;
    entry->name = name;
    entry->subscribers = hashtab_new(subscriber_slots);
    // The half-built entry is freed here, before it is in any table. An entry is stored under its
    // name only once its subscribers table exists, so code that finds one by name can use that
    // table.
    if (!entry->subscribers) {
        freeobject(&entry->ob);
        return nullptr;
    }
    hashtab_storeflags(table, name, &entry->ob, 0);
    return entry;
}

t_hashtab *subscription_names_locked(t_symbol *name_space)
{
    t_object *names = nullptr;
    if (subscriptions) hashtab_lookup(subscriptions, name_space, &names);
    return reinterpret_cast<t_hashtab *>(names);
}

}  // namespace

/* Shared with registry.cpp */

bool registry_attached_remove(t_obex_record *record, t_object *registered) noexcept
{
    // The caller holds the registry lock. Writers hold it too, so a plain read is enough here,
    // unlike the early test in registry_detach_all.
    void *word = record->attached;
    if (!word) return false;
    if (!attached_islist(word)) {
        if (word != registered) return false;
        set_attached(record, nullptr);
        return true;
    }
    t_linklist *list = attached_list(word);
    if (linklist_chuckobject(list, registered) != ZOL_ERR_NONE) return false;
    // A list down to one object is folded back into the plain form. Example: with A and B
    // attached, removing B leaves size 1, so the word becomes A and the list goes. The remaining
    // object must be read before the list is let go.
    if (linklist_getsize(list) == 1) {
        set_attached(record, linklist_getindex(list, 0));
        linklist_chuck(list);
    }
    return true;
}

RegistryNotifyPlan::~RegistryNotifyPlan()
{
    // A small plan keeps its client keys inside itself; just the block that registry_plan_locked
    // allocated for a larger one has to be given back.
    if (clients != inline_keys) sysmem_freeptr(clients);
}

// Collects everything registry_deliver needs, so that no entry or table is touched once the lock
// is released. Names are copied as symbols and clients as keys; whether a client still exists is
// checked at delivery.
void registry_plan_locked(t_object *x, t_obex_record *record, RegistryNotifyPlan *plan) noexcept
{
    plan->sender = x;
    plan->box = box_of(x, record);
    uint32_t flags = registry_flags(record);
    if (flags & OBEX_FLAG_SELF) {
        plan->self = true;
        // The name is taken now because the registration may be gone by the time the object's own
        // method is called.
        plan->self_name = record->registration ? record->registration->name : nullptr;
    }
    reg_object *entry = record->registration;
    // The box and the object's own notification are already in the plan, so leaving early here
    // drops just the clients.
    if (!(flags & OBEX_FLAG_CLIENTS) || !entry || !entry->clients) return;
    plan->name = entry->name;
    t_atom_long size = entry->client_count;
    if (size <= 0) return;
    // Up to inline_clients keys fit in the plan without allocating. Beyond that a block is needed,
    // and if there is no memory for it the clients are not told, while the object itself and its
    // box still are.
    if (size > RegistryNotifyPlan::inline_clients) {
        auto *block = reinterpret_cast<t_symbol **>(
            sysmem_newptr(static_cast<t_ptr_size>(size) * sizeof(t_symbol *)));
        if (!block) return;
        plan->clients = block;
    }
    // The count goes in as the room available, together with a buffer to fill. The other callers
    // of hashtab_getkeys in these functions pass 0 and null instead, and free the array they
    // receive.
    plan->count = size;
    hashtab_getkeys(entry->clients, &plan->count, &plan->clients);
}

// Call this without the registry lock: the notify methods are arbitrary code and may attach,
// detach or notify in turn. The order is the object itself if attached to itself, then its
// clients, then its box.
void registry_deliver(const RegistryNotifyPlan &plan, t_symbol *message, void *data) noexcept
{
    t_object *sender = plan.sender;
    if (plan.self) {
        t_obex_record *record = obex_record(sender);
        if (method fun = record ? notify_method(sender, record) : nullptr)
            call_notify(fun, sender, plan.self_name, message, sender, data);
    }
    for (t_atom_long i = 0; i < plan.count; ++i) {
        // A client freed since the copy was made is skipped.
        t_object *client = registry_live(plan.clients[i]);
        if (method fun = client ? client_notify_method(client) : nullptr)
            call_notify(fun, client, plan.name, message, sender, data);
    }
    // The box is told through object_notify, not by a direct call, so the message continues from
    // the box as sender to whoever is attached to it.
    if (plan.box) object_notify(plan.box, message, data);
}

// Called with an object registered under this name. It works in three steps: pick the matching
// subscribers under the lock, attach them after letting go, since object_attach takes the lock
// itself, then announce subscribe_attach from x.
void registry_attach_subscribers(t_symbol *name_space, t_symbol *name, t_object *x) noexcept
{
    std::vector<t_object *> clients;
    bool waiting = false;
    t_symbol *classname = object_classname(x);
    t_symbol **keys = nullptr;
    // push_back can throw, and an exception leaving a noexcept function would end the program, so
    // it is caught here. Clients gathered before the failure are still attached below.
    try {
        RegistryLock lock;
        t_object *names = nullptr;
        if (subscriptions) hashtab_lookup(subscriptions, name_space, &names);
        auto *entry = reinterpret_cast<SubscriptionEntry *>(
            registry_entry_locked(reinterpret_cast<t_hashtab *>(names), name));
        if (!entry || !entry->subscribers || hashtab_getsize(entry->subscribers) == 0) return;
        // Set as soon as anyone is subscribed to the name, before classes are compared, so x sends
        // subscribe_attach even when no subscriber wanted its class.
        waiting = true;
        t_atom_long count = 0;
        hashtab_getkeys(entry->subscribers, &count, &keys);
        for (t_atom_long i = 0; i < count; ++i) {
            t_object *value = nullptr;
            hashtab_lookup(entry->subscribers, keys[i], &value);
            auto *subscriber = reinterpret_cast<Subscriber *>(value);
            if (!subscriber) continue;
            t_symbol *wanted = subscriber->classname;
            // Symbols are unique per text, so comparing pointers compares names. A subscriber with
            // a class name set is picked when x has exactly that class; the others are picked for
            // any object.
            if (!wanted || wanted == clients_symbols().empty || wanted == classname)
                clients.push_back(subscriber->client);
        }
    } catch (const std::bad_alloc &) {
        // The subscribers left out attach at the name's next registration.
    }
    // The array was allocated by hashtab_getkeys and is declared outside the try block so that it
    // is released after an exception as well.
    sysmem_freeptr(keys);
    for (t_object *client : clients) {
        // The lock was released after the list was made, so a client may have been freed since; it
        // is checked again before being attached.
        if (registry_live(client)) object_attach(name_space, name, client);
    }
    if (waiting) object_notify(x, clients_symbols().subscribe_attach, x);
}

/* Kernel-side calls */

void registry_clients_initclasses(void) noexcept
{
    // The subscription class doubles as the mark that this has run, so a repeated call does not
    // register the classes again.
    if (subscription_class) return;
    subscription_class = make_class("reg_object_subscription_entry",
                                    as_method(subscription_free), sizeof(SubscriptionEntry));
    // No destructor is needed: a Subscriber refers to symbols and to a client it does not own.
    subscriber_class = make_class("reg_object_subscriber", nullptr, sizeof(Subscriber));
    gensym("subscribe_attach");
    gensym("subscribe_detach");
}

void registry_detach_all(t_object *client) noexcept
{
    t_obex_record *record = obex_record(client);
    if (!record || !registry_ready()) return;
    // Most objects were never a client: no lock to learn that.
    if (!std::atomic_ref<void *>(record->attached).load(std::memory_order_acquire)) return;
    if (registry_debugging()) {
        post("warning: object %p was freed but was still attached to %d registered object(s)",
             static_cast<void *>(client), static_cast<int>(attached_count(record)));
    }
    // Each pass must remove the first object, or the loop would meet it again forever.
    // object_detach_byptr normally takes it off both sides, but it returns early when the object
    // has no registration left, so the record is cleaned once more below. When the detach already
    // did so, that second removal finds nothing and changes nothing.
    while (t_object *registered = first_attached(record)) {
        object_detach_byptr(client, registered);
        RegistryLock lock;
        registry_attached_remove(record, registered);  // still there when its name was gone
    }
}

/* Attaching */

namespace {

// An object with many clients (every time value attaches to the one time keeper) gets a
// larger table, so attaching and detaching never walk long chains. Without memory the old
// table stays: slower, never wrong.
void grow_clients_locked(reg_object *entry)
{
    // The table grows when it averages more than four clients a slot. Starting from 13 slots, 52
    // clients still fit; the 53rd brings 13 * 4 + 1 = 53 slots, and the 213th brings 213.
    constexpr int32_t load = 4;
    if (entry->client_count <= static_cast<t_atom_long>(load) * entry->client_slots)
        return;
    int32_t slots = entry->client_slots * load + 1;
    t_hashtab *grown = hashtab_new(slots);
    if (!grown) return;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(entry->clients, &count, &keys) != ZOL_ERR_NONE) {
        hashtab_chuck(grown);
        return;
    }
    // The copy is all or nothing. If one client cannot be read or stored, the new table is dropped
    // and the old one, unchanged so far, stays in use, so no client goes missing.
    bool whole = true;
    for (t_atom_long i = 0; i < count && whole; ++i) {
        t_object *client = nullptr;
        whole = hashtab_lookup(entry->clients, keys[i], &client) == ZOL_ERR_NONE &&
                hashtab_storeflags(grown, keys[i], client, 0) == ZOL_ERR_NONE;
    }
    sysmem_freeptr(keys);
    if (!whole) {
        hashtab_chuck(grown);
        return;
    }
    hashtab_chuck(entry->clients);  // the clients are not the table's to free
    entry->clients = grown;
    // Must change together with the table: the next growth threshold is worked out from it.
    entry->client_slots = slots;
}

}  // namespace

namespace {

// Attaches client to the registered object of entry; under the registry lock. Answers the
// registered object (null without memory) and whether client was attached already.
t_object *attach_locked(reg_object *entry, t_object *attaching, t_obex_record *client_record,
                        bool *already)
{
    t_object *registered = entry->object;
    t_obex_record *registered_record = obex_record(registered);
    // An object attached to itself is represented by a flag alone. It enters neither the clients
    // table nor its own attached word, so it is not counted and needs no detaching when freed.
    if (registered == attaching) {
        if (registered_record) registry_flags_set(registered_record, OBEX_FLAG_SELF);
        return registered;
    }
    // object_notify_live reads this flag without the lock to decide whether a plan is worth
    // making; without it the clients would not be reached.
    if (registered_record) registry_flags_set(registered_record, OBEX_FLAG_CLIENTS);
    if (!entry->clients) {
        entry->clients = hashtab_new(client_slots);
        entry->client_slots = client_slots;
        entry->client_count = 0;
    }
    if (!entry->clients) return nullptr;
    t_object *present = nullptr;
    // Attaching the same client again changes nothing and is reported through already, so one
    // detach is enough however often it was attached.
    if (hashtab_lookup(entry->clients, registry_key(attaching), &present) == ZOL_ERR_NONE) {
        *already = true;
    } else {
        // Counted when the store succeeded, because client_count must match the table: it sizes
        // the notification's key buffer and decides when the clients flag is cleared.
        if (hashtab_storeflags(entry->clients, registry_key(attaching), attaching, 0) ==
            ZOL_ERR_NONE)
            ++entry->client_count;
        // The other half of the link, which lets registry_detach_all find this object when the
        // client is freed. A client without a record is known just to the entry's table.
        if (client_record) attached_add(client_record, registered);
        grow_clients_locked(entry);
    }
    return registered;
}

void report_twice(void *client, t_object *registered)
{
    if (registry_debugging()) {
        post("object_attach: object %p is already attached to object %p", client,
             static_cast<void *>(registered));
    }
}

}  // namespace

void *object_attach(t_symbol *name_space, t_symbol *name, void *client) noexcept
{
    if (!client) return nullptr;
    t_hashtab *names = nullptr;
    if (!registry_resolve(name_space, &name, &names)) return nullptr;
    auto *attaching = static_cast<t_object *>(client);
    t_object *client_live = registry_live(client);
    // The record is fetched before the lock is taken; inside the lock there is only the lookup and
    // the linking.
    t_obex_record *client_record = client_live ? obex_record_enforce(client_live) : nullptr;
    bool already = false;
    t_object *registered = nullptr;
    {
        RegistryLock lock;
        reg_object *entry = registry_entry_locked(names, name);
        if (!entry) return nullptr;
        registered = attach_locked(entry, attaching, client_record, &already);
        if (!registered) return nullptr;
    }
    // Reported after the block has closed, so nothing is posted while the registry lock is held.
    // The answer is still the registered object, as for a first attachment.
    if (already) report_twice(client, registered);
    return registered;
}

namespace {

// Detaches client from the registered object of entry; under the registry lock. False when
// it was not attached.
bool detach_locked(reg_object *entry, void *client, t_obex_record *client_record,
                   t_object **registered_out)
{
    t_object *registered = entry->object;
    *registered_out = registered;
    t_obex_record *registered_record = obex_record(registered);
    // Mirrors attach_locked: self-attachment is just the flag, so clearing it succeeds whether or
    // not it was set.
    if (registered == client) {
        if (registered_record) registry_flags_clear(registered_record, OBEX_FLAG_SELF);
        return true;
    }
    if (!entry->clients) {
        if (registered_record) registry_flags_clear(registered_record, OBEX_FLAG_CLIENTS);
        return false;
    }
    bool present = hashtab_chuckkey(entry->clients, registry_key(client)) == ZOL_ERR_NONE;
    if (present) --entry->client_count;
    // When the last client leaves, the flag goes too, and later notifications take the short way
    // in object_notify_live with no lock or plan. With two clients the count goes 2, 1, 0, and the
    // flag is cleared at 0.
    if (entry->client_count == 0 && registered_record)
        registry_flags_clear(registered_record, OBEX_FLAG_CLIENTS);
    // The record is changed only if the table really held the client, which keeps both sides of
    // the link in step.
    if (present && client_record) registry_attached_remove(client_record, registered);
    return present;
}

void report_missing(void *client, t_object *registered)
{
    if (registry_debugging()) {
        post("object_detach: object %p wasn't attached to object %p", client,
             static_cast<void *>(registered));
    }
}

}  // namespace

t_zol_err object_detach(t_symbol *name_space, t_symbol *name, void *client) noexcept
{
    // -1, not -2, for a null client, here and in object_unsubscribe: the documented answer.
    if (!client) return ZOL_ERR_GENERIC;
    t_hashtab *names = nullptr;
    if (!registry_resolve(name_space, &name, &names)) return ZOL_ERR_GENERIC;
    t_object *client_live = registry_live(client);
    t_obex_record *client_record = client_live ? obex_record(client_live) : nullptr;
    bool missing = false;
    t_object *registered = nullptr;
    {
        RegistryLock lock;
        reg_object *entry = registry_entry_locked(names, name);
        if (!entry) return ZOL_ERR_GENERIC;
        const bool self = entry->object == client;
        if (!detach_locked(entry, client, client_record, &registered)) {
            // An object that never had a clients table gives an error. One that has a table
            // without this client in it gives ZOL_ERR_NONE, with a post when debugging.
            if (!self && !entry->clients) return ZOL_ERR_GENERIC;
            missing = true;
        }
    }
    if (missing) report_missing(client, registered);
    return ZOL_ERR_NONE;
}

// The registered object's own entry, reached through its record: no name to look up, which
// in a namespace of many thousands of objects is most of the work.
t_zol_err object_attach_byptr(void *client, void *registered) noexcept
{
    t_object *object = registry_live(registered);
    t_obex_record *record = object ? obex_record(object) : nullptr;
    t_object *client_live = record && registry_ready() ? registry_live(client) : nullptr;
    t_obex_record *client_record = client_live ? obex_record_enforce(client_live) : nullptr;
    bool found = false, already = false;
    t_object *attached = nullptr;
    if (record && registry_ready()) {
        RegistryLock lock;
        // The registration is read under the lock because the object may be unregistered at any
        // moment before that; holding the lock keeps the entry usable through the attach.
        if (reg_object *entry = record->registration) {
            found = true;
            // Once the object is known to be registered the answer is ZOL_ERR_NONE, even for a
            // null client or when there was no memory for the clients table. A caller that needs
            // to know whether it was attached should use object_attach, which returns the object.
            if (client)
                attached = attach_locked(entry, static_cast<t_object *>(client), client_record,
                                         &already);
        }
    }
    if (!found) {
        error("object_attach_byptr: %s is not registered. trying to attach %s",
              object_classname(registry_live(registered))->s_name,
              object_classname(registry_live(client))->s_name);
        return ZOL_ERR_GENERIC;
    }
    if (already && attached) report_twice(client, attached);
    return ZOL_ERR_NONE;
}

// More lenient than object_detach: for a registered object, a null client or a missing clients
// table is answered with ZOL_ERR_NONE. An object no longer registered gives an error.
t_zol_err object_detach_byptr(void *client, void *registered) noexcept
{
    t_object *object = registry_live(registered);
    t_obex_record *record = object ? obex_record(object) : nullptr;
    if (!record || !registry_ready()) return ZOL_ERR_GENERIC;
    t_object *client_live = client ? registry_live(client) : nullptr;
    t_obex_record *client_record = client_live ? obex_record(client_live) : nullptr;
    bool missing = false;
    t_object *detached = nullptr;
    {
        RegistryLock lock;
        reg_object *entry = record->registration;
        if (!entry) return ZOL_ERR_GENERIC;
        if (!client) return ZOL_ERR_NONE;
        const bool self = entry->object == client;
        if (!detach_locked(entry, client, client_record, &detached)) {
            if (!self && !entry->clients) return ZOL_ERR_NONE;
            missing = true;
        }
    }
    if (missing) report_missing(client, detached);
    return ZOL_ERR_NONE;
}

t_zol_err object_attach_byptr_register(void *client, void *x, t_symbol *name_space) noexcept
{
    // An object already registered keeps its namespace and name, and name_space is then ignored.
    // Otherwise it is registered under a fresh unique name, since the attach below needs an entry
    // to work on.
    if (object_findregisteredbyptr(nullptr, nullptr, x) != ZOL_ERR_NONE)
        object_register(name_space, symbol_unique(), x);
    object_attach_byptr(client, x);
    return ZOL_ERR_NONE;
}

/* Subscribing */

void *object_subscribe(t_symbol *name_space, t_symbol *name, t_symbol *classname,
                       void *client) noexcept
{
    t_object *subscribing = registry_live(client);
    if (!subscribing || !name || !registry_ready()) return nullptr;
    if (!name_space) name_space = clients_symbols().nobox;
    // Made before the lock is taken. Until it is stored it belongs to this function; after that
    // the entry's table owns it.
    auto *subscriber = clients_record_new<Subscriber>(subscriber_class);
    if (!subscriber) return nullptr;
    subscriber->name_space = name_space;
    subscriber->name = name;
    subscriber->classname = classname;
    subscriber->client = subscribing;
    bool stored = false;
    {
        RegistryLock lock;
        SubscriptionEntry *entry = subscription_locked(name_space, name, true);
        t_object *present = nullptr;
        t_symbol *key = registry_key(client);
        // One subscription per client and name. A second one is refused even with another class
        // name: the first stays as it was, the new record is freed and the answer is null.
        if (entry && hashtab_lookup(entry->subscribers, key, &present) != ZOL_ERR_NONE) {
            stored = hashtab_storeflags(entry->subscribers, key, &subscriber->ob, 0) ==
                     ZOL_ERR_NONE;
        }
    }
    if (!stored) {
        freeobject(&subscriber->ob);
        return nullptr;
    }
    auto *registered = static_cast<t_object *>(object_attach(name_space, name, subscribing));
    // Null here usually means the name is not registered yet. The subscription stays in the table,
    // and registry_attach_subscribers attaches the client when the name appears, so null alone
    // does not tell a waiting subscription from a refused one.
    if (!registered) return nullptr;
    t_symbol *registered_name = nullptr;
    object_findregisteredbyptr(nullptr, &registered_name, registered);
    // The object was there already, so only the new subscriber is called. Sending this through
    // object_notify would repeat subscribe_attach to the clients attached earlier.
    if (method fun = client_notify_method(subscribing)) {
        call_notify(fun, subscribing, registered_name, clients_symbols().subscribe_attach,
                    registered, registered);
    }
    return registered;
}

// The class name is ignored: a client has at most one subscription per name, so namespace, name
// and client identify it.
t_zol_err object_unsubscribe(t_symbol *name_space, t_symbol *name, t_symbol *,
                             void *client) noexcept
{
    if (!client || !name || !registry_ready()) return ZOL_ERR_GENERIC;
    if (!name_space) name_space = clients_symbols().nobox;
    t_object *subscriber = nullptr;
    SubscriptionEntry *emptied = nullptr;
    {
        RegistryLock lock;
        SubscriptionEntry *entry = subscription_locked(name_space, name, false);
        if (!entry || hashtab_lookup(entry->subscribers, registry_key(client), &subscriber) !=
                          ZOL_ERR_NONE) {
            return ZOL_ERR_GENERIC;
        }
        // Records are taken out of the tables under the lock and freed after it is released. Once
        // out, no other thread can find them.
        hashtab_chuckkey(entry->subscribers, registry_key(client));
        if (hashtab_getsize(entry->subscribers) == 0) {
            // The last subscriber takes the name's entry with it, and a later subscription makes a
            // new one. The namespace's table of names stays, even when empty.
            hashtab_chuckkey(subscription_names_locked(name_space), name);
            emptied = entry;
        }
    }
    freeobject(subscriber);
    // Unsubscribing also ends the attachment. The result is not looked at, because the name may
    // not be registered, in which case there was nothing to detach.
    object_detach(name_space, name, client);
    if (emptied) freeobject(&emptied->ob);
    return ZOL_ERR_NONE;
}

/* Notifying */

t_zol_err object_notify_live(t_object *object, t_symbol *message, void *data) noexcept
{
    // The caller must have made sure the object is alive; object_notify does that before coming
    // here. An object without a record has nobody to tell, which is not an error.
    t_obex_record *record = obex_record(object);
    if (!record) return ZOL_ERR_NONE;
    // Neither registered nor attached to: only the box holding it can hear, so no plan is made.
    if (!(registry_flags(record) & (OBEX_FLAG_SELF | OBEX_FLAG_CLIENTS)) || !registry_ready()) {
        if (t_object *box = box_of(object, record)) object_notify(box, message, data);
        return ZOL_ERR_NONE;
    }
    RegistryNotifyPlan plan;
    {
        RegistryLock lock;
        registry_plan_locked(object, record, &plan);
    }
    // Delivered from the copy with the lock released. The plan lives on the stack until the last
    // method has returned, and its destructor then releases any block of keys.
    registry_deliver(plan, message, data);
    return ZOL_ERR_NONE;
}

t_zol_err object_notify(void *x, t_symbol *message, void *data) noexcept
{
    t_object *object = registry_live(x);
    // An error means x is not a live object. Having no listeners still answers ZOL_ERR_NONE, so
    // the result does not tell whether anyone heard the message.
    if (!object) return ZOL_ERR_GENERIC;
    return object_notify_live(object, message, data);
}
