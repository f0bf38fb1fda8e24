// SPDX-License-Identifier: GPL-3.0-or-later
/* What the registry's two files share: the registry lock and the look-up of names, the entry of
   a registered name, the record's atomic flags, the attached-to lists, and the notification plan
   that both a notification and an unregistration deliver. Included by registry.cpp (names)
   and registry_clients.cpp (attachment, subscription and notification) only. */
#pragma once

#include <atomic>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/obex_internal.h"
#include "zol_hashtab.h"
#include "zol_systhread.h"

/* One registered name; class "reg_object". */
struct reg_object {
    t_object ob;
    t_symbol *name;
    t_symbol *name_space; /* where the name is held */
    t_object *object;    /* the registered object */
    int32_t count;       /* holders of the name; registry lock */
    t_hashtab *clients;  /* client to client, made on the first attach; registry lock */
    int32_t client_slots; /* the slot count clients was made with */
    t_atom_long client_count; /* entries of clients: the table's own count walks every slot */
    /* While the name is not yet in its name table (registry.cpp, "deferred"): the chain of
       such entries of the namespace; registry lock. */
    struct reg_object *deferred_next;
    struct reg_object *deferred_prev;
};

/* The lock: entries, counts, clients, attached-to lists and subscriptions change under it.
   Re-entrant; never held while a message is sent, a callback runs or a line is posted. */
t_critical registry_lock(void) noexcept;

class RegistryLock {
public:
    RegistryLock() noexcept { critical_enter(registry_lock()); }
    ~RegistryLock() { critical_exit(registry_lock()); }
    RegistryLock(const RegistryLock &) = delete;
    RegistryLock &operator=(const RegistryLock &) = delete;
};

/* The lock and the namespace table exist (obex_init has made them). */
bool registry_ready(void) noexcept;
bool registry_debugging(void) noexcept;

inline t_object *registry_live(void *x)
{
    return liveobject_check(x) ? static_cast<t_object *>(x) : nullptr;
}

/* An object pointer as a table key. */
inline t_symbol *registry_key(const void *object)
{
    return reinterpret_cast<t_symbol *>(const_cast<void *>(object));
}

/* The record's flags are read without the lock. */
inline uint32_t registry_flags(t_obex_record *record)
{
    return std::atomic_ref<uint32_t>(record->flags).load(std::memory_order_acquire);
}

inline void registry_flags_set(t_obex_record *record, uint32_t bits)
{
    std::atomic_ref<uint32_t>(record->flags).fetch_or(bits, std::memory_order_acq_rel);
}

inline void registry_flags_clear(t_obex_record *record, uint32_t bits)
{
    std::atomic_ref<uint32_t>(record->flags).fetch_and(~bits, std::memory_order_acq_rel);
}

/* The name table and plain name a look-up goes to, following path names; false when nothing
   can be found. May post, so the lock must not be held. */
bool registry_resolve(t_symbol *name_space, t_symbol **name, t_hashtab **names) noexcept;
/* The entry registered under name, under the lock. */
reg_object *registry_entry_locked(t_hashtab *names, t_symbol *name) noexcept;

/* The registered objects a client is attached to, under the lock. */
bool registry_attached_remove(t_obex_record *record, t_object *registered) noexcept;

/* Who a notification reaches, copied under the lock and called after it: the sender itself
   when self-attached, its clients, and its box. */
struct RegistryNotifyPlan {
    enum { inline_clients = 16 };
    t_object *sender = nullptr;
    bool self = false;
    t_symbol *self_name = nullptr;
    t_symbol *name = nullptr;  /* the name the clients see */
    t_symbol *inline_keys[inline_clients] = {};
    t_symbol **clients = inline_keys;  /* client pointers as table keys */
    t_atom_long count = 0;
    t_object *box = nullptr;

    RegistryNotifyPlan() = default;
    RegistryNotifyPlan(const RegistryNotifyPlan &) = delete;
    RegistryNotifyPlan &operator=(const RegistryNotifyPlan &) = delete;
    ~RegistryNotifyPlan();
};

void registry_plan_locked(t_object *x, t_obex_record *record, RegistryNotifyPlan *plan) noexcept;
void registry_deliver(const RegistryNotifyPlan &plan, t_symbol *message, void *data) noexcept;

/* Attaches the subscribers waiting on a name just registered that want x's class, then tells
   them "subscribe_attach". No lock held. */
void registry_attach_subscribers(t_symbol *name_space, t_symbol *name, t_object *x) noexcept;
/* obex_init: the classes of subscription records. */
void registry_clients_initclasses(void) noexcept;
