// SPDX-License-Identifier: GPL-3.0-or-later
/* The patch cord record, shared by the cord's own files only (life and connection, attributes,
   file entry, geometry, routing). Everyone else reads a cord through jpatchline_internal.h or
   its attributes. Zeroed kernel memory: pointers, numbers, symbols and one sysmem block for
   the midpoints. Main thread. */
#pragma once

#include "patcher/document/cords/jpatchline_hooks.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_jgraphics.h"

/* The midpoint block: count and capacity in points, then x, y pairs (patching coordinates). */
typedef struct jpatchline_points {
    int32_t count;
    int32_t capacity;
    double xy[1];                /* 2 * capacity doubles */
} t_jpatchline_points;

struct jpatchline_obstacles;     /* built for one "route" only */
typedef struct jpatcher t_jpatcher; /* jpatcher_record.h */

/* What few cords need: a colour of their own, a running animation, a watchpoint, a paint
   routine, a snapping threshold of their own, the obstacles of a "route" under way. Kept apart and made on first need
   (jpatchline_extras), as a patcher holds cords by the ten thousand; zeroed sysmem block, owned
   by the cord. */
typedef struct jpatchline_extras {
    double color[4];             /* red, green, blue, alpha; valid while the cord's owncolor */
    double animationms;          /* length of the running connection animation; 0: none */
    double animationdelay;       /* its delay fraction */
    t_object *wiretap;           /* owned, or null */
    int32_t watchflags;          /* kept so that a reconnection restores the watchpoint */
    int32_t watchid;
    t_symbol *paintmethod;       /* type of the chosen paint routine, or null */
    struct jpatchline_obstacles *obstacles; /* during "route" only */
    struct jpatchline_animation *animation; /* the running connection or retraction, or null */
    t_symbol *defpaintmethod;    /* the routine for a cord of no type, or null */
    double straightthresh;       /* valid while ownthresh */
    char ownthresh;              /* straightthresh was set other than the default */
} t_jpatchline_extras;

/* A running connection or retraction animation of one cord; sysmem block owned by the cord
   while registered with the patcher's animator. */
typedef struct jpatchline_animation {
    double progress;             /* 0 to 1 */
    double delay;                /* fraction of the run spent moving the animated end */
    double from[2];              /* where the animated end comes from (patching coordinates) */
    char startanimated;
    char endanimated;
    char freewhendone;
} t_jpatchline_animation;

/* A cord's drawn path with what it was built from, made when the path is first built and
   freed with it (jpatchline_discardpath): a patcher that is only run draws none of its cords,
   so they carry one pointer instead. Sysmem block owned by the cord. */
typedef struct jpatchline_drawn {
    t_jpath *path;               /* patching coordinates; owned */
    t_jpath *outline;            /* stroke outline of path, or null; owned */
    double curvature;            /* the curvature setting the path was built with */
    double bounds[4];            /* x, y, width, height of path, grown */
    char curved;                 /* the curved mode the path was built in */
    char animated;               /* the path was built in a frame of an animation */
    t_jgraphics_keptpicture *picture; /* pixels of the last default paint, or null; owned */
} t_jpatchline_drawn;

typedef struct jpatchline {
    t_object ob;
    t_object *patcher;           /* the owning patcher; not owned */
    uint64_t ownerepoch;         /* liveobject_epoch() when the patcher was last found live */
    t_object *box1;              /* source box, or null; not owned */
    t_atom_long outletnum;       /* -1 without a source */
    t_object *box2;              /* destination box, or null; not owned */
    t_atom_long inletnum;        /* -1 without a destination */
    t_outlet *outlet;            /* the kernel outlet; set by a connection */
    void *inlet;                 /* the kernel inlet (or the held object); set by a connection */
    t_atom_long serial;          /* the outlet's message serial at connection time */
    int32_t include;             /* include mark of reference marking */
    uint32_t paintedition;       /* the routines' edition when the paint routine was chosen */
    t_jpatchline_points *points; /* sysmem block; owned */
    t_jpatchline_extras *extras; /* null until needed; owned */
    char disabled;
    char connected;
    char straightstart;
    char straightend;
    char hidden;
    char pulsate;
    char probephase;             /* 0 to 31 */
    char owncolor;               /* extras->color differs from the patcher's cord colour */
    char probing;
    char editactive;
    char listed;                 /* in the patcher's cord list: the views know it */
    char keyed;                  /* in the patcher's cord index under its current ends */
    int32_t lastorder;           /* last reported position among the outlet's connections */
    t_jpatchline_place place;    /* the patcher's index of it */
    t_jpatchline_drawn *drawn;   /* the cached drawn path, or null; owned */
} t_jpatchline;

/* jpatchline.cpp */
ZOL_INTERNAL t_jpatchline *jpatchline_record(void *x) noexcept;
/* The cord's extras, made (zeroed) when it has none yet; null when memory ran out. */
t_jpatchline_extras *jpatchline_extras(t_jpatchline *x) noexcept;
/* Discards the cached path and tells the views "linechanged". */
void jpatchline_changed(t_jpatchline *x) noexcept;
void jpatchline_notify(t_jpatchline *x, const char *kind) noexcept;
/* The patcher's cord colour (its "patchlinecolor"), into color. */
void jpatchline_patchercolor(t_jpatchline *x, double *color) noexcept;
/* Sets or clears the kernel connection for the disabled flag. */
t_zol_err jpatchline_setdisabled(t_jpatchline *x, int32_t on) noexcept;
/* 0, or -1 with fewer than 3 values (stores 3 or 4 floats; alpha 1 when absent). */
t_zol_err jpatchline_setcolor(t_jpatchline *x, int32_t ac, t_atom *av) noexcept;
void jpatchline_sethidden(t_jpatchline *x, int32_t on) noexcept;

/* jpatchline_attrs.cpp */
void jpatchline_addattributes(t_class *c) noexcept;

/* jpatchline_file.cpp: the ends named by the saved entry (false when one names no box), and
   the rest applied after the connection ("hidden", "color", "midpoints", "disabled"). */
bool jpatchline_readends(t_jpatcher *patcher, t_dictionary *d, t_object **box1,
                         t_atom_long *outletnum, t_object **box2, t_atom_long *inletnum) noexcept;
void jpatchline_readsettings(t_jpatchline *x, t_dictionary *d) noexcept;
/* The saved watchpoint ("watchpoint_id" and "watchpoint_flags", both present) attached. */
void jpatchline_readwatchpoint(t_jpatchline *x, t_dictionary *d) noexcept;
t_object *jpatchline_resolvebox(t_jpatcher *patcher, t_atom *a) noexcept;
void jpatchline_addfilemethods(t_class *c) noexcept;

/* jpatchline_geometry.cpp */
t_zol_err jpatchline_startpoint(t_jpatchline *x, double *px, double *py) noexcept;
t_zol_err jpatchline_endpoint(t_jpatchline *x, double *px, double *py) noexcept;
/* Capacity for at least n points (never below 10); false when the block cannot grow. A cord
   has no block until its first midpoint. */
bool jpatchline_reserve(t_jpatchline *x, int32_t n) noexcept;
/* Replaces the midpoints by n points (2n doubles), shifted by the patcher's paste offset,
   each snapped as setmidpoint does; detects straight ends; tells the views. */
void jpatchline_setpoints(t_jpatchline *x, int32_t n, const double *xy) noexcept;
void jpatchline_detectstraight(t_jpatchline *x) noexcept;
void jpatchline_applystraight(t_jpatchline *x) noexcept;
void jpatchline_addgeometrymethods(t_class *c) noexcept;

/* The snapping threshold in pixels ("straightthresh"); 0 or less: no snapping. */
double jpatchline_straightthresh(const t_jpatchline *x) noexcept;

/* jpatchline_path.cpp: the cached path, built on demand (null when no start point can be
   computed) and discarded by every change; the outline likewise. */
ZOL_INTERNAL t_jpath *jpatchline_path(t_jpatchline *x) noexcept;
t_jpath *jpatchline_outline(t_jpatchline *x) noexcept;
ZOL_INTERNAL void jpatchline_discardpath(t_jpatchline *x) noexcept;
void jpatchline_addpathmethods(t_class *c) noexcept;

/* jpatchline_paint.cpp */
void jpatchline_addpaintmethods(t_class *c) noexcept;
/* Chooses the paint routine of the cord's type (else of its defpaintmethod), kept only when
   there is one: most cords carry numbers and messages, which have none, and need no extras. */
void jpatchline_choosepaint(t_jpatchline *x) noexcept;
/* The type of the cord's paint routine, or null; chosen again when routines were added since. */
t_symbol *jpatchline_painttype(t_jpatchline *x) noexcept;

/* jpatchline_source.cpp: candidate i of the objects producing what the cord carries (looking
   through sub-patchers); false when there is no candidate i. The source type is candidate 0's
   type; null without an outlet or type. */
typedef struct jpatchline_source {
    t_object *owner;             /* the object or box owning the outlet */
    t_symbol *type;              /* its type, or null */
    int32_t index;               /* the outlet's index among the owner's outlets */
    t_outlet *outlet;
} t_jpatchline_source;
bool jpatchline_candidate(t_jpatchline *x, int32_t i, t_jpatchline_source *out) noexcept;
t_symbol *jpatchline_sourcetype(t_jpatchline *x) noexcept;

/* jpatchline_probe.cpp */
void jpatchline_addprobemethods(t_class *c) noexcept;
/* The number of channels of the source outlet (1 without a source box). */
t_atom_long jpatchline_channels(t_jpatchline *x) noexcept;
/* Remembers the outlet's message serial: the event probe reports only later messages. */
void jpatchline_rememberserial(t_jpatchline *x) noexcept;

/* jpatchline_watch.cpp: addwiretap stores id and flags, then sets the mode of the watchpoint
   it has (views: "linechanged") or makes one for a connected cord (views: "addwiretap"); when
   none can be made the cord is left as it was. removewiretap also clears id and flags.
   dropwiretap frees the watchpoint but keeps id and flags, for the next connection; rewatch
   sets the watchpoint's monitor again on a connection made anew. */
void jpatchline_addwiretap(t_jpatchline *x, t_atom_long id, t_atom_long flags) noexcept;
void jpatchline_removewiretap(t_jpatchline *x) noexcept;
void jpatchline_dropwiretap(t_jpatchline *x) noexcept;
void jpatchline_rewatch(t_jpatchline *x) noexcept;
void jpatchline_addwatchmethods(t_class *c) noexcept;

/* jpatchline_animation.cpp */
/* Whether the cord or the curved-cords animation is running, with the wiggle (a) and position
   (b) factors of the path. */
bool jpatchline_animationfactors(t_jpatchline *x, double *a, double *b) noexcept;
/* Starts the connection animation of ms milliseconds from the point from (x, y) for the end
   just completed (end: the destination). */
void jpatchline_startanimation(t_jpatchline *x, double ms, double delay, double fx, double fy,
                               bool end) noexcept;
void jpatchline_removeanimation(t_jpatchline *x) noexcept;
/* The curved flag (the preference "patchline_curved"). */
bool jpatchline_curvedflag() noexcept;
void jpatchline_addanimationmethods(t_class *c) noexcept;

/* jpatchline_route.cpp */
void jpatchline_addroutemethods(t_class *c) noexcept;
void jpatchline_lineup_points(t_jpatchline *x) noexcept;
