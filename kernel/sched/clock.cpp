// SPDX-License-Identifier: GPL-3.0-or-later
/* Clocks: short-header kernel objects that sit, sorted by key, on one scheduler's clock list
   (the global list when the scheduler is chained). Every change of a list happens under that
   list's lock, which is never held while a clock's function runs; a clock is taken off its list
   before it fires, so its function may set it again. When it does so on the thread running the
   list by a delay, as repeating clocks do, it is linked at once under the lock biased to that
   thread (plain stores); otherwise, or when the lock is not biased, it waits in the root's
   requeue slot and the next pop links it under the lock that pop takes anyway: a repeating
   clock costs one lock a period. A clock with a queue element hands its call to the main
   thread instead of running it. A clock may instead wait on a list that a clock source keeps
   (a list with its own lock): unsetting it then takes that list's lock, and setting it on the
   scheduler takes it off that list first. */
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "kernel/object/classes/class_internal.h"
#include "kernel/sched/clock_owners_internal.h"
#include "kernel/object/messages/eventcontext_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/object/messages/sendstate_internal.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_eventcontext.h"

// What this thread's firing of clocks keeps, in one thread-local record so that the path a
// repeating clock takes to set itself again finds it with one address. firing: the clock whose
// function runs here from a list, while it runs; cleared when the clock is freed meanwhile (a
// repeating clock sets itself again from its function: known live then, it skips the heap
// lookup of the liveness check). The firing loop leaves it, and quick, naming the clock that
// returned while only its own steps run, until the next clock or anything else. requeue_root:
// the root whose requeue slot this thread holds; candidate: the clock popped last from that
// root, unless that one was popped as quick, which then stands for it. quick_root:
// requeue_root while this run found its time logical (sched_timeislogical) when it took the
// slot and nothing that decides it has changed here since (clock_forgetpoll), else null: a clock
// set again from its own function then takes the run's logical time without asking each time.
// quick: the clock firing now when, as it began to fire, it was popped from quick_root by a run
// with the lock biased to this thread: clock_requeuequick then needs to ask nothing else and
// links it at once; cleared with quick_root or the slot.
__attribute__((tls_model("initial-exec"))) thread_local constinit clock_threadstate
    clock_thisthread = {};

namespace {

t_class *clock_class = nullptr;  // made on the first clock, on the main thread at start
// The same class under a record of its own, for clocks that set themselves again each time they
// fire (a time value's tick): the object heap then gives them an arena apart from one-shot
// clocks, and a run over many of them reads memory in order.
t_class *repeating_class = nullptr;
std::once_flag class_made;

void clock_destroy(t_clock *c)
{
    if (clock_thisthread.firing == c) clock_thisthread.firing = nullptr;
    if (clock_thisthread.candidate == c) clock_thisthread.candidate = nullptr;
    if (clock_thisthread.quick == c) clock_thisthread.quick = nullptr;
    clock_unset(c);
    clock_setqueued(c, 0);
    clock_owners_set(c, nullptr);
}

t_class *new_clock_class()
{
    t_class *made = class_new("clock", nullptr, as_method(clock_destroy),
                              sizeof(t_clock), nullptr, 0);
    if (made) made->c_tiny = 1;
    return made;
}

void make_class()
{
    t_class *made = new_clock_class();
    if (!made) return;
    repeating_class = new_clock_class();
    clock_class = made;
    // The symbol's value is the operation itself, as other subsystems find it there.
    gensym("clock_setowner")->s_thing = reinterpret_cast<t_object *>(as_method(clock_setowner));
}

// Stands in for a clock made without a function, so that firing calls without asking.
void call_nothing(void *) {}

bool is_clock(t_clock *c)
{
    if (c && c == clock_thisthread.firing) return true;
    if (!c || !clock_class || object_isnogood(c)) return false;
    const t_class *of = object_class(c);
    return of == clock_class || of == repeating_class;
}

void mark_owner(t_object *owner)
{
    t_class *c = object_class(owner);
    if (!c || c->c_tiny) return;  // no per-object table to carry the flag
    if (t_obex_record *record = obex_record_enforce(owner)) {
        std::atomic_ref<uint32_t>(record->flags).fetch_or(OBEX_FLAG_SCHEDULED,
                                                          std::memory_order_acq_rel);
    }
}

// The current time of a scheduler as a clock set from this thread sees it.
double now_of(t_scheduler *s)
{
    if (systhread_onaudio()) return sched_time_load(scheduler_root(s)->audio_time);
    double now = 0.0;
    scheduler_estimatetime(s, &now);
    return now;
}

}  // namespace

namespace {

t_clock *make_clock(bool repeating, void *argument, method function, t_scheduler *s)
{
    std::call_once(class_made, make_class);
    t_class *of = repeating ? repeating_class : clock_class;
    if (!of) return nullptr;
    auto *c = static_cast<t_clock *>(object_alloc(of));
    if (!c) return nullptr;
    c->argument = argument;
    c->function = function ? function : as_method(call_nothing);
    c->scheduler = s;
    if (argument && !object_isnogood(argument)) {
        clock_owners_set(c, static_cast<t_object *>(argument));
        mark_owner(static_cast<t_object *>(argument));
    }
    return c;
}

}  // namespace

t_clock *clock_new_withscheduler(void *argument, method function, t_scheduler *s) noexcept
{
    return make_clock(false, argument, function, s);
}

t_clock *clock_new_repeating(void *argument, method function, t_scheduler *s) noexcept
{
    return make_clock(true, argument, function, s);
}

t_clock *clock_new(void *argument, method function) noexcept
{
    t_scheduler *s = argument && !object_isnogood(argument)
                         ? scheduler_fromobject(static_cast<t_object *>(argument))
                         : scheduler_global();
    return clock_new_withscheduler(argument, function, s);
}

void clock_setowner(t_clock *c, t_object *owner) noexcept
{
    clock_owners_set(c, owner);
}

void clock_setownermarked(t_clock *c, t_object *owner) noexcept
{
    if (!c) return;
    clock_owners_set(c, owner);
    if (owner && !object_isnogood(owner)) mark_owner(owner);
}

void clock_remove(t_clock *c) noexcept
{
    if (!c->list) return;
    clocklist_unlink(c);
    if (c->element) qelem_unset(c->element);
}

namespace {

// A clock leaves the list it is on under that list's lock, whichever list it is: a source's,
// or a scheduler's (its root's of the moment, or one it was on when the chaining changed). The
// list is read without a lock and checked again under it, as the clock may move meanwhile.
void unset_anywhere(t_clock *c)
{
    for (;;) {
        t_clocklist *list = std::atomic_ref<t_clocklist *>(c->list).load(std::memory_order_acquire);
        if (!list) return;
        std::scoped_lock guard(clocklist_lockof(list));
        if (c->list != list) continue;
        clock_remove(c);
        return;
    }
}

// The clock of list after which a clock of key goes, when the tail's key is above key: the
// clock set last is tried (many clocks set for one time follow each other there), otherwise
// the walk starts from the end whose key is nearer. Null for the head.
[[gnu::noinline]] t_clock *find_after(t_clocklist *list, double key)
{
    t_clock *after = list->last;
    t_clock *hint = list->hint;
    if (hint && hint->key <= key && hint->link->key > key) return hint;  // not the tail: linked
    if (key < list->first->key) return nullptr;
    if (key - list->first->key < after->key - key) {
        after = list->first;
        while (after->link && after->link->key <= key) after = after->link;
        return after;
    }
    while (after->key > key) after = after->previous;
    return after;
}

// Puts c on list after the last clock whose key is not above its own, so among equal keys the
// newest runs last. Most clocks are set later than all others, so the tail is tried first, in
// line; the hint is kept for a clock set inside the list (the tail needs none, and whatever
// clock the hint names, find_after checks that c fits after it). The caller holds the list's
// lock, and c is claimed by list (clock_claim) and in no list's links.
inline void link_sorted(t_clocklist *list, t_clock *c, double time, double key)
{
    t_clock *after = list->last;
    if (!after || after->key <= key) {  // at the tail
        c->previous = after;
        c->link = nullptr;
        list->last = c;
        if (after) after->link = c;
        else list->first = c;
    } else {
        after = find_after(list, key);
        c->previous = after;
        c->link = after ? after->link : list->first;
        c->link->previous = c;  // not the tail: the tail's key is above key
        if (after) after->link = c;
        else list->first = c;
        list->hint = c;
    }
    c->time = time;
    c->key = key;
}

// scheduler_linkrequeued, in line for the firing loop's pop.
[[gnu::always_inline]] inline void link_requeued(t_scheduler *root)
{
    std::atomic_ref<t_clock *> slot(root->requeued);
    t_clock *c = slot.load(std::memory_order_acquire);
    if (!c) return;
    double time = root->requeue_time;
    double key = root->requeue_key;
    slot.store(nullptr, std::memory_order_release);
    // Set elsewhere at the same moment (only then can it be on a list): that setting stands.
    if (!clock_claim(c, &root->clocks)) [[unlikely]]
        return;
    link_sorted(&root->clocks, c, time, key);
    if (root == scheduler_globalone) systimer_clockset(key);
}

}  // namespace

void scheduler_linkrequeued(t_scheduler *root) noexcept
{
    link_requeued(root);
}

namespace {

void settle_root(t_scheduler *root, t_clock *c)
{
    if (std::atomic_ref<t_clock *>(root->requeued).load(std::memory_order_acquire) != c) return;
    std::scoped_lock guard(root->list_lock);
    scheduler_settle(root);
}

}  // namespace

void clock_settle(t_clock *c) noexcept
{
    if (!c || !c->scheduler) return;
    // The slot of the root c was fired from may differ from its root now, when the chaining
    // changed meanwhile: both are tried.
    t_scheduler *root = scheduler_root(c->scheduler);
    settle_root(root, c);
    if (root != scheduler_global()) settle_root(scheduler_global(), c);
    else if (c->scheduler != root) settle_root(c->scheduler, c);
}

void clock_relink(t_clock *c, t_clocklist *list) noexcept
{
    // Both locks are held: no one else may take c between the two lists.
    clocklist_detach(c);
    if (c->element) qelem_unset(c->element);
    std::atomic_ref<t_clocklist *>(c->list).store(list, std::memory_order_release);
    link_sorted(list, c, c->time, c->time);
    if (list == &scheduler_globalone->clocks) systimer_clockset(c->key);
}

void clock_linkat(t_clock *c, t_clocklist *list, double time, double key) noexcept
{
    link_sorted(list, c, time, key);
}

namespace {

// Clocks fire in list order, each a few cache misses away from the last (the clock, what its
// function reads): while one fires, the next one's argument and the clock after it are fetched,
// so those misses overlap work. next (not null) was itself fetched a pass earlier. A prefetch
// never faults, whatever the address: a null argument or link is fetched as it is, untested.
// The clock's hot run lies in one line where the object heap puts clocks (see struct clock): one
// prefetch takes it. The argument may be a record of any size at any 8-byte boundary, so its
// range, the 48 bytes after its object header where an object's own fields begin (a time
// value's tick reads nothing else), is fetched by its first and last byte. No more: a line
// fetched for nothing takes its share of the memory traffic ten thousand clocks make. Forced in
// line: a prefetch has no effect the optimizer sees, so a call left to these would be dropped
// as dead.
[[gnu::always_inline]] inline void prefetch_at(const void *record, uintptr_t offset)
{
    __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<uintptr_t>(record) + offset));
}
[[gnu::always_inline]] inline void prefetch_following(const t_clock *next)
{
    prefetch_at(next->argument, sizeof(t_object));
    prefetch_at(next->argument, sizeof(t_object) + 47);
    prefetch_at(next->link, offsetof(t_clock, link));
}

// Calls a clock's function in a clock event context of its own (one per clock fired: no pool
// record to claim and give back). Only the outermost firing is marked: a clock freed by a
// nested one must not be restored.
inline void call_clock(t_clock *c, method function, void *argument)
{
    t_eventcontext context;
    eventcontext_beginlocal(&context, ZOL_EVENT_SCHEDULER, ZOL_EVENT_VARIANT_NONE,
                            reinterpret_cast<t_ptr_int>(argument), nullptr);
    bool outermost = clock_thisthread.firing == nullptr;
    if (outermost) clock_thisthread.firing = c;
    if (function) as_function<void (*)(void *)>(function)(argument);
    if (outermost) clock_thisthread.firing = nullptr;
    eventcontext_endlocal(&context);
}

// The outermost run's clock has returned: no clock's function runs here any more.
inline void forget_firing()
{
    clock_thisthread.firing = nullptr;
    clock_thisthread.quick = nullptr;
}

// Gives back root's requeue slot, held by this thread; under root's list lock.
inline void give_back_slot(t_scheduler *root)
{
    root->requeue_held = 0;
    clock_thisthread.requeue_root = nullptr;
    clock_thisthread.candidate = nullptr;
    clock_thisthread.quick_root = nullptr;
    clock_thisthread.quick = nullptr;
}

// Under root's list lock: links what waits in the requeue slot, then takes the head clock off
// when its key is at or before until; null when none is. This thread takes the slot for the
// clock popped when it is free and no clock's function runs here, so that the clock may set
// itself again without the lock while it fires.
// Unless nested (the run goes on inside a clock's function on this thread), quick is set to the
// clock when it may take the short way as it sets itself again (only while the lock is biased
// here, Biased), else cleared.
template <bool Biased>
[[gnu::always_inline]] inline t_clock *pop_first(t_scheduler *root, double until, bool nested)
{
    link_requeued(root);  // a clock set again from its own function goes back on first
    t_clock *c = root->clocks.first;
    if (!c || c->key > until) {
        // Nothing more is due: the slot is given back here, under this lock, so that the end
        // of the run need not take the lock again.
        if (clock_thisthread.requeue_root == root) give_back_slot(root);
        return nullptr;
    }
    // The head: no clock before it to mend. Its link is left as it is (read only while it is on
    // a list), and so is the new head's previous (never read at the head).
    t_clock *next = c->link;
    root->clocks.first = next;
    if (next) [[likely]] {
        prefetch_following(next);
    } else {
        root->clocks.last = nullptr;
    }
    if (root->clocks.hint == c) root->clocks.hint = nullptr;
    clock_release(c);
    // The usual way, one test: this thread holds the slot and knows the poll (quick_root is
    // only ever the slot's root or null).
    if (clock_thisthread.quick_root == root) [[likely]] {
        if (Biased && !nested) clock_thisthread.quick = c;  // it stands for the candidate too
        else clock_thisthread.candidate = c;
        return c;
    }
    if (!nested) clock_thisthread.quick = nullptr;
    if (clock_thisthread.requeue_root != root) {
        if (root->requeue_held || nested) return c;
        root->requeue_held = 1;
        clock_thisthread.requeue_root = root;
        clock_thisthread.quick_root = sched_timeislogical(root) ? root : nullptr;
    }
    if (Biased && !nested && clock_thisthread.quick_root == root) clock_thisthread.quick = c;
    clock_thisthread.candidate = c;
    return c;
}

}  // namespace

namespace {

// The logical time is copied from the clock to the scheduler as the bits of the double: taken
// as a double, it would go through a vector register on its way to the atomic store.
inline uint64_t time_bits(const double &field)
{
    uint64_t bits;
    std::memcpy(&bits, &field, sizeof bits);
    return bits;
}
inline void store_time(double &field, uint64_t bits)
{
    std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t *>(&field))
        .store(bits, std::memory_order_relaxed);
}

// The list lock as the firing loop takes it: biased to this thread or not, known for the whole
// loop.
template <bool Biased>
struct RunnerGuard {
    ClockListLock &lock;
    explicit RunnerGuard(ClockListLock &held) : lock(held)
    {
        if (Biased) lock.lock_biasedhere();
        else lock.lock();
    }
    ~RunnerGuard()
    {
        if (Biased) lock.unlock_biasedhere();
        else lock.unlock();
    }
    RunnerGuard(const RunnerGuard &) = delete;
    RunnerGuard &operator=(const RunnerGuard &) = delete;
};

// The firing loop of scheduler_firedue, made once for each way of measuring lateness, of
// taking the lock and of the run's thread, so that the loop does not ask which one at every
// clock. Plain: the outermost firing on a thread not marked as audio, as every tick's run is.
// OwnRoot (Plain runs only): s is its own root, as the global scheduler is, so each clock's time
// is set through the root the loop keeps at hand rather than through s kept on the stack.
template <bool FromUntil, bool Biased, bool Plain, bool OwnRoot>
[[gnu::noinline]] int32_t fire_due(t_scheduler *s, t_scheduler *root, double until,
                                   int32_t passes)
{
    t_scheduler *const timed = OwnRoot ? root : s;  // whose time the clocks set
    int32_t fired = 0;
    // The outermost send frame is held across the run, not taken and given back per clock:
    // given back after a clock when its end has work (an overflow to report) or a listener has
    // arrived, and tried again before each clock while not held: the clocks of a stretch run
    // without asking, and a stretch without the frame is one clock long.
    bool framed = false;
    // Each clock runs in a clock event context of its own, all in this one record (on the
    // stack: no pool record to claim and give back), begun anew for each clock, not numbered
    // until something looks at it (nearly nothing does). Of its fields, calls made inside write
    // only the value (a queued clock's firing) and the data (cleared, as it is already): the
    // value is written again. It stays current after its clock returns, while this thread only
    // takes the next clock off the list; the outer context is current again before anything
    // else runs here.
    t_eventcontext context;
    eventcontext_beginlocal(&context, ZOL_EVENT_SCHEDULER, ZOL_EVENT_VARIANT_NONE, 0, nullptr);
    t_eventcontext *const outer = context.parent;
    eventcontext_thisthread.current = outer;
    // Only the outermost firing marks its clock: a clock freed by a nested one must not be
    // restored. Whether the run's thread is marked as audio is taken as the run begins.
    const bool outermost = Plain || clock_thisthread.firing == nullptr;
    const bool audio = !Plain && systhread_onaudio();
    // Measured from the run's end, lateness has one bound for the whole run: a clock whose key
    // lies after it is only a little late.
    const double late_from = FromUntil ? until - sched_slopms.load(std::memory_order_relaxed) : 0.0;
    while (fired < passes) {
        if (!framed) framed = sendstate_holdframe();
        int32_t stretch_end = framed ? passes : fired + 1;
        for (; fired < stretch_end; ++fired) {
            method function;
            void *argument;
            t_qelem *element;
            t_clock *c;
            {
                // The lock's flags are reached from the lock's address, worked out anew: the
                // compiler, left alone, keeps the address of each flag in a register or a place
                // on the stack across the call.
                ClockListLock *lock = &root->list_lock;
                asm("" : "+r"(lock));
                RunnerGuard<Biased> guard(*lock);
                c = pop_first<Biased>(root, until, !outermost);
                if (!c) goto done;
                // A clock a little late sees its own time; a later one sees the time it runs at.
                bool little_late;
                if (FromUntil) {
                    little_late = c->key > late_from;
                } else {
                    double slop = sched_slopms.load(std::memory_order_relaxed);
                    little_late = slop > sched_time_load(timed->time) - c->key;
                }
                uint64_t logical = __builtin_expect(little_late, 1)
                                       ? time_bits(c->time)
                                       : std::bit_cast<uint64_t>(until);
                store_time(timed->time, logical);
                if (audio) store_time(root->audio_time, logical);
                function = c->function;
                argument = c->argument;
                element = c->element;
            }
            if (element) {
                eventcontext_thisthread.current = outer;
                if (outermost) forget_firing();
                qelem_set(element);
                continue;
            }
            context.value = reinterpret_cast<t_ptr_int>(argument);
            context.serial = 0;
            eventcontext_thisthread.current = &context;
            if (outermost) [[likely]] clock_thisthread.firing = c;
            as_function<void (*)(void *)>(function)(argument);
            // firing and quick go on naming c while only this loop's own steps run here: they
            // are set again for the next clock, or cleared before anything else runs.
            // A listener and an overflow both show in the send watch word: one load for the rest.
            if (__builtin_expect(send_watch_now() != 0, 0) && framed &&
                (sendstate_thread.overflowed || send_hooks_get())) {
                eventcontext_thisthread.current = outer;
                if (outermost) forget_firing();
                sendstate_releaseframe();
                framed = false;
                stretch_end = fired + 1;
            }
        }
    }
done:
    eventcontext_thisthread.current = outer;
    if (outermost) forget_firing();
    if (framed) sendstate_releaseframe();
    return fired;
}

template <bool FromUntil, bool Biased>
int32_t fire_due(t_scheduler *s, t_scheduler *root, double until, int32_t passes)
{
    if (clock_thisthread.firing == nullptr && !systhread_onaudio()) {
        if (s == root) return fire_due<FromUntil, Biased, true, true>(s, root, until, passes);
        return fire_due<FromUntil, Biased, true, false>(s, root, until, passes);
    }
    return fire_due<FromUntil, Biased, false, false>(s, root, until, passes);
}

template <bool FromUntil>
int32_t fire_due(t_scheduler *s, t_scheduler *root, double until, int32_t passes)
{
    if (clocklist_biasedhere == &root->list_lock)
        return fire_due<FromUntil, true>(s, root, until, passes);
    return fire_due<FromUntil, false>(s, root, until, passes);
}

}  // namespace

int32_t scheduler_firedue(t_scheduler *s, double until, int32_t passes, bool from_until) noexcept
{
    t_scheduler *root = scheduler_root(s);
    // The list lock is taken once or twice for every clock fired, nearly always by this thread.
    const bool biased = root->list_lock.bias_begin();
    int32_t fired = from_until ? fire_due<true>(s, root, until, passes)
                               : fire_due<false>(s, root, until, passes);
    if (biased) root->list_lock.bias_end();
    return fired;
}

void scheduler_endrun(t_scheduler *root) noexcept
{
    if (!root || clock_thisthread.requeue_root != root) return;
    std::scoped_lock guard(root->list_lock);
    scheduler_settle(root);
    give_back_slot(root);
}

void clock_forgetpoll(void) noexcept
{
    clock_thisthread.quick_root = nullptr;
    clock_thisthread.quick = nullptr;
}

void clock_insert(t_clock *c, double time, double offset) noexcept
{
    if (!c || !c->scheduler) return;
    t_scheduler *root = scheduler_root(c->scheduler);
    double key = time + offset;
    if (c == clock_thisthread.firing &&
        (c == clock_thisthread.candidate || c == clock_thisthread.quick) &&
        root == clock_thisthread.requeue_root && scheduler_requeue(root, c, time, key)) {
        return;
    }
    for (;;) {
        t_clocklist *on = std::atomic_ref<t_clocklist *>(c->list).load(std::memory_order_acquire);
        if (on && on != &scheduler_root(c->scheduler)->clocks) unset_anywhere(c);
        RootListScope held(c->scheduler);
        scheduler_settle(held.root);
        t_clocklist *list = &held.root->clocks;
        if (std::atomic_ref<t_clocklist *>(c->list).load(std::memory_order_acquire) == list) {
            clocklist_detach(c);
            if (c->element) qelem_unset(c->element);
        } else if (!clock_claim(c, list)) {
            continue;  // set on another list meanwhile: taken off there, under its lock, first
        }
        link_sorted(list, c, time, key);
        if (held.root == scheduler_globalone) systimer_clockset(key);
        return;
    }
}

namespace {

// Either zero, read off the bits without the parity test a compare of doubles takes.
inline bool is_zero(double value)
{
    return (std::bit_cast<uint64_t>(value) << 1) == 0;
}

// Any clock from any thread: apart, so that the repeating clock's way below needs no frame.
[[gnu::noinline]] void delay_estimated(t_clock *c, double milliseconds, double offset)
{
    if (!is_clock(c) || !c->scheduler) return;
    clock_insert(c, now_of(c->scheduler) + milliseconds, offset);
}

}  // namespace

void clock_fdelay2(t_clock *c, double milliseconds, double offset) noexcept
{
    if (c && clock_requeuequick(c, milliseconds, offset)) [[likely]]
        return;
    delay_estimated(c, milliseconds, offset);
}

void clock_delay(t_clock *c, int32_t milliseconds) noexcept
{
    clock_fdelay2(c, milliseconds < 0 ? 0.0 : milliseconds, 0.0);
}

void clock_fdelay(t_clock *c, double milliseconds) noexcept
{
    clock_fdelay2(c, milliseconds, 0.0);
}

void clock_set(t_clock *c, int32_t time) noexcept
{
    clock_fset2(c, time, 0.0);
}

void clock_fset(t_clock *c, double time) noexcept
{
    clock_fset2(c, time, 0.0);
}

void clock_fset2(t_clock *c, double time, double offset) noexcept
{
    if (!is_clock(c)) return;
    clock_insert(c, time, offset);
}

void clock_unset(t_clock *c) noexcept
{
    if (!is_clock(c) || !c->scheduler) return;
    clock_settle(c);  // a clock waiting in the requeue slot is set: linked, so taken off below
    unset_anywhere(c);
}

double clock_getftime(double *time) noexcept
{
    double now = now_of(scheduler_get());
    if (time) *time = now;
    return now;
}

double clock_getftime_nocache(double *time) noexcept
{
    double now = 0.0;
    scheduler_estimatetime(scheduler_get(), &now);
    if (time) *time = now;
    return now;
}

void clock_setqueued(t_clock *c, int32_t flag) noexcept
{
    if (!c) return;
    if (flag) {
        if (!c->element) {
            c->element = qelem_new(c, as_method(clock_firequeued));
        }
        return;
    }
    if (c->element) {
        qelem_free(c->element);
        c->element = nullptr;
    }
}

void clock_firequeued(t_clock *c) noexcept
{
    if (!is_clock(c)) return;
    t_eventcontext *context = eventcontext_get();
    if (context && context->value == reinterpret_cast<t_ptr_int>(c)) {
        context->value = reinterpret_cast<t_ptr_int>(c->argument);
    }
    if (c->function) as_function<void (*)(void *)>(c->function)(c->argument);
}

void clock_fire(t_clock *c, method function, void *argument, t_qelem *element) noexcept
{
    if (element) {
        qelem_set(element);
        return;
    }
    bool framed = sendstate_holdframe();
    call_clock(c, function, argument);
    if (framed) sendstate_releaseframe();
}

bool clocklist_insert(t_clocklist *list, t_clock *c, double time) noexcept
{
    if (!list || !is_clock(c)) return true;
    // Set elsewhere meanwhile: that list's lock is not taken while this one is held.
    t_clocklist *current = std::atomic_ref<t_clocklist *>(c->list).load(std::memory_order_acquire);
    if (current == list) clocklist_detach(c);
    else if (current || !clock_claim(c, list)) return false;
    link_sorted(list, c, time, time);
    return true;
}

t_clock *clocklist_popdue(t_clocklist *list, double until, double *time, method *function,
                          void **argument, t_qelem **element) noexcept
{
    t_clock *c = list ? list->first : nullptr;
    if (!c || c->time > until) return nullptr;
    clocklist_unlink(c);
    if (time) *time = c->time;
    if (function) *function = c->function;
    if (argument) *argument = c->argument;
    if (element) *element = c->element;
    return c;
}

void clocklist_dropall(t_clocklist *list) noexcept
{
    if (!list) return;
    while (list->first) clocklist_unlink(list->first);
}
