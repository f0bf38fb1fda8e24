// SPDX-License-Identifier: GPL-3.0-or-later
/* System queue elements: the second, rate-limited queue for low-priority periodic work such as
   redraws. Elements are objects of class "sysqelem" set and unset by message from any thread;
   they wait on one list guarded by its own critical region, which is never held while a
   callback runs. The main thread serves the list at most the throttle of elements a pass (1000
   at start) and only when more than the refresh interval (33.333333 ms at start) has gone by
   since the last pass, measured on a millisecond clock that tests may replace. */
#include <atomic>
#include <chrono>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/queue_internal.h"
#include "zol_eventcontext.h"
#include "zol_linklist.h"
#include "zol_systhread.h"

namespace {

typedef struct sysqelem {
    t_object ob;
    void *extra1;     /* kept for the maker, never read */
    void *extra2;
    method callback;  /* called as callback(argument, element) on the main thread */
    void *argument;
    char set;         /* under list_lock */
} t_sysqelem;

using Callback = void (*)(void *, void *);

t_class *sysqelem_class = nullptr;
t_linklist *list = nullptr;          // waiting elements, not owned; made with the class
t_critical list_lock = nullptr;
std::atomic<int32_t> sysqelem_throttle{1000};  // lone values: relaxed
std::atomic<double> refresh_interval{33.333333};  // ms
std::atomic<double (*)(void)> time_source{nullptr};  // acquire: installed before it is used
double last_pass_ms = 0.0;           // main thread only

double monotonic_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double now_ms()
{
    double (*source)(void) = time_source.load(std::memory_order_acquire);
    return source ? source() : monotonic_ms();
}

void *sysqelem_new(void *argument, method callback, void *extra1, void *extra2)
{
    auto *x = static_cast<t_sysqelem *>(object_alloc(sysqelem_class));
    if (!x) return nullptr;
    x->argument = argument;
    x->callback = callback;
    x->extra1 = extra1;
    x->extra2 = extra2;
    return x;
}

void *sysqelem_set(t_sysqelem *x)
{
    bool was_empty = false;
    {
        CriticalScope guard(list_lock);
        if (x->set) return nullptr;
        was_empty = linklist_getsize(list) == 0;
        x->set = 1;
        linklist_append(list, x);
    }
    if (was_empty) sched_wake(SCHED_WAKE_SYSQELEM);
    return nullptr;
}

// Answers whether the element was waiting.
void *sysqelem_unset(t_sysqelem *x)
{
    CriticalScope guard(list_lock);
    if (!x->set) return nullptr;
    linklist_chuckobject(list, x);
    x->set = 0;
    return reinterpret_cast<void *>(1);
}

void sysqelem_free(t_sysqelem *x)
{
    sysqelem_unset(x);
}

}  // namespace

void sysqelem_initclass(void) noexcept
{
    if (sysqelem_class) return;
    t_class *c = class_new("sysqelem", as_method(sysqelem_new), as_method(sysqelem_free),
                           sizeof(t_sysqelem), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, as_method(sysqelem_set), "set", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(sysqelem_unset), "unset", ZOL_ARG_CANT, 0);
    list = linklist_new();
    if (!list) return;
    linklist_flags(list, ZOL_OBJ_FLAG_REF);
    critical_new(&list_lock);
    class_register(gensym("nobox"), c);
    sysqelem_class = c;
}

int32_t sysqelem_setthrottle(int32_t new_value, int32_t *old_value) noexcept
{
    int32_t previous = sysqelem_throttle.load(std::memory_order_relaxed);
    if (new_value > 0) sysqelem_throttle.store(new_value, std::memory_order_relaxed);
    if (old_value) *old_value = previous;
    return new_value > 0 ? new_value : previous;
}

void sysqelem_setinterval(double milliseconds) noexcept
{
    refresh_interval.store(milliseconds, std::memory_order_relaxed);
}

double sysqelem_getinterval(void) noexcept
{
    return refresh_interval.load(std::memory_order_relaxed);
}

void sysqelem_settimesource(double (*source)(void)) noexcept
{
    time_source.store(source, std::memory_order_release);
}

int32_t sysqelem_count(void) noexcept
{
    if (!list) return 0;
    CriticalScope guard(list_lock);
    return static_cast<int32_t>(linklist_getsize(list));
}

void sysqelem_service(void) noexcept
{
    if (!list) return;
    double now = now_ms();
    double elapsed = last_pass_ms > now ? 0.0 : now - last_pass_ms;
    if (elapsed > refresh_interval.load(std::memory_order_relaxed)) {
        int32_t limit = sysqelem_throttle.load(std::memory_order_relaxed);
        for (int32_t i = 0; i < limit; ++i) {
            t_sysqelem *x;
            {
                CriticalScope guard(list_lock);
                x = static_cast<t_sysqelem *>(linklist_getindex(list, 0));
            }
            if (!x) {
                last_pass_ms = now;
                return;
            }
            if (!sysqelem_unset(x)) continue;  // unset meanwhile by another thread
            t_eventcontext *context = eventcontext_begin(
                ZOL_EVENT_SYSQUEUE, ZOL_EVENT_VARIANT_NONE,
                reinterpret_cast<t_ptr_int>(x->argument), nullptr);
            if (x->callback) {
                auto generic = reinterpret_cast<void (*)(void)>(x->callback);
                reinterpret_cast<Callback>(generic)(x->argument, x);
            }
            if (context) eventcontext_end();
        }
        last_pass_ms = now;
    }
    if (sysqelem_count() > 0) sched_wake(SCHED_WAKE_SYSQELEM);
}
