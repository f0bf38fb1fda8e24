// SPDX-License-Identifier: GPL-3.0-or-later
/* The keeper record, shared by the keeper and the musical-time conversions. */
#pragma once

#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_itm.h"
#include "zol_linklist.h"

struct itm {
    t_object ob;
    t_symbol *m_name;
    t_linklist *m_regular;        /* one-shot tempo clocks, by tick time */
    t_linklist *m_permanent;      /* tempo clocks tied to a position */
    t_linklist *m_peers;          /* keepers of this name, one per scheduler; shared */
    t_scheduler *m_scheduler;
    double m_synctime;            /* ms, scheduler time at the last sync */
    double m_syncticks;           /* ticks at the last sync */
    double m_contextticks;        /* ticks of the tempo task being run, else 0 */
    t_clock *m_clock;
    t_clock *m_permclock;
    uint32_t m_running;
    int32_t m_maxtasks;
    void *m_lastperm;
    double tempo;                 /* bpm, the internal source's tempo */
    double m_ticksperms;
    double m_mspertick;
    int32_t m_numerator;
    int32_t m_denominator;        /* never 0 */
    t_hashtab *m_eventlists;
    t_linklist *m_currentlist;
    char m_listseek;
    char m_seeked;
    void *m_hostsync;
    int32_t m_refcount;           /* atomic access */
    double m_permsched;           /* ticks; -1 when none */
    t_itm_clocksource *m_source;
    t_symbol *clocksource;
    double m_anchorticks;
    int32_t m_anchorbar;
    int32_t m_anchorbeat;
    char resetbarcount;
    double m_lasttempo;
    char m_timesigpending;
    double m_anchorunits;         /* ticks */
    double m_lastmark;            /* ticks */
};

struct itmclock {
    t_object ob;
    double ticks;              /* tick time it fires at */
    method task;               /* task(owner, 0, argument) */
    t_atom_long value;         /* given to itmclock_new; not read */
    t_object *owner;
    int32_t permanent;
    int32_t grid;              /* ticks; where a seek puts it; 0: none */
    t_symbol *listname;        /* event list it is in; null: the permanent list */
    t_itm *keeper;             /* set on; null while unset */
    t_object *argument;
    int32_t setwhilerunning;
};

ZOL_EXTERN_C_BEGIN

/* The scheduler time (ms) of now, as every keeper reads it. */
ZOL_INTERNAL double itm_now(void) ZOL_NOEXCEPT;
/* The tick time of the running tempo task of x on this thread, else 0. */
ZOL_INTERNAL double itm_getcontextticks(t_itm *x) ZOL_NOEXCEPT;
ZOL_INTERNAL double itm_tickstoschedtime(t_itm *x, double ticks) ZOL_NOEXCEPT;
ZOL_INTERNAL void itm_updatefactors(t_itm *x) ZOL_NOEXCEPT;
/* Pokes the regular clock for the first regular entry and the permanent clock for the first
   permanent entry at or after the position. */
ZOL_INTERNAL void itm_reschedule(t_itm *x) ZOL_NOEXCEPT;
/* Time values recompute their ticks, then the permanent clock is poked. */
ZOL_INTERNAL void itm_rearm(t_itm *x) ZOL_NOEXCEPT;
/* The list a permanent clock goes in: the permanent list for null, else the named event list,
   made when make is set. */
ZOL_INTERNAL t_linklist *itm_eventlist(t_itm *x, t_symbol *name, int32_t make) ZOL_NOEXCEPT;
/* Clock callbacks, and making the two kernel clocks. */
ZOL_INTERNAL void itm_regularpass(t_itm *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void itm_permanentpass(t_itm *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void itmclock_initclass(void) ZOL_NOEXCEPT;
/* Set by the time values when their class is made: recompute from bars.beats.units. */
typedef void (*t_itm_rearmfn)(t_object *value);
ZOL_INTERNAL void itm_setrearmfunction(t_itm_rearmfn f) ZOL_NOEXCEPT;
/* The tempo setter, as the "tempo" attribute runs it: -1 for a refused value. */
ZOL_INTERNAL t_zol_err itm_settempo(t_itm *x, double bpm) ZOL_NOEXCEPT;
/* A time signature change at a position and bar (-1 and -1: none). */
ZOL_INTERNAL void itm_timesignaturechange(t_itm *x, int32_t numerator, int32_t denominator,
                                          double ticks, int32_t bar) ZOL_NOEXCEPT;

/* 1 when the keeper's ticks come from the internal source. */
ZOL_INTERNAL int32_t itm_isinternal(t_itm *x) ZOL_NOEXCEPT;
/* Re-anchors the bar count at to, coming from from (internal source, to >= 0 only). */
ZOL_INTERNAL void itm_reanchor(t_itm *x, double from, double to) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
