// SPDX-License-Identifier: GPL-3.0-or-later
/* Tempo and transport time keepers and musical time. A keeper holds a tempo, a time signature,
   a transport state and a tick position (480 ticks per quarter note by default), all read
   through its clock source: the "internal" source runs the keeper's own tempo against the
   scheduler's logical time, a named source is filled in and driven by an outside module. The
   conversions turn ticks into milliseconds, samples and bars.beats.units; bar counting in
   location mode continues across time signature changes from the keeper's bar anchor. */
#pragma once

#include "zol_clock.h"
#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct itm t_itm;
typedef struct itm_clocksource t_itm_clocksource;

/* A clock source's operations are called with the source first and the keeper second. Outside
   modules overwrite them in place, so the field order is fixed. */
struct itm_clocksource {
    t_object ob;
    void (*getticks)(t_itm_clocksource *source, t_itm *keeper, double *ticks);
    int32_t (*getstate)(t_itm_clocksource *source, t_itm *keeper);
    t_symbol *name;
    int32_t reserved;  /* 0 */
    void (*gettempo)(t_itm_clocksource *source, t_itm *keeper, double *bpm);
    void (*gettimesignature)(t_itm_clocksource *source, t_itm *keeper, int32_t *numerator,
                             int32_t *denominator);
    void (*getsr)(t_itm_clocksource *source, t_itm *keeper, double *sr);
};

typedef struct itmclock t_itmclock;

/* Data of the "timesigchanged" notification a source sends its keepers. */
typedef struct itm_timesignature {
    int32_t numerator;
    int32_t denominator;
    double ticks;     /* position of the change, or -1 */
    int32_t bar;      /* bar number there, or -1 */
} t_itm_timesignature;

/* Data of the "notifymult" notification: the parts named in flags are applied in the order
   state, tempo, seek, time signature. */
#define ZOL_ITM_NOTIFY_TEMPO 1
#define ZOL_ITM_NOTIFY_STATE 2
#define ZOL_ITM_NOTIFY_SEEK 4
#define ZOL_ITM_NOTIFY_TIMESIG 8
typedef struct itm_notifymult {
    int32_t flags;
    double tempo;
    double seekfrom;
    double seekto;
    int32_t state;
    t_itm_timesignature *timesignature;
} t_itm_notifymult;

/* Start-up, main thread, once: classes, tables, the "internal" source and the global keeper. */
ZOL_API void itm_initclass(void) ZOL_NOEXCEPT;
ZOL_API t_itm *itm_getglobal(void) ZOL_NOEXCEPT;
/* The keeper of the name on the scheduler (null: the main one); made when missing and create
   is set. The empty name and "<default>" mean the source name, else "internal". */
ZOL_API t_itm *itm_getnamed(t_symbol *name, t_scheduler *s, t_symbol *sourcename,
                            int32_t create) ZOL_NOEXCEPT;
ZOL_API t_itm *itm_new(t_symbol *name, t_scheduler *s, t_symbol *sourcename) ZOL_NOEXCEPT;
/* The step from 1 reference to 0 frees the keeper. */
ZOL_API void itm_reference(t_itm *x) ZOL_NOEXCEPT;
ZOL_API void itm_dereference(t_itm *x) ZOL_NOEXCEPT;
ZOL_API t_symbol *itm_getname(t_itm *x) ZOL_NOEXCEPT;
ZOL_API double itm_getticks(t_itm *x) ZOL_NOEXCEPT;
/* The calling thread's scheduler time, ms. */
ZOL_API double itm_gettime(t_itm *x) ZOL_NOEXCEPT;
ZOL_API int32_t itm_getstate(t_itm *x) ZOL_NOEXCEPT;
/* bpm; a source's value <= 0 reads as 120. */
ZOL_API double itm_gettempo(t_itm *x) ZOL_NOEXCEPT;
/* Samples per second; a source's value <= 0 reads as 44100. */
ZOL_API double itm_getsr(t_itm *x) ZOL_NOEXCEPT;
ZOL_API void itm_gettimesignature(t_itm *x, int32_t *numerator,
                                  int32_t *denominator) ZOL_NOEXCEPT;
/* A denominator of 0 is stored as 1. */
ZOL_API void itm_settimesignature(t_itm *x, int32_t numerator, int32_t denominator) ZOL_NOEXCEPT;
/* Moves the position; returns the source's state. */
ZOL_API int32_t itm_seek(t_itm *x, double from_ticks, double to_ticks) ZOL_NOEXCEPT;
ZOL_API void itm_sync(t_itm *x) ZOL_NOEXCEPT;
/* Internal source only: stop or start the transport. */
ZOL_API void itm_pause(t_itm *x) ZOL_NOEXCEPT;
ZOL_API void itm_resume(t_itm *x) ZOL_NOEXCEPT;
/* Sets the regular clock to fire at the tick time. */
ZOL_API void itm_poke(t_itm *x, double ticks) ZOL_NOEXCEPT;
/* Posts the regular list, the permanent list and the current event list. */
ZOL_API void itm_dump(t_itm *x) ZOL_NOEXCEPT;
/* The keeper an object uses under a name: on the object's scheduler only inside a plug-in
   context, else on the main one. */
ZOL_API t_itm *itm_getfromarg(t_object *o, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_itm_clocksource *itm_clocksource_getnamed(t_symbol *name,
                                                    int32_t create) ZOL_NOEXCEPT;
/* The caller frees *names with sysmem_freeptr. */
ZOL_API void itm_getclocksources(t_atom_long *count, t_symbol ***names) ZOL_NOEXCEPT;
ZOL_API void itm_geteventlistnames(t_itm *x, t_atom_long *count,
                                   t_symbol ***names) ZOL_NOEXCEPT;
/* A null name selects the permanent list; null when the name has no list. */
ZOL_API t_linklist *itm_switcheventlist(t_itm *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API void itm_eventlistseek(t_itm *x) ZOL_NOEXCEPT;
ZOL_API void itm_deleteeventlist(t_itm *x, t_symbol *name) ZOL_NOEXCEPT;

/* Tempo clocks: task(owner, 0, argument) runs on the keeper's scheduler at a tick time. A
   permanent clock stays in its list (the permanent list or a named event list) and runs each
   time the transport passes its tick. Free with object_free, which unsets it. */
ZOL_API t_itmclock *itmclock_new(t_object *owner, t_object *argument, method task,
                                 t_atom_long value, int32_t permanent) ZOL_NOEXCEPT;
ZOL_API void itmclock_set(t_itmclock *c, t_itm *x, t_symbol *listname,
                          double ticks) ZOL_NOEXCEPT;
/* At the current position + delay; grid: where a seek puts it (0: moved with the seek). */
ZOL_API void itmclock_delay(t_itmclock *c, t_itm *x, t_symbol *listname, double delay,
                            int32_t grid) ZOL_NOEXCEPT;
ZOL_API void itmclock_unset(t_itmclock *c) ZOL_NOEXCEPT;

/* Musical time. The tick and millisecond conversions count 480 ticks per quarter note
   whatever the resolution. location 1: positions counted from bar 1 beat 1 (with the keeper's
   bar anchor for the keeper calls); 0: lengths counted from 0. */
ZOL_API double itm_getresolution(void) ZOL_NOEXCEPT;
ZOL_API double itm_setresolution(double ticks_per_quarter) ZOL_NOEXCEPT;
ZOL_API double itm_tickstoms(t_itm *x, double ticks) ZOL_NOEXCEPT;
ZOL_API double itm_mstoticks(t_itm *x, double ms) ZOL_NOEXCEPT;
ZOL_API double itm_sampstoms(t_itm *x, double samples) ZOL_NOEXCEPT;
ZOL_API double itm_mstosamps(t_itm *x, double ms) ZOL_NOEXCEPT;
/* Ticks from the current position to the next multiple of unit; 0 on one. */
ZOL_API double itm_nextunit(t_itm *x, double unit) ZOL_NOEXCEPT;
ZOL_API double itm_nextbeat(t_itm *x) ZOL_NOEXCEPT;
ZOL_API void itm_tickstobarbeatunits(t_itm *x, double ticks, int32_t *bars, int32_t *beats,
                                     double *units, int32_t location) ZOL_NOEXCEPT;
ZOL_API void itm_barbeatunitstoticks(t_itm *x, int32_t bars, int32_t beats, double units,
                                     double *ticks, int32_t location) ZOL_NOEXCEPT;
ZOL_API void itm_tickstobarbeatunits_timesig(int32_t numerator, int32_t denominator,
                                             double ticks, int32_t *bars, int32_t *beats,
                                             double *units, int32_t location) ZOL_NOEXCEPT;
ZOL_API void itm_barbeatunitstoticks_timesig(int32_t numerator, int32_t denominator,
                                             int32_t bars, int32_t beats, double units,
                                             double *ticks, int32_t location) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
