// SPDX-License-Identifier: GPL-3.0-or-later
/* Cords in motion. A completed connection wiggles into place and a dropped pending cord
   shrinks back to its box; both run through the patcher animator ("jpatcheranimator"), which
   calls each registered object's "animate" about every 33 ms with the progress and finally with
   progress 1 and done. Switching the preference "patchline_curved" swings every cord of every
   patcher into its new shape through the curved-cords animator ("jpatchlineanimator"). Both
   animators are process-wide objects made on first use; their clocks run on a scheduler of
   their own and hand drawing to the main thread through a queue element. Main thread but for
   the clock callbacks, which touch only the animators' own fields. */
#include "patcher/document/cords/jpatcheranimator.h"
#include "patcher/document/cords/jpatchline_record.h"
#include "patcher/document/cords/jpatchline_release.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "kernel/sched/scheduler_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_eventcontext.h"
#include "zol_patcher.h"
#include "zol_prefs.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {

constexpr double frame_ms = 33.0;
constexpr int32_t shift_key = 2;

// Chained to the global scheduler, whose ticks fire the animators' clocks; tests take it off
// and move its time themselves.
t_scheduler *animation_scheduler()
{
    static t_scheduler *const s = [] {
        t_scheduler *made = scheduler_new();  // lives with the process
        scheduler_setchaintoglobal(made, 1);
        return made;
    }();
    return s;
}

double now_ms()
{
    double t = 0.0;
    scheduler_gettime(animation_scheduler(), &t);
    return t;
}

// The patcher animator: objects with an argument and a duration, each told its progress.
struct AnimatorEntry {
    t_object *target;
    void *argument;
    method animate;  // the target's "animate" when added (null: none, the entry goes uncalled)
    double start;     // ms on the animation scheduler
    double duration;  // ms
    uint64_t serial;  // tells an entry from a later one of the same target and argument
};

struct PatcherAnimator {
    t_object ob;
    t_clock *clock;
    t_qelem *qelem;
    double ticktime;  // the scheduler's time at the last tick: the frames' clock
    std::vector<AnimatorEntry> *entries;  // made in the constructor
    uint64_t serials;                     // the last serial given
};

t_class *patcheranimator_class = nullptr;
PatcherAnimator *patcheranimator = nullptr;

// Scheduler thread: reads nothing the main thread changes; the run stops the clock.
void patcheranimator_tick(PatcherAnimator *x) noexcept
{
    std::atomic_ref<double>(x->ticktime).store(now_ms(), std::memory_order_relaxed);
    qelem_set(x->qelem);
    clock_fdelay(x->clock, frame_ms);
}

// Main thread: every entry hears its progress. The walk goes over a copy, since "animate" may
// add, prune (its own or another target's entries) or free its object; each entry is looked up
// again by its serial before its call, so a pruned one is skipped and never called.
void patcheranimator_run(PatcherAnimator *x) noexcept
{
    // The tick's time, not an estimate now: the frames keep the scheduler's steps.
    const double now = std::atomic_ref<double>(x->ticktime).load(std::memory_order_relaxed);
    std::vector<AnimatorEntry> due;
    try {
        due = *x->entries;
    } catch (...) {
        return;  // the next tick tries again
    }
    for (const AnimatorEntry &e : due) {
        // Entries stay in the order of their serials (added at the end, erased in place).
        auto it = std::lower_bound(
            x->entries->begin(), x->entries->end(), e.serial,
            [](const AnimatorEntry &held, uint64_t serial) { return held.serial < serial; });
        if (it == x->entries->end() || it->serial != e.serial) continue;
        double progress = e.duration > 0.0 ? (now - e.start) / e.duration : 1.0;
        const bool done = progress >= 1.0 || !e.animate;
        if (done) {
            progress = 1.0;
            x->entries->erase(it);
        }
        progress = std::max(progress, 0.0);
        using Animate = void *(*)(t_object *, void *, double *, void *);
        if (e.animate && liveobject_check(e.target))
            as_function<Animate>(e.animate)(
                e.target, e.argument, &progress,
                reinterpret_cast<void *>(static_cast<t_atom_long>(done)));
    }
    if (x->entries->empty()) clock_unset(x->clock);
}

void *patcheranimator_new() noexcept
{
    auto *x = static_cast<PatcherAnimator *>(object_alloc(patcheranimator_class));
    if (!x) return nullptr;
    x->entries = new (std::nothrow) std::vector<AnimatorEntry>();
    x->clock = clock_new_withscheduler(x, as_method(patcheranimator_tick), animation_scheduler());
    x->qelem = qelem_new(x, as_method(patcheranimator_run));
    if (!x->entries || !x->clock || !x->qelem) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void patcheranimator_free(PatcherAnimator *x) noexcept
{
    if (x->clock) object_free(x->clock);
    if (x->qelem) qelem_free(x->qelem);
    delete x->entries;
}

PatcherAnimator *patcheranimator_get()
{
    if (patcheranimator) return patcheranimator;
    if (!patcheranimator_class) {
        t_class *c = class_new("jpatcheranimator", as_method(patcheranimator_new),
                               as_method(patcheranimator_free), sizeof(PatcherAnimator), nullptr,
                               0);
        if (!c) return nullptr;
        class_register(gensym("nobox"), c);
        patcheranimator_class = c;
    }
    patcheranimator = static_cast<PatcherAnimator *>(patcheranimator_new());
    return patcheranimator;
}

PatcherAnimator *as_animator(t_object *animator)
{
    return animator && patcheranimator && animator == &patcheranimator->ob ? patcheranimator
                                                                            : nullptr;
}

void patcheranimator_remove(t_object *target)
{
    jpatcheranimator_remove(patcheranimator ? &patcheranimator->ob : nullptr, target);
}

void patcheranimator_add(t_object *target, void *record, double duration)
{
    PatcherAnimator *x = patcheranimator_get();
    if (x) jpatcheranimator_add(&x->ob, target, record, duration);
}

// The curved-cords animator.
struct CurvedAnimator {
    t_object ob;
    t_clock *clock;
    t_qelem *qelem;
    double start;     /* ms on the animation scheduler; 0: not running */
    double duration;  /* ms */
    double progress;  /* 0 to 1 */
};

t_class *curvedanimator_class = nullptr;
CurvedAnimator *curvedanimator = nullptr;
char curved = 1;
bool defining = false;  // the preference is being defined: its value comes from start-up

// Start-up sets the stored preferences: the cords are drawn in the mode read, not swung into it.
bool starting_up()
{
    if (defining) return true;
    for (const t_eventcontext *c = eventcontext_get(); c; c = c->parent)
        if (c->kind == ZOL_EVENT_STARTUP) return true;
    return false;
}

// Start, duration and progress are written by the clock or the setter and read by the
// clock and by paths built on the main thread.
double load(double &field)
{
    return std::atomic_ref<double>(field).load(std::memory_order_relaxed);
}

void store(double &field, double value)
{
    std::atomic_ref<double>(field).store(value, std::memory_order_relaxed);
}

void curvedanimator_tick(CurvedAnimator *x) noexcept
{
    const double elapsed = now_ms() - load(x->start);
    const double duration = load(x->duration);
    if (elapsed >= 0.0 && elapsed < duration) {
        store(x->progress, elapsed / duration);
        clock_fdelay(x->clock, frame_ms);
    } else {
        store(x->start, 0.0);
        store(x->progress, 1.0);
    }
    qelem_set(x->qelem);
}

int32_t redraw_cords(t_object *patcher, void *) noexcept
{
    t_linklist *cords = jpatcher_cordlist(patcher);
    for (void *cord = cords ? linklist_getindex(cords, 0) : nullptr; cord;
         linklist_next(cords, cord, &cord))
        if (t_jpatchline *x = jpatchline_record(cord)) jpatchline_changed(x);
    return 0;
}

void curvedanimator_run(CurvedAnimator *) noexcept
{
    patcher_eachdo(redraw_cords, nullptr);
}

void *curvedanimator_new() noexcept
{
    auto *x = static_cast<CurvedAnimator *>(object_alloc(curvedanimator_class));
    if (!x) return nullptr;
    x->clock = clock_new_withscheduler(x, as_method(curvedanimator_tick), animation_scheduler());
    x->qelem = qelem_new(x, as_method(curvedanimator_run));
    x->progress = 1.0;
    if (!x->clock || !x->qelem) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void curvedanimator_free(CurvedAnimator *x) noexcept
{
    if (x->clock) object_free(x->clock);
    if (x->qelem) qelem_free(x->qelem);
}

CurvedAnimator *curvedanimator_get()
{
    if (curvedanimator) return curvedanimator;
    if (!curvedanimator_class) {
        t_class *c = class_new("jpatchlineanimator", as_method(curvedanimator_new),
                               as_method(curvedanimator_free), sizeof(CurvedAnimator), nullptr,
                               0);
        if (!c) return nullptr;
        class_register(gensym("nobox"), c);
        curvedanimator_class = c;
    }
    curvedanimator = static_cast<CurvedAnimator *>(curvedanimator_new());
    return curvedanimator;
}

t_zol_err curved_get(t_object *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_atom a;
    atom_setlong(&a, curved);
    return atom_copytooutarray(1, &a, ac, av);
}

t_zol_err curved_set(t_object *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    const char on = atom_getlong(av) != 0 ? 1 : 0;
    double duration = on ? 1000.0 : 500.0;
    if (view_hooks.jkeyboard_getcurrentmodifiers() & shift_key) duration = 2500.0;
    CurvedAnimator *x = curvedanimator_get();
    curved = on;
    if (!x || starting_up()) return ZOL_ERR_NONE;
    const double now = now_ms();
    store(x->start, now > 0.0 ? now : 1e-9);  // 0 means not running
    store(x->duration, duration);
    store(x->progress, 0.0);
    clock_fdelay(x->clock, 0.0);
    return ZOL_ERR_NONE;
}

t_jpatchline_animation *animation_of(t_jpatchline *x)
{
    return x->extras ? x->extras->animation : nullptr;
}

void drop_record(t_jpatchline *x)
{
    if (!x->extras || !x->extras->animation) return;
    sysmem_freeptr(x->extras->animation);
    x->extras->animation = nullptr;
}

void *cord_animate(t_jpatchline *x, void *record, double *progress, void *done) noexcept
{
    t_jpatchline_animation *a = animation_of(x);
    if (!a || a != record || !progress) return nullptr;
    a->progress = *progress;
    if (done) {
        const bool free = a->freewhendone != 0;
        drop_record(x);
        if (free) {
            object_free(&x->ob);
            return nullptr;
        }
    }
    jpatchline_changed(x);
    return nullptr;
}

// The views draw the pulsing; the cord keeps the flag for them.
void *cord_pulsate(t_jpatchline *x, t_atom_long on) noexcept
{
    x->pulsate = on != 0 ? 1 : 0;
    jpatchline_notify(x, "pulsate");
    return nullptr;
}

// Called by the canvas for a pending cord dropped on empty ground.
void *cord_retract(t_jpatchline *x, double *milliseconds) noexcept
{
    const double ms = milliseconds ? std::max(*milliseconds, 0.0) : 0.0;
    t_jpatchline_points *p = x->points;
    double from[2] = {0.0, 0.0};
    const bool fromend = x->box1 != nullptr;
    if (p && p->count > 0) {
        const int32_t i = fromend ? p->count - 1 : 0;
        from[0] = p->xy[2 * i];
        from[1] = p->xy[2 * i + 1];
        for (int32_t k = i; k + 1 < p->count; ++k) {
            p->xy[2 * k] = p->xy[2 * k + 2];
            p->xy[2 * k + 1] = p->xy[2 * k + 3];
        }
        --p->count;
    } else if (fromend) {
        jpatchline_endpoint(x, &from[0], &from[1]);
    } else {
        jpatchline_startpoint(x, &from[0], &from[1]);
    }
    jpatchline_startanimation(x, ms, 1.0, from[0], from[1], fromend);
    if (t_jpatchline_animation *a = animation_of(x)) a->freewhendone = 1;
    else object_free(&x->ob);  // nothing can run it: the cord goes now
    return nullptr;
}

}  // namespace

t_object *jpatcheranimator_get(t_object *) noexcept
{
    PatcherAnimator *x = patcheranimator_get();
    return x ? &x->ob : nullptr;
}

void jpatcheranimator_add(t_object *animator, t_object *target, void *argument,
                          double duration) noexcept
{
    PatcherAnimator *x = as_animator(animator);
    if (!x || !target) return;
    static t_symbol *const animate = gensym("animate");
    try {
        x->entries->push_back(
            {target, argument, zgetfn(target, animate), now_ms(), duration, ++x->serials});
    } catch (...) {
        return;
    }
    if (x->entries->size() == 1) clock_fdelay(x->clock, 0.0);
}

void jpatcheranimator_remove(t_object *animator, t_object *target) noexcept
{
    PatcherAnimator *x = as_animator(animator);
    if (!x) return;
    auto &entries = *x->entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const AnimatorEntry &e) { return e.target == target; }),
                  entries.end());
}

int32_t jpatcheranimator_count(t_object *animator) noexcept
{
    PatcherAnimator *x = as_animator(animator);
    return x ? static_cast<int32_t>(x->entries->size()) : 0;
}

bool jpatchline_curvedflag() noexcept
{
    return curved != 0;
}

bool jpatchline_animationfactors(t_jpatchline *x, double *a, double *b) noexcept
{
    *a = 1.0;
    *b = 1.0;
    if (curvedanimator && load(curvedanimator->start) > 0.0) {
        const double progress = load(curvedanimator->progress);
        if (progress >= 0.0 && progress < 1.0) {
            *a = progress;
            return true;
        }
    }
    const t_jpatchline_animation *r = animation_of(x);
    if (!r) return false;
    if (r->freewhendone) {
        *b = r->progress;
    } else if (r->delay > r->progress) {
        *b = r->progress / r->delay;
    } else {
        *a = r->delay >= 1.0 ? 1.0 : (r->progress - r->delay) / (1.0 - r->delay);
    }
    return true;
}

void jpatchline_startanimation(t_jpatchline *x, double ms, double delay, double fx, double fy,
                               bool end) noexcept
{
    jpatchline_removeanimation(x);
    t_jpatchline_extras *extras = jpatchline_extras(x);
    if (!extras) return;
    auto *a = reinterpret_cast<t_jpatchline_animation *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(t_jpatchline_animation))));
    if (!a) return;
    a->delay = delay;
    a->from[0] = fx;
    a->from[1] = fy;
    a->endanimated = end ? 1 : 0;
    a->startanimated = end ? 0 : 1;
    extras->animation = a;
    patcheranimator_add(&x->ob, a, ms);
    if (!patcheranimator) drop_record(x);
    jpatchline_changed(x);
}

void jpatchline_removeanimation(t_jpatchline *x) noexcept
{
    if (!animation_of(x)) return;
    patcheranimator_remove(&x->ob);
    drop_record(x);
}

void jpatchline_release(t_object *cord, double milliseconds) noexcept
{
    if (jpatchline_is(cord)) object_method(cord, gensym("retract"), &milliseconds);
}

t_scheduler *jpatchline_animationscheduler(void) noexcept
{
    return animation_scheduler();
}

void jpatchline_addanimationmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(cord_animate), "animate", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_retract), "retract", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_pulsate), "pulsate", ZOL_ARG_LONG, 0);
    defining = true;
    preferences_define("patchline_curved", "long", "Curved Patch Cords", "onoff", "Patching", 0,
                       as_method(curved_get), as_method(curved_set), 0);
    defining = false;
}
