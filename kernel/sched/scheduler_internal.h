// SPDX-License-Identifier: GPL-3.0-or-later
/* Clocks and schedulers inside the kernel: the two records, which the clock, scheduler and
   tick files share, the list operations they build on, start-up and the tick itself. Lock
   order (see struct scheduler): a scheduler's tick lock, then the global list lock, then
   another scheduler's list lock, then the queue mutex; a source's list, under a scheduler's
   list lock, is changed with no other list lock held; none is held while a clock runs. */
#pragma once

#include <atomic>
#include <cstddef>

#include "kernel/sched/clocklistlock_internal.h"
#include "kernel/sched/systhread_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "platform/internal_api.h"
#include "zol_clock.h"
#include "zol_sched.h"
#include "zol_systhread.h"

/* A clock list: sorted by key, ties in the order set, linked both ways so that a clock leaves
   it at once and an insert may walk from whichever end its key is nearer. A scheduler's own
   list has no lock of its own (its scheduler's list lock guards it); a list kept by a clock
   source outside the scheduler names the lock that guards it (the list lock of the scheduler it
   was made on, which chaining may leave apart from the lock of the list its clocks would join
   there): a clock moving between lists is claimed atomically (clock_claim), never by a lock. */
typedef struct clocklist {
    struct clock *first;
    struct clock *last;
    ClockListLock *lock;      /* null on a scheduler's list */
    struct clock *hint;       /* the clock inserted last while it stays on, else null */
} t_clocklist;

/* What firing and linking touch is one 64-byte run, from link to element. The object heap puts
   records of one size side by side from a place that depends on the size: with the heap's
   chunks as they are, 128-byte clocks all start 16 bytes into a cache line, so the run, 48 bytes
   in, lies in one line for every clock (96-byte clocks start at two places in turn, and the run
   spanned two lines for every other clock). */
struct clock {
    t_messlist *messlist;     /* short header */
    t_ptr_int magic;
    t_scheduler *scheduler;   /* fixed at creation; null: the clock cannot be set */
    t_object *owner;          /* whose free takes the clock off its list, or null */
    void *before_run[2];      /* padding: puts the run in place */
    struct clock *link;       /* next on the list; meaningful only while set */
    struct clock *previous;   /* on the list; meaningful only while set, and not at the head */
    double key;               /* ms, logical time + ordering offset; the list is sorted by it */
    double time;              /* ms, logical time the clock was set for */
    t_clocklist *list;        /* the list the clock is on, null while unset */
    method function;          /* called as function(argument); never null */
    void *argument;
    t_qelem *element;         /* set instead of calling, when present */
    /* The other clocks of the same owner (clock_owners), so that freeing an owner finds its
       clocks without a walk of every list. Under that table's lock. */
    struct clock *owner_next;
    struct clock *owner_previous;
};
static_assert(sizeof(struct clock) == 128 && offsetof(struct clock, link) == 48,
              "the firing run's place assumes 128-byte clocks with the run 48 bytes in");

struct scheduler {
    t_object ob;
    t_object *owner;
    t_clocklist clocks;       /* own list, under list_lock; empty while chained */
    double time;              /* ms, logical */
    double audio_time;        /* ms, seen by audio-marked threads; 0: unset */
    double tick_start;        /* ms, high-resolution time the last tick or run began */
    double estimate;          /* ms, last estimate returned outside a tick */
    /* Locks, taken in this order and never the other way round: the tick lock, then the
       global scheduler's list lock, then this one's (when this is not the global one). Only a
       change of chaining holds two list locks: it changes the flag under both, so a thread
       holding the list lock of the root it read sees that root stay its root
       (scheduler_lockroot). */
    ClockListLock list_lock;
    t_critical tick_lock;     /* the global region for the global scheduler */
    int32_t chaintoglobal;    /* 1: shares the global list, lock and times; atomic access,
                                 changed under both list locks */
    /* A clock set again from its own function, with no lock, by the thread holding the requeue
       slot; linked under the list lock before anything else reads or changes the list. Atomic
       access; the time and key are written by that thread only while no clock waits here. */
    t_clock *requeued;
    double requeue_key;       /* key, then time, as in the clock: copied across as one pair */
    double requeue_time;
    int32_t requeue_held;     /* 1 while a thread running the list holds the slot; under the lock */
};

/* A scheduler's four times are written by the thread that runs it and read by any thread that
   sets a clock or asks the time, without a lock: relaxed atomic access keeps those reads
   defined, and costs a plain load or store. */
inline double sched_time_load(const double &field) noexcept
{
    return std::atomic_ref<double>(const_cast<double &>(field)).load(std::memory_order_relaxed);
}
inline void sched_time_store(double &field, double value) noexcept
{
    std::atomic_ref<double>(field).store(value, std::memory_order_relaxed);
}

/* What sched_isinpoll reads, kept where an inline test reaches it: every time read from a
   clock's function asks. Counters and flags: relaxed. Seen inside the library only, so that
   its code reaches them without a look-up through the offset table. */
extern __attribute__((visibility("hidden")))
std::atomic<int32_t> scheduler_total;  /* the global one counted */
extern __attribute__((visibility("hidden")))
std::atomic<int32_t> scheduler_chainedtotal;  /* the global one not counted */
extern __attribute__((visibility("hidden")))
std::atomic<int32_t> sched_intick;  /* 1 during a global tick */
extern __attribute__((visibility("hidden")))
char sched_overdriveflag;  /* the takeover record points at it: atomic_ref */
extern __attribute__((visibility("hidden")))
std::atomic<double> sched_slopms;  /* sched_getslop */

inline bool sched_overdrive()
{
    return std::atomic_ref<char>(sched_overdriveflag).load(std::memory_order_relaxed) != 0;
}
/* Ticks run on a thread of their own: overdrive is on, or some scheduler is not chained. */
inline bool sched_separatethread()
{
    return sched_overdrive() || scheduler_total.load(std::memory_order_relaxed) - 1 >
                                    scheduler_chainedtotal.load(std::memory_order_relaxed);
}
inline bool sched_inpoll()
{
    if (sched_separatethread()) return systhread_ontimer();
    return sched_intick.load(std::memory_order_relaxed) && systhread_onmain();
}

/* Made at start, never freed. */
ZOL_INTERNAL extern t_scheduler *scheduler_globalone;

inline t_scheduler *scheduler_global()
{
    return scheduler_globalone;
}
/* The scheduler whose list, list lock and times s uses: the global one when s is chained. */
inline t_scheduler *scheduler_root(t_scheduler *s)
{
    if (!s || std::atomic_ref<int32_t>(s->chaintoglobal).load(std::memory_order_acquire))
        return scheduler_globalone;
    return s;
}

/* The scheduler a clock list belongs to, for a scheduler's own list (its lock is null). */
inline t_scheduler *clocklist_scheduler(t_clocklist *list)
{
    return reinterpret_cast<t_scheduler *>(reinterpret_cast<char *>(list) -
                                           offsetof(struct scheduler, clocks));
}
/* The lock that guards a list: a source's own, else its scheduler's list lock. */
inline ClockListLock &clocklist_lockof(t_clocklist *list)
{
    return list->lock ? *list->lock : clocklist_scheduler(list)->list_lock;
}

/* Takes the list lock of s's root and answers that root, read again once the lock is held: a
   change of chaining in between sends the taker to the other root. The root then stays s's
   root until the lock is let go. */
inline t_scheduler *scheduler_lockroot(t_scheduler *s)
{
    for (;;) {
        t_scheduler *root = scheduler_root(s);
        root->list_lock.lock();
        if (scheduler_root(s) == root) return root;
        root->list_lock.unlock();
    }
}
/* Holds the list lock of s's root for one scope. */
class RootListScope {
public:
    explicit RootListScope(t_scheduler *s) noexcept : root(scheduler_lockroot(s)) {}
    ~RootListScope() { root->list_lock.unlock(); }
    RootListScope(const RootListScope &) = delete;
    RootListScope &operator=(const RootListScope &) = delete;
    t_scheduler *const root;
};

ZOL_EXTERN_C_BEGIN

/* Kernel start (obex_init), main thread: the class, the current-scheduler key and the global
   scheduler. A second call does nothing. */
ZOL_INTERNAL void scheduler_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void scheduler_estimatetime(t_scheduler *s, double *time) ZOL_NOEXCEPT;
/* The first clock's key, or -1 when the list is empty. */
ZOL_INTERNAL double scheduler_nexttime(t_scheduler *s) ZOL_NOEXCEPT;
/* Takes every clock of s owned by x off the list it is on. */
ZOL_INTERNAL void scheduler_purgeowner(t_scheduler *s, t_object *x) ZOL_NOEXCEPT;
/* freeobject, for an object marked as owning clocks: purges its scheduler and the global. */
ZOL_INTERNAL void scheduler_purgeobject(t_object *x) ZOL_NOEXCEPT;
/* freeobject, for a box: the tick lock of x's scheduler (its own, else its patcher's), or null
   for the global region when that scheduler is chained or there is none. */
ZOL_INTERNAL t_critical scheduler_ticklockof(t_object *x) ZOL_NOEXCEPT;
/* The scheduler x owns: its own "#S" whose "owner" is x; null otherwise. */
ZOL_INTERNAL t_scheduler *scheduler_ownedby(t_object *x) ZOL_NOEXCEPT;
/* The same two for an object the caller knows is live (freeobject checked it). */
ZOL_INTERNAL t_critical scheduler_ticklockof_live(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_scheduler *scheduler_ownedby_live(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t scheduler_getchaintoglobal(t_scheduler *s) ZOL_NOEXCEPT;
ZOL_INTERNAL void scheduler_setchaintoglobal(t_scheduler *s, t_atom_long value) ZOL_NOEXCEPT;
/* Unsets every clock of the root's list (their list pointers cleared). Takes the list lock. */
ZOL_INTERNAL void scheduler_emptylist(t_scheduler *root) ZOL_NOEXCEPT;
/* Main thread ("takedump"): posts the global logical time, then each clock of the global list
   with its position from 1, key and time. */
ZOL_INTERNAL void scheduler_dump(void) ZOL_NOEXCEPT;
/* Schedulers that exist, and those chained (the global one not counted). */
ZOL_INTERNAL int32_t scheduler_count(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t scheduler_chainedcount(void) ZOL_NOEXCEPT;
/* Fires the due clocks of s's list (the global list when chained), at most passes of them, in
   key order: each time the head clock's key is at or before until it is taken off under the
   list lock (after a clock waiting in the requeue slot is linked), s's logical time is set by
   the slop rule and the clock fires with no lock held. The slop rule measures how late a clock
   is from until when from_until is set (a tick: its time before each pass), else from s's time
   as it stands. The number fired; fewer than passes when nothing more is due. A run that fires
   calls scheduler_endrun when it stops. */
ZOL_INTERNAL int32_t scheduler_firedue(t_scheduler *s, double until, int32_t passes,
                                       bool from_until) ZOL_NOEXCEPT;

/* A clock joins a list by claiming it: its list goes from null to that list in one atomic
   step, taken under the joined list's lock. Lists guarded by different locks (a scheduler's and
   a source's, or two schedulers' after chaining changed) may then both try to take one clock at
   once, and one wins; the loser finds the clock set elsewhere. Only the holder of the lock of
   the list a clock is on moves it off that list. */
inline bool clock_claim(t_clock *c, t_clocklist *list)
{
    t_clocklist *expected = nullptr;
    return std::atomic_ref<t_clocklist *>(c->list).compare_exchange_strong(
        expected, list, std::memory_order_acq_rel, std::memory_order_acquire);
}
inline void clock_release(t_clock *c)
{
    std::atomic_ref<t_clocklist *>(c->list).store(nullptr, std::memory_order_release);
}

/* Takes a clock out of the links of the list it is on, keeping its claim; the caller holds the
   list lock and links it again or lets the claim go. */
inline void clocklist_detach(t_clock *c)
{
    t_clocklist *list = c->list;
    // The head's previous is left as it was when the clock before it was popped.
    t_clock *previous = list->first == c ? nullptr : c->previous;
    if (list->hint == c) list->hint = previous;
    if (previous) previous->link = c->link;
    else list->first = c->link;
    if (c->link) c->link->previous = previous;
    else list->last = previous;
    c->link = c->previous = nullptr;
}

/* Takes a clock off the list it is on, clearing its links and list; the caller holds the list
   lock. Touches nothing else. */
inline void clocklist_unlink(t_clock *c)
{
    clocklist_detach(c);
    clock_release(c);
}

ZOL_INTERNAL void clock_insert(t_clock *c, double time, double offset) ZOL_NOEXCEPT;
/* Links the clock waiting in root's requeue slot, if any, unless it was set elsewhere meanwhile.
   The caller holds root's list lock; every reader and changer of the list calls it first. */
ZOL_INTERNAL void scheduler_linkrequeued(t_scheduler *root) ZOL_NOEXCEPT;
inline void scheduler_settle(t_scheduler *root)
{
    if (std::atomic_ref<t_clock *>(root->requeued).load(std::memory_order_relaxed)) {
        scheduler_linkrequeued(root);
    }
}
/* Links c when it waits in its root's requeue slot, so that its list and time can be read. */
ZOL_INTERNAL void clock_settle(t_clock *c) ZOL_NOEXCEPT;
/* At the end of a run of root's list: links what waits in the slot and gives the slot back. */
ZOL_INTERNAL void scheduler_endrun(t_scheduler *root) ZOL_NOEXCEPT;
/* Something that decides sched_inpoll changes on this thread: a run going on here asks the poll
   state afresh from now on when a clock sets itself again. */
void clock_forgetpoll(void) ZOL_NOEXCEPT;

/* Clock lists kept by clock sources outside the scheduler (a list whose lock is set). The
   caller holds list->lock. Insert puts c after every clock due at or before time (taking it off
   this list first); c then fires only when its source pops it. False, changing nothing, when c
   is on another list: the caller unsets it with no lock held and tries again, so two lists'
   locks are never held together. */
ZOL_INTERNAL bool clocklist_insert(t_clocklist *list, t_clock *c, double time) ZOL_NOEXCEPT;
/* clock_new_withscheduler for a clock its function sets again each time it fires (a time
   value's tick): such clocks are kept side by side in memory, apart from others. */
ZOL_INTERNAL t_clock *clock_new_repeating(void *argument, method function,
                                          t_scheduler *s) ZOL_NOEXCEPT;
/* The head clock when it is due at or before until: unlinked, its function, argument and
   element copied out and its time in *time. Null when nothing is due. */
ZOL_INTERNAL t_clock *clocklist_popdue(t_clocklist *list, double until, double *time,
                                       method *function, void **argument,
                                       t_qelem **element) ZOL_NOEXCEPT;
/* Unlinks every clock, so none fires from this list. */
ZOL_INTERNAL void clocklist_dropall(t_clocklist *list) ZOL_NOEXCEPT;
/* The caller holds the list lock. */
ZOL_INTERNAL void clock_remove(t_clock *c) ZOL_NOEXCEPT;
/* Moves c from the scheduler list it is on to list, at its own time with no offset; the caller
   holds both lists' locks. */
ZOL_INTERNAL void clock_relink(t_clock *c, t_clocklist *list) ZOL_NOEXCEPT;
/* Links c, detached from list but still claimed by it (clocklist_detach), into list at time
   and key, after every clock whose key is not above key; the caller holds the list's lock. */
ZOL_INTERNAL void clock_linkat(t_clock *c, t_clocklist *list, double time,
                               double key) ZOL_NOEXCEPT;
ZOL_INTERNAL void clock_setqueued(t_clock *c, int32_t flag) ZOL_NOEXCEPT;
ZOL_INTERNAL void clock_firequeued(t_clock *c) ZOL_NOEXCEPT;
/* Records the owner (no flag). Bound to "clock_setowner" on the first clock made. */
ZOL_INTERNAL void clock_setowner(t_clock *c, t_object *owner) ZOL_NOEXCEPT;
/* Records the owner (null for none) and marks a live one as owning clocks, so that freeing it
   takes the clock off its list. */
ZOL_INTERNAL void clock_setownermarked(t_clock *c, t_object *owner) ZOL_NOEXCEPT;
/* Fires clock c, taken off its list: sets its element, or calls it in a clock event context. */
ZOL_INTERNAL void clock_fire(t_clock *c, method function, void *argument,
                             t_qelem *element) ZOL_NOEXCEPT;

/* Nonzero for a live scheduled-call record; the owner purge frees those whose clock it takes. */
ZOL_INTERNAL int32_t schedule_isrecord(void *record) ZOL_NOEXCEPT;

/* One tick of the global scheduler at *time. from_main 0 marks the thread as a timer thread. */
ZOL_INTERNAL void sched_tick(int32_t from_main, double *time) ZOL_NOEXCEPT;
ZOL_INTERNAL double sched_getslop(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void sched_setslop(double slop) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t sched_getpollthrottle(void) ZOL_NOEXCEPT;
/* The suspension count: nonzero while suspended. */
ZOL_INTERNAL int32_t sched_suspended(void) ZOL_NOEXCEPT;
/* Suspends the scheduler once: pending global clocks are forgotten until resumed, and the
   global tempo keeper's clients hear "schedsuspended". */
ZOL_INTERNAL void sched_halt(void) ZOL_NOEXCEPT;
/* Clears the suspension; the global tempo keeper's clients hear "schedresumed". */
ZOL_INTERNAL void sched_continue(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t sched_isseparatethread(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void sched_setoverdrive(int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t sched_getoverdrive(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void sched_set_takeover(int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t sched_gettakeover(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void sched_takeovertick(void) ZOL_NOEXCEPT;
/* The takeover time (ms); also the fallback of scheduler_settime with no scheduler. */
ZOL_INTERNAL void sched_settakeovertime(double time) ZOL_NOEXCEPT;
ZOL_INTERNAL double sched_gettakeovertime(void) ZOL_NOEXCEPT;
/* Second start-up stage, main thread: binds the scheduler's symbols, makes "sysqelem". */
ZOL_INTERNAL void sched_init(void) ZOL_NOEXCEPT;
/* Quit, main thread: quitting flag, the audio engine's "attr_dspstate" to 0 when it exists. */
ZOL_INTERNAL void sched_shutdown(void) ZOL_NOEXCEPT;

/* The millisecond source behind systimer_gettime; null restores the monotonic clock. */
ZOL_INTERNAL void systimer_settimesource(double (*now_ms)(void)) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* A clock sets itself again from its function, which runs with no lock held, other than by
   clock_requeuequick: rather than take the lock once more, it waits in root's requeue slot
   until the next pop links it under the lock that pop takes anyway. Only the thread holding
   the slot calls it. False when the slot or the clock is not free for it. */
[[gnu::always_inline]] inline bool scheduler_requeue(t_scheduler *root, t_clock *c, double time,
                                                     double key)
{
    std::atomic_ref<t_clock *> slot(root->requeued);
    if (slot.load(std::memory_order_acquire)) return false;
    if (std::atomic_ref<t_clocklist *>(c->list).load(std::memory_order_acquire)) return false;
    root->requeue_key = key;
    root->requeue_time = time;
    slot.store(c, std::memory_order_release);
    return true;
}

/* This thread's firing of clocks; clock.cpp says what each field keeps. */
struct clock_threadstate {
    t_clock *firing;
    t_scheduler *requeue_root;
    t_clock *candidate;
    t_scheduler *quick_root;
    t_clock *quick;
    t_scheduler *running_root;  /* the root whose tick or run goes on here, innermost; or null */
};
extern __attribute__((tls_model("initial-exec"), visibility("hidden"))) thread_local constinit
    clock_threadstate clock_thisthread;

/* Whether a time read here for a scheduler of root is the logical time of the event being
   handled: inside the poll as sched_isinpoll answers it, or on a thread running a tick or a run
   of that root right now. The second covers a tick whose thread the poll test does not name (a
   tick on the main thread while another scheduler runs elsewhere, one on the timer thread after
   overdrive went off mid-tick): its clocks would otherwise count from the real clock's estimate.
   Another root's time stays an estimate there: its logical time is that of its last run. */
inline bool sched_timeislogical(const t_scheduler *root)
{
    return clock_thisthread.running_root == root || sched_inpoll();
}
/* Marks this thread as running a tick or a run of root for one scope. */
class SchedRunningHere {
public:
    explicit SchedRunningHere(t_scheduler *root) noexcept
        : outer(clock_thisthread.running_root)
    {
        clock_thisthread.running_root = root;
    }
    ~SchedRunningHere() { clock_thisthread.running_root = outer; }
    SchedRunningHere(const SchedRunningHere &) = delete;
    SchedRunningHere &operator=(const SchedRunningHere &) = delete;

private:
    t_scheduler *const outer;
};

/* clock_fdelay2 of c (not null) from its own function while this thread fires it in the poll,
   with everything else known as it began to fire (the quick clock): its time is the run's,
   read without the general estimate. A clock is quick only while its list's lock is biased to
   this thread, which takes it with plain stores: the clock is linked at once. False, changing
   nothing, for any other clock, or when anything is out of the usual (a taker from another
   thread keeps this one out, the clock was set elsewhere meanwhile, or it goes before the
   tail): the caller goes clock_fdelay2's general way. In line, with no call, where repeating
   ticks set their clocks. */
[[gnu::always_inline]] inline bool clock_requeuequick(t_clock *c, double milliseconds,
                                                      double offset = -0.0)
{
    if (c != clock_thisthread.quick) return false;
    t_scheduler *root = clock_thisthread.requeue_root;
    double time = sched_time_load(root->time) + milliseconds;
    // Adding -0.0 leaves every value as it is, so the compiler drops the add when no offset is
    // given (adding 0.0 would turn -0.0 into 0.0, and stays).
    double key = time + offset;
    if (!root->list_lock.enter_biasedonly()) [[unlikely]]
        return false;
    t_clocklist *list = &root->clocks;
    t_clock *after = list->last;
    // Nothing waits in the requeue slot but, maybe, this clock itself, set there from this same
    // call: linked here, it is then dropped from the slot as set elsewhere.
    // Claimed, not merely found free: a thread setting c on a list under another lock may be
    // taking it at this moment.
    if ((after && after->key > key) || !clock_claim(c, list)) [[unlikely]] {
        root->list_lock.leave_biasedonly();
        return false;
    }
    if (after) [[likely]] after->link = c;
    else list->first = c;
    c->previous = after;
    c->link = nullptr;
    list->last = c;
    // Two plain stores: left alone, the compiler packs the pair into one vector store and
    // spends one more instruction building it; the empty barrier keeps them apart.
    c->time = time;
    asm("" ::: "memory");
    c->key = key;
    root->list_lock.leave_biasedonly();
    if (root == scheduler_globalone) systimer_clockset(key);
    return true;
}
