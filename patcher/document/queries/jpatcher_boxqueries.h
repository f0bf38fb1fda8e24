// SPDX-License-Identifier: GPL-3.0-or-later
/* Box sets and the questions asked of them (jpatcher_boxqueries.cpp) and the patcher's hit
   test, spans, move batches and snapping built on them (jpatcher_hittest.cpp). A box set is a
   count and an atom array of box objects; other atoms are passed over. Filters keep the
   matching boxes at the front of the array, in their order, and set the count. Where a view
   is given, a box's rectangle is its presentation rectangle when the view shows presentation,
   else its patching rectangle. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_geometry.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* An attribute test: op 0 equal, -1 less than, 1 not less than; negate flips the answer. */
typedef struct jpatcher_attrquery {
    t_symbol *attribute;
    int32_t op;
    int32_t negate;
    int32_t ac;
    t_atom *av;
} t_jpatcher_attrquery;
ZOL_INTERNAL int32_t jpatcher_queryattr(t_object *box, const t_jpatcher_attrquery *q) ZOL_NOEXCEPT;

typedef int32_t (*t_jpatcher_boxtest_fn)(t_object *box, void *arg);
ZOL_INTERNAL t_zol_err jpatcher_filterboxes(t_atom_long *count, t_atom *av,
                                            t_jpatcher_boxtest_fn fn, void *arg) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_filterboxes_byquery(t_atom_long *count, t_atom *av,
                                                    const t_jpatcher_attrquery *q) ZOL_NOEXCEPT;
/* which: "patching_rect" or "presentation_rect". */
ZOL_INTERNAL t_zol_err jpatcher_filterboxes_atpoint(t_atom_long *count, t_atom *av, double x,
                                                    double y, t_symbol *which) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_filterboxes_inrect(t_atom_long *count, t_atom *av,
                                                   const double *rect,
                                                   t_symbol *which) ZOL_NOEXCEPT;
/* Boxes that could connect some outlet to inlet n of destination; boxes that outlet n of
   source could reach at some inlet. */
ZOL_INTERNAL t_zol_err jpatcher_filterboxes_connectableinlet(t_atom_long *count, t_atom *av,
                                                             t_object *destination,
                                                             int32_t inlet) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_filterboxes_connectableoutlet(t_atom_long *count, t_atom *av,
                                                              t_object *source,
                                                              int32_t outlet) ZOL_NOEXCEPT;/* Whether outlet of source may be joined to inlet of destination; 0 for anything not a box. */
ZOL_INTERNAL int32_t jpatcher_box_canconnect(t_object *source, int32_t outlet,
                                             t_object *destination, int32_t inlet) ZOL_NOEXCEPT;
/* The cords that leave or enter box (a cord from the box to itself once), in the order of the
   patcher's cord list: the box's own cords are read, not every cord of the patcher. *av is an
   array of *ac object atoms to free with sysmem_freeptr (null when there is none). */
ZOL_INTERNAL t_zol_err jpatcher_box_cords(t_object *patcher, t_object *box, t_atom_long *ac,
                                          t_atom **av) ZOL_NOEXCEPT;
/* The numbers of the box's inlets and outlets, as its hit test counts them; 0 for a non-box. */
ZOL_INTERNAL void jpatcher_box_countlets(t_object *box, int32_t *inlets,
                                         int32_t *outlets) ZOL_NOEXCEPT;
/* The thickness of the box's border as it is drawn; 0 for a box without one or a non-box. */
ZOL_INTERNAL double jpatcher_box_borderthickness(t_object *box) ZOL_NOEXCEPT;
/* A cord dragged from let of box: with toinlets set the candidates' inlets are tried as the
   ends of box's outlet let, else their outlets as the sources of box's inlet let. A box stays
   when one allowed let's centre lies strictly on the reference point's side of both lines
   (each given as x1 y1 x2 y2). */
typedef struct jpatcher_corddirection {
    t_object *view;
    t_object *box;
    int32_t let;
    int32_t toinlets;
    t_pt reference;
    double line1[4];
    double line2[4];
} t_jpatcher_corddirection;
ZOL_INTERNAL t_zol_err jpatcher_filterboxes_corddirection(
    t_atom_long *count, t_atom *av, const t_jpatcher_corddirection *ctx) ZOL_NOEXCEPT;
/* Boxes whose top edge (bottom with bottom set) lies at or below y, or above it with above
   set; patching rectangles. */
ZOL_INTERNAL t_zol_err jpatcher_filterboxes_horizontal(t_atom_long *count, t_atom *av, double y,
                                                       int32_t bottom,
                                                       int32_t above) ZOL_NOEXCEPT;
/* Removes from the first set every box of the second. */
ZOL_INTERNAL t_zol_err jpatcher_removeboxes(t_object *patcher, t_atom_long *count, t_atom *av,
                                            t_atom_long count2, t_atom *av2) ZOL_NOEXCEPT;
/* The same boxes, front-most first. */
ZOL_INTERNAL t_zol_err jpatcher_orderboxes_bydrawing(t_object *patcher, t_atom_long count,
                                                     t_atom *av) ZOL_NOEXCEPT;
/* Stable sort by patching x, patching y, presentation x or presentation y. */
#define JPATCHER_SORT_X 0
#define JPATCHER_SORT_Y 1
#define JPATCHER_SORT_PRESENTATION_X 2
#define JPATCHER_SORT_PRESENTATION_Y 3
ZOL_INTERNAL t_zol_err jpatcher_sortboxes(t_object *patcher, t_atom_long count, t_atom *av,
                                          int32_t comparison) ZOL_NOEXCEPT;
/* The front-most box under the point, else the one whose rectangle is nearest (the earlier of
   equals); null for none. */
ZOL_INTERNAL t_object *jpatcher_findboxnearpoint(t_object *patcher, t_object *view, double x,
                                                 double y, t_atom_long count,
                                                 t_atom *av) ZOL_NOEXCEPT;
/* The box and let whose centre is nearest the point, inlets first; null for none. */
ZOL_INTERNAL t_object *jpatcher_findletnearpoint(t_object *view, double x, double y,
                                                 t_atom_long count, t_atom *av, int32_t inlets,
                                                 int32_t outlets, int32_t *let) ZOL_NOEXCEPT;
/* Arrow-key navigation from box: 1 up, 2 down, 3 left, 4 right. */
ZOL_INTERNAL t_object *jpatcher_findboxindirection(t_object *patcher, t_object *view,
                                                   t_object *box,
                                                   int32_t direction) ZOL_NOEXCEPT;
/* Gives *av room for n atoms (sysmem; null *av allocates); -1 and count 0 without memory. */
ZOL_INTERNAL t_zol_err jpatcher_resizeatoms(t_atom_long *count, t_atom **av,
                                            t_atom_long n) ZOL_NOEXCEPT;
/* Every box of the patcher as a new sysmem block, back-most first; null and 0 for none. */
ZOL_INTERNAL t_zol_err jpatcher_allboxes(t_object *patcher, t_atom_long *count,
                                         t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_boxqueries_addmethods(t_class *c) ZOL_NOEXCEPT;

/* jpatcher_hittest.cpp. */
ZOL_INTERNAL void jpatcher_beginmovebatch(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_endmovebatch(t_object *patcher) ZOL_NOEXCEPT;
/* The cords whose two ends are among the boxes, as a new sysmem block; -1 without output. */
ZOL_INTERNAL t_zol_err jpatcher_cordsamong(t_object *patcher, t_atom_long count, t_atom *av,
                                           t_atom_long *outcount, t_atom **out) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_snappoint_togrid(t_object *patcher, double *x,
                                            double *y) ZOL_NOEXCEPT;
/* Alignment modes: 1 left, 2 top, 3 right, 4 bottom edge, 5 vertical, 6 horizontal centre. */
typedef struct jpatcher_alignquery {
    t_atom_long count;   /* candidates; 0: every box */
    t_atom *boxes;
    t_atom_long leaveoutcount;
    t_atom *leaveout;
    int32_t mode;
    double tolerance;
} t_jpatcher_alignquery;
ZOL_INTERNAL t_object *jpatcher_findalignmentboxes(t_object *patcher, t_object *view, double *x,
                                                   double *y,
                                                   const t_jpatcher_alignquery *q) ZOL_NOEXCEPT;
/* A box dragged with snapping: the cord of it that could run straight down. Mode 3 passes over
   cords at index 0 of the box, mode 1 those at its last inlet or outlet, unless override is
   set; cords to a left-out box, with midpoints, running upwards or further apart across than
   tolerance never count. A later cord wins at an index not lower than the one kept, but once
   a cord into the box is kept, cords out of it no longer replace it. */
typedef struct jpatcher_straightcordquery {
    int32_t mode;
    int32_t override;
    double tolerance;
    t_atom_long leaveoutcount;
    t_object **leaveout;
    /* the answer */
    t_atom_long index;       /* inlet when the box is the destination, else outlet */
    int32_t isdestination;
    double start[2];
    double end[2];
} t_jpatcher_straightcordquery;
/* 1 when a cord was found (the answer fields are then set), else 0. */
ZOL_INTERNAL int32_t jpatcher_findstraightcord(t_object *patcher, t_object *box,
                                               t_jpatcher_straightcordquery *q) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_hittest_addmethods(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

#ifdef __cplusplus
#include <vector>

#include "zol_sysmem.h"

/* jpatcher_box_cords as a list (empty when memory is short). */
inline std::vector<t_object *> jpatcher_box_cordlist(t_object *patcher, t_object *box)
{
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    std::vector<t_object *> cords;
    if (jpatcher_box_cords(patcher, box, &ac, &av) != ZOL_ERR_NONE) return cords;
    for (t_atom_long i = 0; i < ac; ++i) cords.push_back(static_cast<t_object *>(atom_getobj(av + i)));
    if (av) sysmem_freeptr(av);
    return cords;
}
#endif
