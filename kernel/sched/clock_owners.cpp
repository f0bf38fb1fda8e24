// SPDX-License-Identifier: GPL-3.0-or-later
/* The clocks of each owner, as chains through the clocks themselves, their heads in a table by
   owner split into shards. */
#include "kernel/sched/clock_owners_internal.h"

#include <mutex>
#include <unordered_map>

#include "kernel/object/objects/pointer_shards.h"
#include "kernel/sched/scheduler_internal.h"

namespace {

// Keeps a doubly linked chain of clocks per owner, so one owner's clocks can be visited without
// searching the others. Changing an owner unlinks the clock under the old owner's shard lock,
// drops that lock, then links it under the new one's, so the change never holds two shard locks.
struct OwnerShard {
    std::mutex lock;
    std::unordered_map<const t_object *, t_clock *> first;
};

OwnerShard &shard_of(const t_object *owner)
{
    return pointer_shard<OwnerShard>(owner);
}

void leave(OwnerShard &shard, t_clock *c)
{
    // With no previous clock, c is the chain's head: the table entry passes to the next clock, or
    // goes when c was alone.
    if (c->owner_previous) {
        c->owner_previous->owner_next = c->owner_next;
    } else {
        auto it = shard.first.find(c->owner);
        if (it != shard.first.end() && it->second == c) {
            if (c->owner_next) it->second = c->owner_next;
            else shard.first.erase(it);
        }
    }
    if (c->owner_next) c->owner_next->owner_previous = c->owner_previous;
    c->owner_next = c->owner_previous = nullptr;
}

// False when the table could not grow: the clock then has no owner.
bool join(OwnerShard &shard, t_clock *c, t_object *owner)
{
    try {
        // Only this lookup can throw, before c is touched. New clocks go in front: C joining A, B
        // gives C, A, B.
        t_clock *&head = shard.first[owner];
        c->owner_next = head;
        c->owner_previous = nullptr;
        if (head) head->owner_previous = c;
        head = c;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

void clock_owners_set(t_clock *c, t_object *owner) noexcept
{
    if (!c || c->owner == owner) return;
    if (c->owner) {
        OwnerShard &shard = shard_of(c->owner);
        std::scoped_lock guard(shard.lock);
        leave(shard, c);
    }
    c->owner = nullptr;
    if (!owner) return;
    OwnerShard &shard = shard_of(owner);
    std::scoped_lock guard(shard.lock);
    // Set only once linked, since a later leave finds the shard and head through it.
    if (join(shard, c, owner)) c->owner = owner;
}

void clock_owners_each(t_object *owner, void (*visit)(t_clock *, void *), void *context) noexcept
{
    if (!owner || !visit) return;
    OwnerShard &shard = shard_of(owner);
    std::scoped_lock guard(shard.lock);
    auto it = shard.first.find(owner);
    if (it == shard.first.end()) return;
    // The next link is read after visit returns, so c must still be alive and chained then.
    for (t_clock *c = it->second; c; c = c->owner_next) visit(c, context);
}
