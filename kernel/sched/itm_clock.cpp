// SPDX-License-Identifier: GPL-3.0-or-later
/* Tempo clocks and the keeper's two passes. One-shot clocks wait in the regular list, sorted by
   tick time, and leave it when they run; permanent clocks stay in the permanent list (or a named
   event list) and run each time the transport passes them. Each list has a kernel clock on the
   keeper's scheduler, poked for the scheduler time of its next entry. A seek moves the position
   and the pending one-shot clocks with it. The lists lock themselves; a task is called with no
   list lock held and may set, unset or seek. */
#include <cmath>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/sched/itm_internal.h"
#include "zol_eventcontext.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Files tempo clocks in lists sorted by tick and runs those that fall due. Setting a clock goes
// through schedule, which inserts it and pokes a kernel clock; the pass that clock wakes calls the
// tasks through run_task and pokes again for what comes next. The passes and itm_seek talk through
// keeper fields: m_seeked tells a running pass that its position is stale, and m_lastmark and
// m_permsched carry one permanent pass over to the next. itmclock_initclass must run before
// itmclock_new can return a clock.
t_class *itmclock_class = nullptr;
t_itm_rearmfn rearm_function = nullptr;  // set once at start-up, main thread

constexpr double due_window = 3.0;   // ticks: a task this close is run now
constexpr double late_window = 5.0;  // ticks: a permanent clock this late runs at its own tick

// Null at or past the end of the list, which the permanent pass takes as its end mark and the
// regular pass as nothing left to do.
t_itmclock *entry(t_linklist *list, t_atom_long i)
{
    return static_cast<t_itmclock *>(linklist_getindex(list, i));
}

// After equal tick times, before the first larger one.
void insert_sorted(t_linklist *list, t_itmclock *c)
{
    t_atom_long n = linklist_getsize(list);
    t_atom_long i = 0;
    while (i < n) {
        t_itmclock *e = entry(list, i);
        if (e && e->ticks > c->ticks) break;
        ++i;
    }
    linklist_insertindex(list, c, i);
}

// As the list is sorted, the first match is also the nearest one. A null list gives null.
t_itmclock *first_at_or_after(t_linklist *list, double p)
{
    t_atom_long n = list ? linklist_getsize(list) : 0;
    for (t_atom_long i = 0; i < n; ++i) {
        t_itmclock *e = entry(list, i);
        if (e && e->ticks >= p) return e;
    }
    return nullptr;
}

// Falls back to the permanent list while no event list is chosen, also after a switch to a name
// that has no list.
t_linklist *pass_list(t_itm *x)
{
    return x->m_currentlist ? x->m_currentlist : x->m_permanent;
}

// A tick already past gets delay 0. The tick is kept in m_permsched so that itm_permanentpass can
// tell how late it was woken.
void poke_permanent(t_itm *x, t_itmclock *e)
{
    double delay = itm_tickstoschedtime(x, e->ticks) - itm_now();
    clock_fdelay(x->m_permclock, delay > 0.0 ? delay : 0.0);
    x->m_permsched = e->ticks;
}

// While the task runs, m_contextticks holds the clock's own tick, not the slightly different
// position at which the pass woke. The clock is not read again after the call.
void run_task(t_itm *x, t_itmclock *c, double ticks)
{
    eventcontext_begin(ZOL_EVENT_TEMPO, ZOL_EVENT_VARIANT_NONE, 0, &x->ob);
    x->m_contextticks = ticks;
    as_function<void (*)(t_object *, void *, t_object *)>(c->task)(c->owner, nullptr,
                                                                   c->argument);
    x->m_contextticks = 0.0;
    eventcontext_end();
}

void schedule(t_itmclock *c, t_itm *x, t_symbol *listname)
{
    // A permanent clock leaves the list of its old keeper and old name before listname changes;
    // the lookup needs the old name to find it. The new insert then puts it in order for its new
    // tick.
    if (c->permanent) {
        if (c->keeper) {
            t_linklist *old = itm_eventlist(c->keeper, c->listname, 0);
            if (old) linklist_chuckobject(old, c);
        }
        t_linklist *list = itm_eventlist(x, listname, 1);
        if (!list) return;
        c->listname = listname;
        insert_sorted(list, c);
        c->keeper = x;
        // The poke is for the nearest entry ahead of the position, which need not be the clock
        // just set.
        t_itmclock *next = first_at_or_after(list, itm_getticks(x));
        if (next) poke_permanent(x, next);
        return;
    }
    if (c->keeper) itmclock_unset(c);
    insert_sorted(x->m_regular, c);
    // Remembered for itm_seek, which treats an overdue clock differently if it was set while the
    // transport stood still.
    c->setwhilerunning = itm_getstate(x) > 0 ? 1 : 0;
    c->keeper = x;
    // The head may be this clock or an earlier one; poking for the head covers both.
    t_itmclock *first = entry(x->m_regular, 0);
    if (first) itm_poke(x, first->ticks);
}

// Unset first, so that no list keeps a pointer to the freed clock.
void *itmclock_free(t_itmclock *c)
{
    itmclock_unset(c);
    return nullptr;
}

void post_entries(const char *heading, t_itm *x, t_linklist *list)
{
    post("%s %s", x->m_name->s_name, heading);
    t_atom_long n = list ? linklist_getsize(list) : 0;
    for (t_atom_long i = 0; i < n; ++i) {
        t_itmclock *e = entry(list, i);
        if (!e) continue;
        // The owner is tested for null and then for being a good object before its class name is
        // read.
        if (!e->owner) post("<no owner> %.2f", e->ticks);
        else if (object_isnogood(e->owner)) post("BAD OWNER -- this is not good");
        else post("%s %.2f", object_classname(e->owner)->s_name, e->ticks);
    }
}

}  // namespace

void itmclock_initclass(void) noexcept
{
    if (itmclock_class) return;
    t_class *c = class_new("itmclock", nullptr, as_method(itmclock_free), sizeof(t_itmclock),
                           nullptr, 0);
    class_register(gensym("nobox"), c);
    itmclock_class = c;
}

void itm_setrearmfunction(t_itm_rearmfn f) noexcept
{
    rearm_function = f;
}

t_itmclock *itmclock_new(t_object *owner, t_object *argument, method task, t_atom_long value,
                         int32_t permanent) noexcept
{
    if (!itmclock_class) return nullptr;
    auto *c = static_cast<t_itmclock *>(object_alloc(itmclock_class));
    if (!c) return nullptr;
    c->owner = owner;
    c->argument = argument;
    c->task = task;
    c->value = value;
    c->permanent = permanent;
    return c;
}

// The grid stays as it is, so one given by an earlier itmclock_delay still counts at the next
// seek.
void itmclock_set(t_itmclock *c, t_itm *x, t_symbol *listname, double ticks) noexcept
{
    if (!c || !x) return;
    c->ticks = ticks;
    schedule(c, x, listname);
}

// The delay counts from the keeper's present position: at tick 960 a delay of 240 sets the clock
// for 1200.
void itmclock_delay(t_itmclock *c, t_itm *x, t_symbol *listname, double delay,
                    int32_t grid) noexcept
{
    if (!c || !x) return;
    c->ticks = itm_getticks(x) + delay;
    c->grid = grid;
    schedule(c, x, listname);
}

// Does nothing on a clock that is not set, so it can be called twice. The kernel clock is not
// poked back: a wake-up for a removed entry finds the next one and pokes for that.
void itmclock_unset(t_itmclock *c) noexcept
{
    if (!c || !c->keeper) return;
    t_linklist *list = c->permanent ? itm_eventlist(c->keeper, c->listname, 0) : nullptr;
    if (c->permanent && !list) list = c->keeper->m_permanent;
    if (!c->permanent) list = c->keeper->m_regular;
    if (list) linklist_chuckobject(list, c);
    c->keeper = nullptr;
}

// The table holds the lists as plain objects, hence the casts. Null comes back when the name is
// unknown and make is 0, or when no list could be made.
t_linklist *itm_eventlist(t_itm *x, t_symbol *name, int32_t make) noexcept
{
    if (!name) return x->m_permanent;
    t_object *found = nullptr;
    if (hashtab_lookup(x->m_eventlists, name, &found) == ZOL_ERR_NONE && found)
        return reinterpret_cast<t_linklist *>(found);
    if (!make) return nullptr;
    t_linklist *list = linklist_new();
    if (!list) return nullptr;
    linklist_flags(list, 1);
    hashtab_store(x->m_eventlists, name, reinterpret_cast<t_object *>(list));
    return list;
}

void itm_poke(t_itm *x, double ticks) noexcept
{
    if (!x) return;
    double delay = itm_tickstoschedtime(x, ticks) - itm_now();
    clock_fdelay(x->m_clock, delay > 0.0 ? delay : 0.0);
}

void itm_regularpass(t_itm *x) noexcept
{
    if (!itm_getstate(x)) return;
    x->m_seeked = 0;
    // The position is read once for the whole pass. With p = 960, a clock at 962.5 runs now, while
    // one at 964 is 4 ticks off, gets a poke and ends the pass.
    double p = itm_getticks(x);
    for (int32_t run = 0; run < x->m_maxtasks; ++run) {
        t_itmclock *c = entry(x->m_regular, 0);
        if (!c) return;
        double d = c->ticks;
        if (d > p && d - p > due_window) {
            itm_poke(x, d);
            return;
        }
        // Taken out and marked unset before the task runs, so the task can set the same clock
        // again without it being removed afterwards.
        linklist_chuckobject(x->m_regular, c);
        c->keeper = nullptr;
        run_task(x, c, d);
        // The seek has already moved the waiting clocks and poked for the first of them, and p no
        // longer holds.
        if (x->m_seeked) return;
    }
    // More were due than one pass runs: the rest go in the next pass, not at the next set.
    if (t_itmclock *rest = entry(x->m_regular, 0)) itm_poke(x, rest->ticks);
}

void itm_permanentpass(t_itm *x) noexcept
{
    if (!itm_getstate(x)) return;
    x->m_lastperm = nullptr;
    double p = itm_getticks(x);
    double s = x->m_permsched;
    // A pass woken up to 5 ticks late works from the tick it was poked for. With s = 480, p = 483
    // gives t = 480, but p = 486 gives t = 486. A negative s means no poke is on record.
    double t = (s >= 0.0 && s < p && p <= s + late_window) ? s : p;

    double previous = x->m_lastmark;
    x->m_seeked = 0;
    // Written before any task runs, because a seek inside a task sets m_lastmark itself and must
    // not be overwritten.
    x->m_lastmark = t + 1.0;
    t_linklist *list = pass_list(x);
    t_itmclock *next = nullptr;
    bool end_reached = false;
    bool ended_by_seek = false;
    for (t_atom_long i = 0;; ++i) {
        t_itmclock *e = entry(list, i);
        if (!e) {
            end_reached = true;
            break;
        }
        double d = e->ticks;
        if (d > t + 1.0) {
            next = e;
            break;
        }
        // Entries up to one tick behind t still run unless the last pass reached them. With t =
        // 480 and previous = 478, an entry at 479 runs and one at 478 is skipped; with previous =
        // 480, one at 479.5 is skipped too.
        if (d < t && (d < t - 1.0 || d < previous)) continue;  // a pass already made
        run_task(x, e, d);
        x->m_lastperm = e;
        if (x->m_seeked) {
            ended_by_seek = true;
            break;
        }
        // The task may have changed the list: carry on after this entry wherever it now is.
        t_atom_long at = linklist_objptr2index(list, e);
        // If the entry is gone, its successor has moved into index i, so i steps back and the
        // loop's increment lands on it.
        if (at >= 0) i = at;
        else --i;
    }
    // A task may have stopped the transport; then nothing is poked.
    if (!itm_getstate(x)) return;
    if (next) {
        poke_permanent(x, next);
    } else if (!end_reached || ended_by_seek) {
        // Reached only after a seek, so the search starts from the new position. A pass that
        // simply ran off the end pokes nothing.
        double from = x->m_seeked ? itm_getticks(x) : t;
        if (t_itmclock *e = first_at_or_after(list, from)) poke_permanent(x, e);
    }
}

void itm_reschedule(t_itm *x) noexcept
{
    double p = itm_getticks(x);
    if (t_itmclock *first = entry(x->m_regular, 0)) itm_poke(x, first->ticks);
    if (t_itmclock *e = first_at_or_after(pass_list(x), p)) poke_permanent(x, e);
}

// With no function registered, an empty list or a failed allocation, the values keep their ticks
// and only the poke is made.
void itm_rearm(t_itm *x) noexcept
{
    t_linklist *list = pass_list(x);
    if (rearm_function) {
        // Each value reschedules itself, which re-sorts the list: walk a copy.
        t_atom_long n = linklist_getsize(list);
        t_itmclock **copy = nullptr;
        if (n > 0)
            copy = reinterpret_cast<t_itmclock **>(sysmem_newptr(sizeof(t_itmclock *) * n));
        if (copy) {
            for (t_atom_long i = 0; i < n; ++i) copy[i] = entry(list, i);
            for (t_atom_long i = 0; i < n; ++i)
                if (copy[i] && copy[i]->argument) rearm_function(copy[i]->argument);
            sysmem_freeptr(copy);
        }
    }
    t_itmclock *e = first_at_or_after(list, itm_getticks(x));
    // The clock that ran last in the latest pass is not poked again for the same position.
    if (e && e != x->m_lastperm) poke_permanent(x, e);
}

int32_t itm_seek(t_itm *x, double from, double to) noexcept
{
    if (!x) return 0;
    x->m_synctime = itm_now();
    x->m_syncticks = to;
    // Entries just before the target count as passed: after a seek to 1920, one at 1919.5 does not
    // run, one at 1920 does.
    x->m_lastmark = to;
    if (itm_getcontextticks(x) != 0.0) x->m_contextticks = to;

    // A target before the anchor makes the anchor useless, so counting restarts at tick 0 as bar 1
    // beat 1, and a pending signature change is dropped with it.
    if (to < x->m_anchorticks) {
        x->m_anchorticks = 0.0;
        x->m_anchorbar = 1;
        x->m_anchorbeat = 1;
        x->m_anchorunits = 0.0;
        x->m_timesigpending = 0;
    } else if (x->m_timesigpending) {
        itm_reanchor(x, from, to);
        if (to < from) itm_rearm(x);
        x->m_timesigpending = 0;
    }

    t_atom_long n = linklist_getsize(x->m_regular);
    for (t_atom_long i = 0; i < n; ++i) {
        t_itmclock *c = entry(x->m_regular, i);
        if (!c) continue;
        if (c->grid == 0) {
            // Without a grid the distance left is kept: from 1000 to 0, a clock at 1240 moves to
            // 240. One at 900 is overdue; set while stopped it goes to 0, set while running it
            // goes to -100.
            double offset = c->ticks - from;
            if (offset < 0.0 && !c->setwhilerunning) offset = 0.0;
            c->ticks = offset + to;
        } else if (!(to - c->ticks >= 0.0 && to - c->ticks <= due_window)) {
            // Snaps to the first grid multiple at or after the target: grid 480 and target 1000
            // give 960, then 1440. A clock at 998 is skipped by the test above, being only 2 ticks
            // behind and due at once.
            double g = c->grid;
            double at = g * std::trunc(to / g);
            if (at < to) at += g;
            c->ticks = at;
        }
    }
    // The moves keep the order except where a grid snapped a clock: sort again.
    linklist_sort(x->m_regular, [](void *a, void *b) -> int32_t {
        return static_cast<t_itmclock *>(a)->ticks <= static_cast<t_itmclock *>(b)->ticks;
    });

    int32_t state = itm_getstate(x);
    if (state) {
        itm_reschedule(x);
        // Raised after the new pokes, so a pass that called this task stops without using its old
        // position.
        x->m_seeked = 1;
    }
    return state;
}

// An unknown name returns null and leaves no list chosen, so the passes use the permanent list;
// m_listseek is then not raised.
t_linklist *itm_switcheventlist(t_itm *x, t_symbol *name) noexcept
{
    if (!x) return nullptr;
    t_linklist *list = name ? itm_eventlist(x, name, 0) : x->m_permanent;
    x->m_currentlist = list;
    if (list) x->m_listseek = 1;
    return list;
}

void itm_eventlistseek(t_itm *x) noexcept
{
    if (x) x->m_listseek = 1;
}

void itm_deleteeventlist(t_itm *x, t_symbol *name) noexcept
{
    if (!x || !name) return;
    t_linklist *list = itm_eventlist(x, name, 0);
    if (!list) return;
    t_atom_long n = linklist_getsize(list);
    for (t_atom_long i = 0; i < n; ++i)
        if (t_itmclock *c = entry(list, i)) c->keeper = nullptr;
    hashtab_chuckkey(x->m_eventlists, name);
    object_free(list);
    if (x->m_currentlist == list) {
        x->m_currentlist = x->m_permanent;
        x->m_listseek = 1;
    }
}

void itm_geteventlistnames(t_itm *x, t_atom_long *count, t_symbol ***names) noexcept
{
    if (!count || !names) return;
    *count = 0;
    *names = nullptr;
    if (x) hashtab_getkeys(x->m_eventlists, count, names);
}

void itm_dump(t_itm *x) noexcept
{
    if (!x) return;
    post_entries("regular list:", x, x->m_regular);
    post_entries("permanent list:", x, x->m_permanent);
    if (x->m_currentlist) post_entries("current eventlist:", x, x->m_currentlist);
}
