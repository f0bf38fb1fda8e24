// SPDX-License-Identifier: GPL-3.0-or-later
/* Accessors that read or write one attribute of a patcher, a box, a patch cord, a patcher view
   or a box's text field by its name, for modules that reach that state without knowing the
   records. They never check the class: any object with an attribute of that name answers, and
   an object box answers for the object it holds. On failure (a null object, an object without
   the attribute, the wrong number of values, or the names not interned yet at start-up)
   setters and multi-value getters answer -1, single-value getters 0, null or 0.0, and nothing
   is posted. Nothing is allocated: values travel in buffers on the stack. Main thread.

   Each family below is one table of (function, attribute) rows; the declarations are made
   from the tables, and the runtime defines the functions from the same tables. A flag is one
   signed byte: a setter sends it sign-extended, a getter gives the low byte of the value. */
#pragma once

#include "zol_geometry.h"
#include "zol_object.h"

/* (object, int8_t flag) -> error code */
#define ZOL_ACCESS_FLAG_SETTERS(X)                                                             \
    X(textfield_set_underline, underline) X(textfield_set_wantstab, wantstab)                   \
    X(textfield_set_autoscroll, autoscroll) X(textfield_set_useellipsis, useellipsis)           \
    X(textfield_set_wordwrap, wordwrap) X(textfield_set_readonly, readonly)                     \
    X(textfield_set_noactivate, noactivate) X(textfield_set_selectallonedit, selectallonedit)   \
    X(textfield_set_autofixwidth, autofixwidth) X(textfield_set_editonclick, editonclick)       \
    X(textfield_set_wantsreturn, wantsreturn) X(textfield_set_justification, justification)     \
    X(jpatchline_set_straightend, straightend) X(jpatchline_set_straightstart, straightstart)   \
    X(jpatchline_set_hidden, hidden) X(jbox_set_mousedragdelta, mousedragdelta)                 \
    X(jbox_set_outline, outline) X(jbox_set_background, background)                             \
    X(jbox_set_ignoreclick, ignoreclick) X(jbox_set_hidden, hidden)                             \
    X(jpatcher_set_locked, locked) X(patcherview_set_locked, locked)                            \
    X(patcherview_set_visible, visible)

/* (object) -> int8_t flag */
#define ZOL_ACCESS_FLAG_GETTERS(X)                                                             \
    X(textfield_get_underline, underline) X(textfield_get_noactivate, noactivate)               \
    X(textfield_get_wantsreturn, wantsreturn) X(textfield_get_wantstab, wantstab)               \
    X(textfield_get_editonclick, editonclick) X(textfield_get_selectallonedit, selectallonedit) \
    X(textfield_get_readonly, readonly) X(textfield_get_wordwrap, wordwrap)                     \
    X(textfield_get_useellipsis, useellipsis) X(textfield_get_autoscroll, autoscroll)           \
    X(textfield_get_justification, justification) X(textfield_get_autofixwidth, autofixwidth)   \
    X(jpatchline_get_straightend, straightend) X(jpatchline_get_straightstart, straightstart)   \
    X(jpatchline_get_pending, pending) X(jpatchline_get_hidden, hidden)                         \
    X(jbox_get_drawinlast, drawinlast) X(jbox_get_outline, outline)                             \
    X(jbox_get_drawfirstin, drawfirstin) X(jbox_get_background, background)                     \
    X(jbox_get_hidden, hidden) X(jbox_get_ignoreclick, ignoreclick)                             \
    X(jbox_get_mousedragdelta, mousedragdelta) X(jbox_get_canhilite, canhilite)                 \
    X(jbox_get_nogrow, nogrow) X(jbox_get_growy, growy) X(jbox_get_growboth, growboth)          \
    X(jpatcher_get_bglocked, bglocked) X(jpatcher_get_presentation, presentation)               \
    X(jpatcher_get_noedit, noedit) X(jpatcher_get_dirty, dirty)                                 \
    X(patcherview_get_visible, visible) X(patcherview_get_locked, locked)                       \
    X(patcherview_get_presentation, presentation)

/* (object) -> the object the attribute holds, or null */
#define ZOL_ACCESS_OBJECT_GETTERS(X)                                                           \
    X(textfield_get_owner, owner) X(jpatcher_get_box, box)                                      \
    X(jpatcher_get_firstobject, firstobject) X(jpatcher_get_lastobject, lastobject)             \
    X(jpatcher_get_firstline, firstline) X(jpatcher_get_firstview, firstview)                   \
    X(jpatcher_get_controller, controller) X(jpatcher_get_toppatcher, toppatcher)               \
    X(jbox_get_patcher, patcher) X(jbox_get_nextobject, nextobject)                             \
    X(jbox_get_prevobject, prevobject) X(jbox_get_textfield, textfield)                         \
    X(jpatchline_get_nextline, nextline) X(jpatchline_get_box1, box1)                           \
    X(jpatchline_get_box2, box2) X(patcherview_get_patcher, patcher)                            \
    X(patcherview_get_topview, topview) X(patcherview_get_nextview, nextview)

/* (object) -> symbol, or null */
#define ZOL_ACCESS_SYMBOL_GETTERS(X)                                                           \
    X(textfield_get_emptytext, emptytext) X(jpatcher_get_parentclass, parentclass)              \
    X(jpatcher_get_zolclass, zolclass) X(jpatcher_get_filepath, filepath)                       \
    X(jpatcher_get_filename, filename) X(jpatcher_get_title, title) X(jpatcher_get_name, name)  \
    X(jbox_get_zolclass, zolclass) X(jbox_get_id, id) X(jbox_get_varname, varname)              \
    X(jbox_get_fontname, fontname)

/* (object, symbol) -> error code */
#define ZOL_ACCESS_SYMBOL_SETTERS(X)                                                           \
    X(textfield_set_emptytext, emptytext) X(jpatcher_set_title, title)                          \
    X(jbox_set_fontname, fontname) X(jbox_set_varname, varname)

/* (object) -> double, 0.0 on failure */
#define ZOL_ACCESS_NUMBER_GETTERS(X)                                                           \
    X(jpatchline_get_straightthresh, straightthresh) X(patcherview_get_zoomfactor, zoomfactor)  \
    X(jbox_get_fontsize, fontsize)

/* (object, double) -> error code */
#define ZOL_ACCESS_NUMBER_SETTERS(X)                                                           \
    X(jpatchline_set_straightthresh, straightthresh) X(patcherview_set_zoomfactor, zoomfactor)  \
    X(jbox_set_fontsize, fontsize)

/* (object) -> t_atom_long, 0 on failure */
#define ZOL_ACCESS_INTEGER_GETTERS(X)                                                          \
    X(jpatchline_get_nummidpoints, nummidpoints) X(jpatchline_get_inletnum, inletnum)           \
    X(jpatchline_get_outletnum, outletnum) X(jpatcher_get_count, count)

/* (object, t_jrgba *) -> error code; exactly four values. The patcher's pair is its
   "locked_bgcolor", not "bgcolor". */
#define ZOL_ACCESS_COLOR_GETTERS(X)                                                            \
    X(textfield_get_bgcolor, bgcolor) X(textfield_get_textcolor, textcolor)                     \
    X(jbox_get_color, color) X(jpatchline_get_color, color)                                     \
    X(jpatcher_get_bgcolor, locked_bgcolor)
#define ZOL_ACCESS_COLOR_SETTERS(X)                                                            \
    X(textfield_set_bgcolor, bgcolor) X(textfield_set_textcolor, textcolor)                     \
    X(jbox_set_color, color) X(jpatchline_set_color, color)                                     \
    X(jpatcher_set_bgcolor, locked_bgcolor)

/* (object, t_rect *) -> error code; exactly four values. */
#define ZOL_ACCESS_RECT_GETTERS(X)                                                             \
    X(jbox_get_patching_rect, patching_rect) X(jbox_get_presentation_rect, presentation_rect)   \
    X(jpatcher_get_rect, rect) X(patcherview_get_rect, rect)
#define ZOL_ACCESS_RECT_SETTERS(X)                                                             \
    X(jbox_set_patching_rect, patching_rect) X(jbox_set_presentation_rect, presentation_rect)   \
    X(jpatcher_set_rect, rect) X(patcherview_set_rect, rect)

/* (box, t_pt *: a point, or a size with the width first) -> error code. A getter answers 0
   when exactly two values came back, else -1, and writes the values that did (at most two). */
#define ZOL_ACCESS_PAIR_SETTERS(X)                                                             \
    X(jbox_set_patching_position, patching_position)                                            \
    X(jbox_set_presentation_position, presentation_position)                                    \
    X(jbox_set_patching_size, patching_size) X(jbox_set_presentation_size, presentation_size)
#define ZOL_ACCESS_PAIR_GETTERS(X)                                                             \
    X(jbox_get_patching_position, patching_position)                                            \
    X(jbox_get_presentation_position, presentation_position)                                    \
    X(jbox_get_patching_size, patching_size) X(jbox_get_presentation_size, presentation_size)

#define ZOL_ACCESS_DECLARE_FLAG_SET(fn, attr) \
    ZOL_API t_zol_err fn(t_object *x, int8_t flag) ZOL_NOEXCEPT;
#define ZOL_ACCESS_DECLARE_FLAG_GET(fn, attr) ZOL_API int8_t fn(t_object *x) ZOL_NOEXCEPT;
#define ZOL_ACCESS_DECLARE_OBJECT_GET(fn, attr) ZOL_API t_object *fn(t_object *x) ZOL_NOEXCEPT;
#define ZOL_ACCESS_DECLARE_SYMBOL_GET(fn, attr) ZOL_API t_symbol *fn(t_object *x) ZOL_NOEXCEPT;
#define ZOL_ACCESS_DECLARE_SYMBOL_SET(fn, attr) \
    ZOL_API t_zol_err fn(t_object *x, t_symbol *value) ZOL_NOEXCEPT;
#define ZOL_ACCESS_DECLARE_NUMBER_GET(fn, attr) ZOL_API double fn(t_object *x) ZOL_NOEXCEPT;
#define ZOL_ACCESS_DECLARE_NUMBER_SET(fn, attr) \
    ZOL_API t_zol_err fn(t_object *x, double value) ZOL_NOEXCEPT;
#define ZOL_ACCESS_DECLARE_INTEGER_GET(fn, attr) ZOL_API t_atom_long fn(t_object *x) ZOL_NOEXCEPT;
#define ZOL_ACCESS_DECLARE_COLOR(fn, attr) \
    ZOL_API t_zol_err fn(t_object *x, t_jrgba *color) ZOL_NOEXCEPT;
#define ZOL_ACCESS_DECLARE_RECT(fn, attr) \
    ZOL_API t_zol_err fn(t_object *x, t_rect *rect) ZOL_NOEXCEPT;
#define ZOL_ACCESS_DECLARE_PAIR(fn, attr) \
    ZOL_API t_zol_err fn(t_object *x, t_pt *pair) ZOL_NOEXCEPT;

ZOL_EXTERN_C_BEGIN

ZOL_ACCESS_FLAG_SETTERS(ZOL_ACCESS_DECLARE_FLAG_SET)
ZOL_ACCESS_FLAG_GETTERS(ZOL_ACCESS_DECLARE_FLAG_GET)
ZOL_ACCESS_OBJECT_GETTERS(ZOL_ACCESS_DECLARE_OBJECT_GET)
ZOL_ACCESS_SYMBOL_GETTERS(ZOL_ACCESS_DECLARE_SYMBOL_GET)
ZOL_ACCESS_SYMBOL_SETTERS(ZOL_ACCESS_DECLARE_SYMBOL_SET)
ZOL_ACCESS_NUMBER_GETTERS(ZOL_ACCESS_DECLARE_NUMBER_GET)
ZOL_ACCESS_NUMBER_SETTERS(ZOL_ACCESS_DECLARE_NUMBER_SET)
ZOL_ACCESS_INTEGER_GETTERS(ZOL_ACCESS_DECLARE_INTEGER_GET)
ZOL_ACCESS_COLOR_GETTERS(ZOL_ACCESS_DECLARE_COLOR)
ZOL_ACCESS_COLOR_SETTERS(ZOL_ACCESS_DECLARE_COLOR)
ZOL_ACCESS_RECT_GETTERS(ZOL_ACCESS_DECLARE_RECT)
ZOL_ACCESS_RECT_SETTERS(ZOL_ACCESS_DECLARE_RECT)
ZOL_ACCESS_PAIR_SETTERS(ZOL_ACCESS_DECLARE_PAIR)
ZOL_ACCESS_PAIR_GETTERS(ZOL_ACCESS_DECLARE_PAIR)

/* Marks the patcher changed (non-zero) or saved (0) and writes "dirty" so its clients hear of
   it: a flag setter that first records the edit, since the changed state is computed. */
ZOL_API t_zol_err jpatcher_set_dirty(t_object *patcher, int8_t dirty) ZOL_NOEXCEPT;

/* Write the presentation attribute ("presentation_position", "presentation_size",
   "presentation_rect"), then, only when that worked, the patching one: the first call's error
   when it failed (the patching value untouched), else the second call's result. */
ZOL_API t_zol_err jbox_set_position(t_object *box, t_pt *position) ZOL_NOEXCEPT;
ZOL_API t_zol_err jbox_set_size(t_object *box, t_size *size) ZOL_NOEXCEPT;
ZOL_API t_zol_err jbox_set_rect(t_object *box, t_rect *rect) ZOL_NOEXCEPT;
/* "presentation_rect" when view is not null and shows presentation, else "patching_rect". */
ZOL_API t_zol_err jbox_get_rect_for_view(t_object *box, t_object *view, t_rect *rect) ZOL_NOEXCEPT;
ZOL_API t_zol_err jbox_set_rect_for_view(t_object *box, t_object *view, t_rect *rect) ZOL_NOEXCEPT;
/* The rectangle attribute the caller names. */
ZOL_API t_zol_err jbox_get_rect_for_sym(t_object *box, t_symbol *name, t_rect *rect) ZOL_NOEXCEPT;
ZOL_API t_zol_err jbox_set_rect_for_sym(t_object *box, t_symbol *name, t_rect *rect) ZOL_NOEXCEPT;

/* The background of a patcher shown inside a box's visible view: its "locked_bgcolor", kept
   when the box's "bgmode" is 1, the box's "bgcolor" when it is 2, made transparent otherwise;
   its own colour when no visible box view shows it. -1 for a null argument or an unreadable
   colour (the output is then untouched). */
ZOL_API t_zol_err jpatcher_get_bpatcher_bgcolor(t_object *patcher, t_jrgba *color) ZOL_NOEXCEPT;
/* The version of the patcher file format this runtime writes: 1. */
ZOL_API t_atom_long jpatcher_get_currentfileversion(void) ZOL_NOEXCEPT;
/* The patcher's "fileversion", its low byte sign-extended; 0 on failure. */
ZOL_API t_atom_long jpatcher_get_fileversion(t_object *patcher) ZOL_NOEXCEPT;
/* "gridsize": -1 unless exactly two values; each output written only when not null. */
ZOL_API t_zol_err jpatcher_get_gridsize(t_object *patcher, double *x, double *y) ZOL_NOEXCEPT;
ZOL_API t_zol_err jpatcher_set_gridsize(t_object *patcher, double x, double y) ZOL_NOEXCEPT;
/* "startpoint" / "endpoint": -1 unless exactly two values; both outputs are required. */
ZOL_API t_zol_err jpatchline_get_startpoint(t_object *line, double *x, double *y) ZOL_NOEXCEPT;
ZOL_API t_zol_err jpatchline_get_endpoint(t_object *line, double *x, double *y) ZOL_NOEXCEPT;
/* A cord paint routine: draws the body of cord into the graphics context of target (the view
   painting, which answers "getjgraphics"); highlight and spare as "paint" passes them. */
typedef void (*t_jpatchline_paintmethod)(t_object *cord, t_object *target, t_atom_long highlight,
                                         void *spare);
/* Paints the cords whose source outlet has type with routine, replacing any routine of that
   type; the two numbers are kept for the caller. 0, or -2 for a null type or routine. Main
   thread. */
ZOL_API t_zol_err jpatchline_addpaintmethod(t_symbol *type, t_jpatchline_paintmethod routine,
                                            double first, double second) ZOL_NOEXCEPT;
/* "textmargins": -1 unless exactly four values; each output written only when not null. */
ZOL_API t_zol_err textfield_get_textmargins(t_object *field, double *left, double *top,
                                            double *right, double *bottom) ZOL_NOEXCEPT;
ZOL_API t_zol_err textfield_set_textmargins(t_object *field, double left, double top,
                                            double right, double bottom) ZOL_NOEXCEPT;
/* 1 when the object's class is "jpatcher", else 0 (null included). */
ZOL_API int32_t jpatcher_is_patcher(t_object *x) ZOL_NOEXCEPT;
/* Obsolete: 0 is accepted silently; anything else posts an error and answers -1. */
ZOL_API t_zol_err jbox_set_hinttrack(t_object *box, int8_t flag) ZOL_NOEXCEPT;
/* Obsolete: posts an error and answers 0. */
ZOL_API int8_t jbox_get_hinttrack(t_object *box) ZOL_NOEXCEPT;
/* The view's own "screentocanvas" and "canvastoscreen" methods, called directly; their result,
   null when the view has no such method. */
ZOL_API void *patcherview_screen_to_canvas(t_object *view, int32_t x, int32_t y,
                                           t_pt *canvas) ZOL_NOEXCEPT;
ZOL_API void *patcherview_canvas_to_screen(t_object *view, double x, double y, int32_t *screen_x,
                                           int32_t *screen_y) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
