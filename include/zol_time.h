// SPDX-License-Identifier: GPL-3.0-or-later
/* Time values and time-valued attributes. A time value, kept by its owner for one attribute,
   is a duration or position in one of eight units ("ms", "hz", "hh:mm:ss", "samples" are fixed;
   "ticks", "bars.beats.units", "bbu", "notevalues" follow the tempo) stored as ticks,
   milliseconds and samples; it can schedule the owner's task after that time on a kernel clock
   (fixed units) or on a tempo clock of the owner's keeper (tempo-relative units). */
#pragma once

#include "zol_atom.h"
#include "zol_itm.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct time_value t_timeobject;

/* Time flags, shared by class_time_addattr, time_new and the parse and format calls. */
#define ZOL_TIME_LOCATION 0x1       /* bars.beats.units are positions from the keeper's anchor */
#define ZOL_TIME_TICKSONLY 0x2
#define ZOL_TIME_FIXEDONLY 0x4
#define ZOL_TIME_LOOKAHEAD 0x8      /* class_time_addattr: adds "lookahead" */
#define ZOL_TIME_USECLOCK 0x10      /* the value can schedule */
#define ZOL_TIME_TICKSTEP 0x20      /* clocks go through the rate-limit step; adds "defer" */
#define ZOL_TIME_FIXED 0x40         /* kept by the value: the unit is fixed */
#define ZOL_TIME_PERMANENT 0x80     /* a permanent tempo clock; a new value reschedules */
#define ZOL_TIME_TRANSPORT 0x100    /* class_time_addattr: adds "transport" */
#define ZOL_TIME_EVENTLIST 0x200    /* class_time_addattr: adds "eventlist" */
#define ZOL_TIME_CHECKSCHEDULE 0x400  /* ask the owner "canschedule" first */
#define ZOL_TIME_NOUNITS 0x1000     /* formatting leaves the unit out */
#define ZOL_TIME_BBUSOURCE 0x2000   /* kept by the value: it came from bars.beats.units */
#define ZOL_TIME_POSITIVE 0x4000    /* negative results become 0; "positiveminimum" applies */

/* Main thread, while the class is built: the time attribute and its companions. */
ZOL_API t_zol_err class_time_addattr(t_class *c, const char *attrname, const char *label,
                                     int32_t flags) ZOL_NOEXCEPT;
/* In the owner's constructor; freed with object_free in its destructor. task(owner) is called
   by the kernel clock, task(owner, 0, value) by the tempo clock. */
ZOL_API t_timeobject *time_new(t_object *owner, t_symbol *attrname, method task,
                               int32_t flags) ZOL_NOEXCEPT;
ZOL_API t_timeobject *time_new_custom(t_object *owner, t_symbol *attrname, method task,
                                      int32_t flags, t_object *taskowner) ZOL_NOEXCEPT;
ZOL_API t_timeobject *time_getnamed(t_object *owner, t_symbol *attrname) ZOL_NOEXCEPT;
ZOL_API t_itm *time_getitm(t_timeobject *x) ZOL_NOEXCEPT;
/* A selector other than "list" (or null) goes in front of the atoms. */
ZOL_API void time_setvalue(t_timeobject *x, t_symbol *s, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API double time_getticks(t_timeobject *x) ZOL_NOEXCEPT;
ZOL_API double time_getms(t_timeobject *x) ZOL_NOEXCEPT;
ZOL_API void time_getphase(t_timeobject *x, double *phase, double *slope,
                           double *ticks) ZOL_NOEXCEPT;
ZOL_API int32_t time_isfixedunit(t_timeobject *x) ZOL_NOEXCEPT;
ZOL_API void time_enable_attributes(t_timeobject *x) ZOL_NOEXCEPT;
ZOL_API void time_listen(t_timeobject *x, t_symbol *attrname) ZOL_NOEXCEPT;
/* A null quantize value means none. */
ZOL_API void time_schedule(t_timeobject *x, t_timeobject *quantize) ZOL_NOEXCEPT;
ZOL_API void time_now(t_timeobject *x, t_timeobject *quantize) ZOL_NOEXCEPT;
ZOL_API void time_schedule_limit(t_timeobject *x, t_timeobject *quantize) ZOL_NOEXCEPT;
ZOL_API void time_stop(t_timeobject *x) ZOL_NOEXCEPT;
ZOL_API void time_setclock(t_timeobject *x, t_symbol *setclock) ZOL_NOEXCEPT;
/* Ticks: the value's ticks moved onto the quantize grid from the current position. */
ZOL_API double time_calcquantize(t_timeobject *x, t_itm *keeper,
                                 t_timeobject *quantize) ZOL_NOEXCEPT;

/* Text and atoms. bbu receives bars, beats, units; *bbuflag is set when they were given or
   computed. 0, or -1 (outputs unusable) for an empty list, an unreadable symbol or a list that
   is not numbers. */
ZOL_API int32_t itm_parse(t_itm *keeper, int32_t ac, t_atom *av, int32_t flags, double *ticks,
                          double *ms, t_symbol **unit, int32_t *bbu,
                          char *bbuflag) ZOL_NOEXCEPT;
/* Atoms by the usual convention: the caller's array when *ac and *av are set, else a block the
   caller frees with sysmem_freeptr. */
ZOL_API void itm_format(t_itm *keeper, double ms, double ticks, int32_t flags, t_symbol *unit,
                        int32_t *ac, t_atom **av) ZOL_NOEXCEPT;
ZOL_API int32_t itm_isunitfixed(t_symbol *unit) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
