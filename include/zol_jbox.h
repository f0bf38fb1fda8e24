// SPDX-License-Identifier: GPL-3.0-or-later
/* Boxes of a patcher, in the least form the patcher needs until the box layer is complete: the
   box record, the object box (class "newobj" of "box": made from a box dictionary, it makes its
   object from the box's "text"), the placeholder box ("juibogus") that stands for a class that
   could not be made, and the box attributes the patcher reads and sets. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Every box starts with this record. Fields only grow at the end. */
typedef struct jbox {
    t_object b_ob;
    t_object *b_firstin;       /* the object the box holds, or null; owned */
    t_object *b_patcher;       /* the patcher the box is in; not owned */
    t_symbol *b_id;            /* unique within the patcher ("id") */
    t_symbol *b_varname;       /* scripting name, or null */
    uint32_t b_temp;           /* temporary mark bits, one per open mark scope */
    int32_t b_include;         /* include mark of reference marking */
    char b_redraw;             /* pending redraw; bit 0: repaint the contents */
    char b_placeholder;        /* 1 for a box standing for a class that could not be made */
    char b_hidden;
    char b_background;
    char b_ignoreclick;
    char b_presentation;       /* 1 when shown in presentation */
    double b_patching_rect[4]; /* x, y, width, height */
    double b_presentation_rect[4];
    t_symbol *b_annotation;
    t_symbol *b_hint;
    t_symbol *b_text;          /* the box text, or null */
    struct dictionary *b_saved; /* a placeholder's dictionary, written back unchanged; owned */
    t_symbol *b_realclass;     /* a placeholder's missing class */
} t_jbox;

/* 1 when x is an object box (class "newobj"), else 0; 0 for null. */
ZOL_API int32_t isnewex(t_object *x) ZOL_NOEXCEPT;
/* 1 when x is of class "bpatcher", or of class "jpatcher" (a patcher); 0 for null. */
ZOL_API int32_t isbpatcher(t_object *x) ZOL_NOEXCEPT;
ZOL_API int32_t ispatcher(t_object *x) ZOL_NOEXCEPT;
/* -1 when the object box's object understands message (its "understands" answer is nonzero;
   a text answer that is not a number posts the warning "<text>: bad number"), else 0. */
ZOL_API int16_t newex_knows(t_object *box, t_symbol *message) ZOL_NOEXCEPT;
/* The object the box holds, or the box itself when it holds none. */
ZOL_API t_object *jbox_get_object(t_object *box) ZOL_NOEXCEPT;
/* The box's scripting name (its "varname" attribute), or null when it has none. */
ZOL_API t_symbol *jbox_get_varname(t_object *box) ZOL_NOEXCEPT;
/* The patcher the box is in, or null. */
ZOL_API t_object *jbox_get_patcher(t_object *box) ZOL_NOEXCEPT;
/* 1 when x is a live box made by the box code (its record starts with t_jbox), else 0. */
ZOL_API int32_t jbox_is(t_object *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
