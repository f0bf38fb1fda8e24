// SPDX-License-Identifier: GPL-3.0-or-later
/* Schedulers: objects of class "scheduler" that own a clock list and a logical time. The global
   one lives for the whole process and uses the global critical region as its tick lock; others
   are made by their owners and either chained to the global one (sharing its list, list lock and
   times) or serviced by scheduler_run. Lock order: a tick lock, then the global list lock, then
   a scheduler's own list lock; changing the chaining holds both list locks, taken in that order,
   so changes from any number of threads follow one another. Outside a tick the logical time is
   estimated from the system timer. */
#include <atomic>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/sched/clock_owners_internal.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systhread_internal.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_systimer.h"

namespace {

constexpr double estimate_step_ms = 2.0;  // outside a tick time moves in steps above this

t_class *scheduler_class = nullptr;
t_systhread_key current_key = nullptr;

int32_t chained(t_scheduler *s)
{
    return std::atomic_ref<int32_t>(s->chaintoglobal).load(std::memory_order_acquire);
}

// Takes the clocks of only (every clock, when null) off the root's list; the caller holds its
// list lock.
void unlink_all(t_scheduler *root, t_scheduler *only)
{
    scheduler_settle(root);
    for (t_clock *c = root->clocks.first, *following; c; c = following) {
        following = c->link;
        if (only && c->scheduler != only) continue;
        clocklist_unlink(c);  // no clock may point into a list it has left
        if (c->element) qelem_unset(c->element);
    }
}

struct OwnedUnlink {
    t_scheduler *root;
    t_scheduler *only;
    t_clock **taken;
};

void unlink_one_owned(t_clock *c, void *context)
{
    auto *walk = static_cast<OwnedUnlink *>(context);
    // Only a clock on the root's list: the list lock held keeps it there.
    if (c->scheduler != walk->only || std::atomic_ref<t_clocklist *>(c->list).load(
                                          std::memory_order_acquire) != &walk->root->clocks)
        return;
    clocklist_unlink(c);
    if (c->element) qelem_unset(c->element);
    c->link = *walk->taken;
    *walk->taken = c;
}

// Takes owner's clocks of only off the root's list, chained onto *taken through their links,
// walking the owner's clocks rather than the whole list; the caller holds the list lock.
void unlink_owned(t_scheduler *root, t_scheduler *only, t_object *owner, t_clock **taken)
{
    scheduler_settle(root);
    OwnedUnlink walk{root, only, taken};
    clock_owners_each(owner, unlink_one_owned, &walk);
}

t_scheduler *make_scheduler()
{
    if (!scheduler_class) return nullptr;
    auto *s = static_cast<t_scheduler *>(object_alloc(scheduler_class));
    if (!s) return nullptr;
    critical_new(&s->tick_lock);
    if (!s->tick_lock) {  // null would mean the global region: refuse
        object_free(s);
        return nullptr;
    }
    scheduler_total.fetch_add(1, std::memory_order_relaxed);
    clock_forgetpoll();
    return s;
}

void scheduler_destroy(t_scheduler *s)
{
    if (!s->tick_lock && s != scheduler_globalone) return;  // never finished its making
    if (current_key && systhread_getspecific(current_key) == s) {
        systhread_setspecific(current_key, nullptr);
    }
    {
        RootListScope held(s);
        unlink_all(held.root, s);
    }
    if (s != scheduler_globalone) critical_free(s->tick_lock);
    scheduler_total.fetch_sub(1, std::memory_order_relaxed);
    if (chained(s) && s != scheduler_globalone)
        scheduler_chainedtotal.fetch_sub(1, std::memory_order_relaxed);
    clock_forgetpoll();
}

// All take an object known to be live: the public entries check it once, as freeing a box
// asks for its scheduler several times.
t_scheduler *live_scheduler(t_object *found)
{
    return found && liveobject_check(found) ? reinterpret_cast<t_scheduler *>(found) : nullptr;
}

t_scheduler *own_scheduler(t_object *x)
{
    return live_scheduler(obex_scheduler_of(x));
}

// A patcher's scheduler, as an object's "#P" names it (null or not live: none).
t_scheduler *patcher_scheduler(t_object *patcher)
{
    return patcher && liveobject_check(patcher) ? own_scheduler(patcher) : nullptr;
}

// The scheduler of x, else its patcher's.
t_scheduler *scheduler_or_patchers(t_object *x)
{
    t_object *patcher = nullptr;
    if (t_scheduler *s = live_scheduler(obex_scheduler_and_patcher_of(x, &patcher))) return s;
    return patcher_scheduler(patcher);
}

t_zol_err chaintoglobal_get(t_scheduler *s, t_object *, int32_t *ac, t_atom **av)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, scheduler_getchaintoglobal(s));
    return ZOL_ERR_NONE;
}

t_zol_err chaintoglobal_set(t_scheduler *s, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    scheduler_setchaintoglobal(s, atom_getlong(av));
    return ZOL_ERR_NONE;
}

// "owner" is not writable through messages, yet the patcher that makes a scheduler names itself
// its owner through the attribute: a setter of its own takes the value as the field would.
t_zol_err owner_set(t_scheduler *s, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    s->owner = static_cast<t_object *>(atom_getobj(av));
    return ZOL_ERR_NONE;
}

}  // namespace

t_scheduler *scheduler_globalone = nullptr;
std::atomic<int32_t> scheduler_total{0};
std::atomic<int32_t> scheduler_chainedtotal{0};

void scheduler_initclass(void) noexcept
{
    if (scheduler_class) return;
    t_class *c = class_new("scheduler", as_method(scheduler_new), as_method(scheduler_destroy),
                           sizeof(t_scheduler), nullptr, 0);
    if (!c) return;
    class_addattr(c, attr_offset_new("owner", gensym("object"), 514, nullptr, as_method(owner_set),
                                     offsetof(t_scheduler, owner)));
    class_addattr(c, attribute_new("chaintoglobal", gensym("long"), 0,
                                   as_method(chaintoglobal_get), as_method(chaintoglobal_set)));
    class_register(gensym("nobox"), c);
    scheduler_class = c;
    systhread_key_create(&current_key, nullptr);
    t_scheduler *s = make_scheduler();
    if (!s) return;
    critical_free(s->tick_lock);
    s->tick_lock = nullptr;  // the global critical region
    s->chaintoglobal = 1;    // its own global; not counted as chained
    scheduler_globalone = s;
}


int32_t scheduler_count(void) noexcept
{
    return scheduler_total.load(std::memory_order_relaxed);
}

int32_t scheduler_chainedcount(void) noexcept
{
    return scheduler_chainedtotal.load(std::memory_order_relaxed);
}

t_scheduler *scheduler_new(void) noexcept
{
    return make_scheduler();
}

t_scheduler *scheduler_get(void) noexcept
{
    void *current = current_key ? systhread_getspecific(current_key) : nullptr;
    return current ? static_cast<t_scheduler *>(current) : scheduler_globalone;
}

t_scheduler *scheduler_set(t_scheduler *s) noexcept
{
    t_scheduler *previous = scheduler_get();
    if (current_key) systhread_setspecific(current_key, s);
    return previous;
}

t_scheduler *scheduler_fromobject(t_object *x) noexcept
{
    if (!x || object_isnogood(x)) return scheduler_globalone;
    t_object *patcher = nullptr;
    if (t_scheduler *own = live_scheduler(obex_scheduler_and_patcher_of(x, &patcher))) return own;
    if (t_scheduler *inherited = patcher_scheduler(patcher)) {
        object_obex_storeflags(x, gensym("#S"), reinterpret_cast<t_object *>(inherited), 0);
        return inherited;
    }
    return scheduler_globalone;
}

void scheduler_estimatetime(t_scheduler *s, double *time) noexcept
{
    if (!time || !scheduler_globalone) return;
    if (!s) {
        *time = sched_time_load(scheduler_globalone->time);
        return;
    }
    t_scheduler *root = scheduler_root(s);
    if (sched_timeislogical(root)) {
        if (sched_time_load(s->time) == 0.0)
            sched_time_store(s->time, sched_time_load(scheduler_globalone->time));
        *time = sched_time_load(root->time);
        return;
    }
    double estimate =
        systimer_gettime() - sched_time_load(root->tick_start) + sched_time_load(root->time);
    if (estimate > sched_time_load(s->estimate) + estimate_step_ms)
        sched_time_store(s->estimate, estimate);
    *time = sched_time_load(s->estimate);
}

void scheduler_gettime(t_scheduler *s, double *time) noexcept
{
    if (!time) return;
    if (systhread_onaudio()) {
        *time = sched_time_load(scheduler_root(s)->audio_time);
        return;
    }
    scheduler_estimatetime(s, time);
}

double scheduler_currenttime(void) noexcept
{
    double time = 0.0;
    scheduler_gettime(scheduler_get(), &time);
    return time;
}

void scheduler_settime(t_scheduler *s, double time) noexcept
{
    if (s) {
        sched_time_store(s->time, time);
        return;
    }
    if (scheduler_globalone) sched_time_store(scheduler_globalone->time, time);
    sched_settakeovertime(time);
}

void scheduler_getaudioschedulertime(t_scheduler *s, double *time) noexcept
{
    if (!s || !time) return;
    double audio = sched_time_load(scheduler_root(s)->audio_time);
    if (audio != 0.0) *time = audio;
    else scheduler_gettime(s, time);
}

void scheduler_setaudioschedulertime(t_scheduler *s, double time) noexcept
{
    if (t_scheduler *root = scheduler_root(s)) sched_time_store(root->audio_time, time);
}

void scheduler_shift(t_scheduler *s, double milliseconds) noexcept
{
    if (!s) return;
    RootListScope held(s);
    t_scheduler *root = held.root;
    scheduler_settle(root);
    sched_time_store(s->time, sched_time_load(s->time) + milliseconds);
    // The clocks of s, wherever it keeps them: on the global list, when chained, among others
    // that stay where they are. They leave the list in order and go back shifted, in that
    // order, so equal keys keep theirs.
    t_clock *first = nullptr;
    t_clock *last = nullptr;
    for (t_clock *c = root->clocks.first, *following; c; c = following) {
        following = c->link;
        if (c->scheduler != s) continue;
        double time = c->time;
        double key = c->key;
        clocklist_detach(c);  // still claimed: set again at once, its element left set
        c->time = time + milliseconds;
        c->key = key + milliseconds;
        if (last) last->link = c;
        else first = c;
        last = c;
    }
    while (first) {
        t_clock *c = first;
        first = c->link;
        c->link = nullptr;
        clock_linkat(c, &root->clocks, c->time, c->key);
    }
    if (root == scheduler_globalone && root->clocks.first)
        systimer_clockset(root->clocks.first->key);
}

double scheduler_nexttime(t_scheduler *s) noexcept
{
    if (!scheduler_root(s)) return -1.0;
    RootListScope held(s);
    scheduler_settle(held.root);
    return held.root->clocks.first ? held.root->clocks.first->key : -1.0;
}

void scheduler_emptylist(t_scheduler *root) noexcept
{
    if (!root) return;
    std::scoped_lock guard(root->list_lock);
    unlink_all(root, nullptr);
}

void scheduler_dump(void) noexcept
{
    if (!scheduler_globalone) return;
    post("time %.4f", sched_time_load(scheduler_globalone->time));
    // Copied out under the lock and posted after, as posting may take locks of its own.
    std::vector<std::pair<double, double>> pending;
    try {
        std::scoped_lock guard(scheduler_globalone->list_lock);
        scheduler_settle(scheduler_globalone);
        for (t_clock *c = scheduler_globalone->clocks.first; c; c = c->link) {
            pending.emplace_back(c->key, c->time);
        }
    } catch (const std::bad_alloc &) {
        // What was copied is still posted.
    }
    long position = 0;
    for (const auto &[key, time] : pending) post("%3ld: t %8.2f %8.2f", ++position, key, time);
}

void scheduler_purgeowner(t_scheduler *s, t_object *x) noexcept
{
    if (!scheduler_root(s) || !x) return;
    t_clock *taken = nullptr;
    {
        RootListScope held(s);
        unlink_owned(held.root, s, x, &taken);
    }
    // A scheduled call's record goes with its clock; freeing it frees the clock, which takes
    // the list lock again, so this waits until the lock is released.
    while (taken) {
        t_clock *c = taken;
        taken = c->link;
        c->link = nullptr;
        if (schedule_isrecord(c->argument)) object_free(c->argument);
    }
}

t_critical scheduler_ticklockof(t_object *x) noexcept
{
    if (!x || !liveobject_check(x)) return nullptr;
    return scheduler_ticklockof_live(x);
}

t_critical scheduler_ticklockof_live(t_object *x) noexcept
{
    t_scheduler *s = scheduler_or_patchers(x);
    if (!s || chained(s)) return nullptr;  // the global region
    return s->tick_lock;
}

t_scheduler *scheduler_ownedby(t_object *x) noexcept
{
    return x && !object_isnogood(x) ? scheduler_ownedby_live(x) : nullptr;
}

t_scheduler *scheduler_ownedby_live(t_object *x) noexcept
{
    t_scheduler *s = own_scheduler(x);
    return s && s != scheduler_globalone && s->owner == x ? s : nullptr;
}

void scheduler_purgeobject(t_object *x) noexcept
{
    const bool known = x && !object_isnogood(x);
    t_scheduler *s = known ? scheduler_or_patchers(x) : nullptr;
    if (!s) s = scheduler_globalone;
    scheduler_purgeowner(s, x);
    if (s != scheduler_globalone) scheduler_purgeowner(scheduler_globalone, x);
}

int32_t scheduler_getchaintoglobal(t_scheduler *s) noexcept
{
    return s && chained(s) ? 1 : 0;
}

void scheduler_setchaintoglobal(t_scheduler *s, t_atom_long value) noexcept
{
    if (!s || s == scheduler_globalone) return;
    int32_t flag = value ? 1 : 0;
    if (flag == chained(s)) return;
    // Both lists' locks, in the one order: the flag changes under both, so whoever holds either
    // lock sees it stand still.
    std::scoped_lock global_guard(scheduler_globalone->list_lock);
    std::scoped_lock own_guard(s->list_lock);
    if (flag == chained(s)) return;  // changed by another thread meanwhile
    t_scheduler *old_root = flag ? s : scheduler_globalone;
    t_scheduler *new_root = flag ? scheduler_globalone : s;
    scheduler_settle(old_root);
    scheduler_settle(new_root);
    if (flag) scheduler_chainedtotal.fetch_add(1, std::memory_order_relaxed);
    else scheduler_chainedtotal.fetch_sub(1, std::memory_order_relaxed);
    clock_forgetpoll();
    std::atomic_ref<int32_t>(s->chaintoglobal).store(flag, std::memory_order_release);
    for (t_clock *c = old_root->clocks.first; c;) {
        t_clock *following = c->link;  // the move takes c to the other list
        if (c->scheduler == s) clock_relink(c, &new_root->clocks);
        c = following;
    }
}

int32_t scheduler_run(t_scheduler *s, double until) noexcept
{
    if (!s || object_isnogood(s)) return 0;
    t_scheduler *root = scheduler_root(s);
    double saved_audio = sched_time_load(root->audio_time);
    sched_time_store(s->tick_start, systimer_gettime());
    if (int32_t suspended = sched_suspended()) {
        scheduler_emptylist(root);
        return suspended;
    }
    if (!systhread_ismainthread()) systhread_markastimerthread();
    clock_forgetpoll();
    void *previous = current_key ? systhread_getspecific(current_key) : nullptr;
    {
        CriticalTryScope tick_lock(s->tick_lock);
        if (!tick_lock.held()) return 0;
        // A chained scheduler's run sets its own time, not its root's: its clocks keep the
        // estimate, as the root's time is that of the root's last tick.
        SchedRunningHere running(root == s ? root : nullptr);
        if (current_key) systhread_setspecific(current_key, s);
        scheduler_firedue(s, until, sched_getpollthrottle(), false);
        scheduler_endrun(root);
        sched_time_store(s->time, until);
        if (systhread_isaudiothread()) sched_time_store(root->audio_time, saved_audio);
    }
    if (current_key) systhread_setspecific(current_key, previous);
    return 1;
}
