// SPDX-License-Identifier: GPL-3.0-or-later
/* What the patcher reads and changes of its cords. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_inout.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_object.h"
#include "zol_clock.h"
#include "patcher/document/cords/jpatchline_settings.h"

ZOL_EXTERN_C_BEGIN

/* Where the patcher's index keeps a cord, inside the cord so that freeing a box reaches its
   cords without a look-up per cord: its element of the cord list and the boxes it is listed
   under, each with the next older cord listed under that box. Read and written by the
   patcher's index only; zeroed with the cord. */
typedef struct jpatchline_place {
    t_llelem *element;                /* null when not known */
    t_object *under[2];               /* null for an end it is not listed under */
    struct jpatchline_place *next[2]; /* the next cord under under[i] */
    char placed;                      /* 1 while the index holds the cord */
} t_jpatchline_place;

/* Start-up: makes class "jpatchline" of "nobox". */
ZOL_INTERNAL void jpatchline_initclass(void) ZOL_NOEXCEPT;
/* 1 when x is a live cord. */
ZOL_INTERNAL int32_t jpatchline_is(t_object *x) ZOL_NOEXCEPT;
/* The class's constructor: the patcher as an object atom, then a cord dictionary or the two
   ends (box, outlet, box, inlet); null, after "jpatchline_new: missing patcher" when the
   first atom names no patcher. */
ZOL_INTERNAL void *jpatchline_new(t_symbol *s, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
/* The two ends; null or -1 for a non-cord. */
ZOL_INTERNAL t_object *jpatchline_box1_of(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatchline_box2_of(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long jpatchline_outletnum_of(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long jpatchline_inletnum_of(t_object *cord) ZOL_NOEXCEPT;
/* All four ends with one check, for the cord index; 0 (ends null and -1) for a non-cord. */
ZOL_INTERNAL int32_t jpatchline_getends(t_object *cord, t_object **box1, t_atom_long *outletnum,
                                        t_object **box2, t_atom_long *inletnum) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchline_set_outletnum(t_object *cord, t_atom_long n) ZOL_NOEXCEPT;
/* The kernel outlet and receiver of a connected cord, else null. */
ZOL_INTERNAL t_outlet *jpatchline_get_outlet(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL void *jpatchline_get_receiver(t_object *cord) ZOL_NOEXCEPT;
/* The include mark of reference marking. */
ZOL_INTERNAL int32_t jpatchline_get_include(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchline_set_include(t_object *cord, int32_t on) ZOL_NOEXCEPT;
/* Number of midpoints (x, y pairs). */
ZOL_INTERNAL int32_t jpatchline_midpointcount(t_object *cord) ZOL_NOEXCEPT;

/* Completes a pending cord with box (null: the ends it has) and number: 0, or -1 after the
   error naming why (already connected, an end missing, no such inlet, refused). */
ZOL_INTERNAL t_zol_err jpatchline_completeconnection(t_object *cord, t_object *box,
                                                     t_atom_long number) ZOL_NOEXCEPT;
/* Removes the kernel connection (when there is one) and tells both ends; the patcher's detach. */
ZOL_INTERNAL void jpatchline_disconnect(t_object *cord) ZOL_NOEXCEPT;
/* After the ends' lets were rebuilt: the kernel inlet (outlet) found again and its new number
   stored; -1 and the error "... not found", number kept, when it is gone. */
ZOL_INTERNAL t_zol_err jpatchline_updateinletnum(t_object *cord, int32_t redraw) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchline_updateoutletnum(t_object *cord, int32_t redraw) ZOL_NOEXCEPT;
/* Position among the outlet's connections (-1 when absent); the report tells both ends
   "patchlineupdate" type 2 only when it moved since the last report. */
ZOL_INTERNAL int32_t jpatchline_orderindex(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchline_orderreport(t_object *cord) ZOL_NOEXCEPT;
/* Length in ms of the connection animation the last connection started (0: none). */
ZOL_INTERNAL double jpatchline_animationtime(t_object *cord) ZOL_NOEXCEPT;
/* The crossing rule: whether segment (x1, y1)-(x2, y2) crosses the rectangle (x, y, w, h). */
ZOL_INTERNAL int32_t jpatchline_segmentcrosses(double x1, double y1, double x2, double y2,
                                               const double *rect) ZOL_NOEXCEPT;
/* The index of the first midpoint segment crossing rect, or -1 (the last segment only with a
   destination). */
ZOL_INTERNAL t_atom_long jpatchline_crossingsegment(t_object *cord,
                                                    const double *rect) ZOL_NOEXCEPT;
/* Keeps the straight first and last segments straight after an end moved, and discards the
   cached path. */
ZOL_INTERNAL void jpatchline_straighten(t_object *cord) ZOL_NOEXCEPT;
/* The cord's place; null for anything that is not a live cord. */
ZOL_INTERNAL t_jpatchline_place *jpatchline_place(t_object *cord) ZOL_NOEXCEPT;
/* The cord whose place this is. */
ZOL_INTERNAL t_object *jpatchline_ofplace(t_jpatchline_place *place) ZOL_NOEXCEPT;
/* Starts bringing in what freeing the live cord will read first: at step 0 its own record
   (reading nothing), at step 1 its ends, outlet, inlet, list element and obex table, at step 2
   the objects its ends hold, its list neighbours and its obex record. Each step reads what the
   step before asked for. Changes nothing. */
ZOL_INTERNAL void jpatchline_prefetchfree(t_object *cord, int32_t step) ZOL_NOEXCEPT;
/* Tests: the scheduler the cord animators' clocks run on. */
ZOL_INTERNAL t_scheduler *jpatchline_animationscheduler(void) ZOL_NOEXCEPT;
/* Tests: how many cord paths and outlines were built so far (either may be null). */
ZOL_INTERNAL void jpatchline_pathbuilds(int64_t *paths, int64_t *outlines) ZOL_NOEXCEPT;
/* Tests: nonzero makes every later growth of a midpoint block fail as out of memory. */
ZOL_INTERNAL void jpatchline_setgrowfailure(int32_t fail) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
