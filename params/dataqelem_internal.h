// SPDX-License-Identifier: GPL-3.0-or-later
/* A queue element and a clock that hand their callback the owner and the address of a 16-bit
   datum stored when the element was set or the clock scheduled; only the last datum before a
   firing reaches the callback. Classes "dataqelem" and "dataclock" of "nobox"; free the
   records with object_free. */
#pragma once

#include "platform/internal_api.h"
#include "zol_clock.h"
#include "zol_object.h"
#include "zol_sched.h"

ZOL_EXTERN_C_BEGIN

typedef void (*t_data_callback)(t_object *owner, int16_t *datum);

typedef struct dataqelem {
    t_object ob;
    t_object *owner;
    t_data_callback callback; /* nothing happens while null */
    int16_t datum;
    t_qelem *qelem;
} t_dataqelem;

typedef struct dataclock {
    t_object ob;
    t_object *owner;
    t_data_callback callback;
    int16_t datum;
    t_clock *clock;
} t_dataclock;

/* Registers both classes (once). */
ZOL_INTERNAL void dataqelem_initclass(void) ZOL_NOEXCEPT;

ZOL_INTERNAL t_dataqelem *dataqelem_new(t_object *owner, t_data_callback callback) ZOL_NOEXCEPT;
/* Any thread: stores *datum and sets the element; the callback runs once on the main thread. */
ZOL_INTERNAL void dataqelem_set(t_dataqelem *x, const int16_t *datum) ZOL_NOEXCEPT;
ZOL_INTERNAL void dataqelem_fire(t_dataqelem *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void dataqelem_free(t_dataqelem *x) ZOL_NOEXCEPT;

/* On the scheduler scheduler_fromobject gives for the record. */
ZOL_INTERNAL t_dataclock *dataclock_new(t_object *owner, t_data_callback callback) ZOL_NOEXCEPT;
/* On the given scheduler, or the record's own when null. */
ZOL_INTERNAL t_dataclock *dataclock_new_withscheduler(t_object *owner, t_data_callback callback,
                                                      t_scheduler *scheduler) ZOL_NOEXCEPT;
/* Stores *datum and schedules the clock after milliseconds (ordering offset 0). */
ZOL_INTERNAL void dataclock_delay(t_dataclock *x, double milliseconds,
                                  const int16_t *datum) ZOL_NOEXCEPT;
ZOL_INTERNAL void dataclock_unset(t_dataclock *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void dataclock_fire(t_dataclock *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void dataclock_free(t_dataclock *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
