// SPDX-License-Identifier: GPL-3.0-or-later
/* The datum is written without a lock: a firing that overlaps a new set sees either the old or
   the new 16-bit value, which is all the parameter record needs of it. */
#include "params/dataqelem_internal.h"

#include "kernel/object/classes/method_cast.h"

namespace {

// Builds two kinds of record, one around a queue element and one around a clock, that call an
// owner's function with a stored 16-bit value. The class pointers below are set by
// dataqelem_initclass, which the making functions run first, since nothing can be allocated
// without them. Setting or delaying a record writes the value and arms its element or clock; the
// firing then passes the value's address on with the owner.
t_class *qelem_class = nullptr;
t_class *clock_class = nullptr;

void *qelem_construct(t_object *owner, t_data_callback callback) noexcept
{
    auto *x = qelem_class ? static_cast<t_dataqelem *>(object_alloc(qelem_class)) : nullptr;
    if (!x) return nullptr;
    x->owner = owner;
    x->callback = callback;
    x->datum = 0;
    x->qelem = qelem_new(x, as_method(dataqelem_fire));
    return x;
}

t_dataclock *clock_make(t_object *owner, t_data_callback callback, t_scheduler *scheduler)
{
    auto *x = clock_class ? static_cast<t_dataclock *>(object_alloc(clock_class)) : nullptr;
    if (!x) return nullptr;
    x->owner = owner;
    x->callback = callback;
    x->datum = 0;
    // The default scheduler is looked up from the record itself, so this has to follow the
    // allocation.
    if (!scheduler) scheduler = scheduler_fromobject(&x->ob);
    x->clock = clock_new_withscheduler(x, as_method(dataclock_fire), scheduler);
    return x;
}

void *clock_construct(t_object *owner, t_data_callback callback) noexcept
{
    return clock_make(owner, callback, nullptr);
}

}  // namespace

void dataqelem_initclass(void) noexcept
{
    if (!qelem_class) {
        t_class *c = class_new("dataqelem", as_method(qelem_construct), as_method(dataqelem_free),
                               sizeof(t_dataqelem), nullptr, ZOL_ARG_CANT, 0);
        // The pointer is kept only when registration succeeds; otherwise it stays null,
        // construction gives null and the next call tries again.
        if (c && class_register(gensym("nobox"), c) == ZOL_ERR_NONE) qelem_class = c;
    }
    if (!clock_class) {
        t_class *c = class_new("dataclock", as_method(clock_construct), as_method(dataclock_free),
                               sizeof(t_dataclock), nullptr, ZOL_ARG_CANT, 0);
        if (c && class_register(gensym("nobox"), c) == ZOL_ERR_NONE) clock_class = c;
    }
}

t_dataqelem *dataqelem_new(t_object *owner, t_data_callback callback) noexcept
{
    dataqelem_initclass();
    return static_cast<t_dataqelem *>(qelem_construct(owner, callback));
}

void dataqelem_set(t_dataqelem *x, const int16_t *datum) noexcept
{
    if (!x) return;
    // The value goes in before the element is set, so the firing asked for here finds it. A null
    // datum keeps the last one: after 5, a null fires with 5 again.
    if (datum) x->datum = *datum;
    if (x->qelem) qelem_set(x->qelem);
}

void dataqelem_fire(t_dataqelem *x) noexcept
{
    if (x && x->callback) x->callback(x->owner, &x->datum);
}

void dataqelem_free(t_dataqelem *x) noexcept
{
    if (!x || !x->qelem) return;
    qelem_free(x->qelem);
    x->qelem = nullptr;
}

t_dataclock *dataclock_new(t_object *owner, t_data_callback callback) noexcept
{
    dataqelem_initclass();
    return clock_make(owner, callback, nullptr);
}

t_dataclock *dataclock_new_withscheduler(t_object *owner, t_data_callback callback,
                                         t_scheduler *scheduler) noexcept
{
    dataqelem_initclass();
    return clock_make(owner, callback, scheduler);
}

void dataclock_delay(t_dataclock *x, double milliseconds, const int16_t *datum) noexcept
{
    if (!x) return;
    // A later call replaces a value still waiting: 3 and then 7 before the firing hands over 7.
    if (datum) x->datum = *datum;
    if (x->clock) clock_fdelay2(x->clock, milliseconds, 0.0);
}

void dataclock_unset(t_dataclock *x) noexcept
{
    if (x && x->clock) clock_unset(x->clock);
}

void dataclock_fire(t_dataclock *x) noexcept
{
    if (x && x->callback) x->callback(x->owner, &x->datum);
}

void dataclock_free(t_dataclock *x) noexcept
{
    // A null clock means it was released already, so a second call ends here.
    if (!x || !x->clock) return;
    object_free(x->clock);
    x->clock = nullptr;
}
