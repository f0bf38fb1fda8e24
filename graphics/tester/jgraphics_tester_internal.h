// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box, class "jgraphics_tester" of "box": each paint sets the box's transform,
   paints its pattern when it has one, then runs one of its test routines on the view's context,
   so one box shows the drawing calls at work. Messages change the transform, the pattern and
   its colour stops, the routine and the routines' text; each change redraws the box.
   Main thread. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"

ZOL_EXTERN_C_BEGIN

typedef void (*t_jgraphics_tester_routine)(t_jgraphics *g, double w, double h);

typedef struct jgraphics_tester_stop {
    double offset, red, green, blue, alpha;
} t_jgraphics_tester_stop;

struct jsvg;

typedef struct jgraphics_tester {
    t_jbox box;
    int32_t cursor;                      /* shown on mouse entry; -1 none */
    t_jgraphics_tester_routine routine;  /* null: only the pattern is painted */
    double param[4];                     /* stored only */
    t_jmatrix transform;
    t_jpattern *pattern;                 /* one reference; null for none */
    t_jmatrix patterntransform;
    t_jsurface *image;                   /* one reference; loaded by "read" */
    struct jsvg *svg;                    /* owned; loaded by "read" */
    double gradient[6];                  /* x0 y0 r0 x1 y1 r1 (linear: x0 y0 x1 y1 in 0, 1, 3, 4) */
    int32_t radial;
    int32_t stopcount;
    t_jgraphics_tester_stop *stops;      /* sysmem; stopcount of them */
    int32_t autoscale;
    t_symbol *text;
} t_jgraphics_tester;

/* Start-up: registers the class; a second call does nothing. */
ZOL_INTERNAL void jgraphics_tester_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_class *jgraphics_tester_class(void) ZOL_NOEXCEPT;

/* The 31 numbered routines; null outside 0 to 30. */
ZOL_INTERNAL t_jgraphics_tester_routine jgraphics_tester_routine(int32_t number) ZOL_NOEXCEPT;
/* Scales the context by w and h and sets the line width to 0.04: the 0 to 1 space most
   routines draw in. */
ZOL_INTERNAL void jgraphics_tester_unitspace(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
/* The routines kept outside the table's file: gradients and images, groups, pixels and text. */
ZOL_INTERNAL void jgraphics_tester_routine7(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine8(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine9(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine18(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine19(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine20(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine21(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine22(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine23(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine24(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine25(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine26(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine27(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine28(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_routine30(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
/* The routines "read" selects: they draw the current box's SVG or image. */
ZOL_INTERNAL void jgraphics_tester_svgroutine(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_imageroutine(t_jgraphics *g, double w, double h) ZOL_NOEXCEPT;

/* The box whose routine runs now, for the routines that read its text, image or SVG; null
   outside a paint. */
ZOL_INTERNAL t_jgraphics_tester *jgraphics_tester_current(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_setcurrent(t_jgraphics_tester *x) ZOL_NOEXCEPT;

/* Pattern messages (jgraphics_tester_pattern.cpp). */
ZOL_INTERNAL void jgraphics_tester_setpattern(t_jgraphics_tester *x, t_symbol *s, int32_t ac,
                                              t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_addcolorstop(t_jgraphics_tester *x, t_symbol *s, int32_t ac,
                                                t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_clearcolorstops(t_jgraphics_tester *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_rebuildgradient(t_jgraphics_tester *x) ZOL_NOEXCEPT;

/* "read" at low priority (jgraphics_tester_read.cpp). */
ZOL_INTERNAL void jgraphics_tester_read(t_jgraphics_tester *x, t_symbol *s, int32_t ac,
                                        t_atom *av) ZOL_NOEXCEPT;
/* Locates name as "read" does; 0 with *path set when found. name holds ZOL_PATH_MAX bytes. */
ZOL_INTERNAL int16_t jgraphics_tester_locate(char *name, int16_t *path) ZOL_NOEXCEPT;

/* The SVG of file name in folder path replaces the box's; 0, changing nothing, when it does
   not load. Frees the box's SVG. (jgraphics_tester_svg.cpp) */
ZOL_INTERNAL int32_t jgraphics_tester_loadsvg(t_jgraphics_tester *x, const char *name,
                                              int16_t path) ZOL_NOEXCEPT;
ZOL_INTERNAL void jgraphics_tester_releasesvg(t_jgraphics_tester *x) ZOL_NOEXCEPT;
/* The mouse-entry methods (jgraphics_tester_mouse.cpp). */
ZOL_INTERNAL void jgraphics_tester_mouse_addmethods(t_class *c) ZOL_NOEXCEPT;
/* The 32 by 32 circle of cursor -2: a new surface, one reference for the caller. */
ZOL_INTERNAL t_jsurface *jgraphics_tester_cursorimage(void) ZOL_NOEXCEPT;

/* The image surface shared by routine 25 and its paint counter; freed by the reset. */
ZOL_INTERNAL void jgraphics_tester_shared_reset(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jgraphics_tester_shared_count(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
