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

ZOL_EXTERN_C_BEGIN

/* 1 when the keeper's ticks come from the internal source. */
ZOL_INTERNAL int32_t itm_isinternal(t_itm *x) ZOL_NOEXCEPT;
/* Re-anchors the bar count at to, coming from from (internal source, to >= 0 only). */
ZOL_INTERNAL void itm_reanchor(t_itm *x, double from, double to) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
