// SPDX-License-Identifier: GPL-3.0-or-later
/* The window the inspector's owners show it in: a locked patcher made from one line of window
   attributes, holding a tab bar of the four views, a thin line under it and the inspector box,
   each made from a line of box attributes; their layout; and the state dictionary that keeps
   an inspector's view settings ("inspectorstate") for one inspected object, with the section
   open states and the scroll position. A box whose class is missing is not made: the owner goes
   on without it. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/inspector/inspector.h"
#include "zol_dictionary.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* rect: x, y, width, height. The owner is attached to the new patcher. */
ZOL_INTERNAL t_object *inspector_makewindow(t_object *owner, const double *rect,
                                            t_symbol *toolbarid) ZOL_NOEXCEPT;
/* Null (and "could not make inspector" posted) when the box cannot be made. */
ZOL_INTERNAL t_object *inspector_makeinspectorbox(t_object *owner, t_object *window,
                                                  int32_t count, t_atom *objects,
                                                  t_jrgba *background, t_jrgba *stripe,
                                                  double tabheight, t_atom_long boxtarget,
                                                  t_atom_long attrvisible) ZOL_NOEXCEPT;
/* The inspector box in the theme's background and stripe colours, linked so it follows a
   theme change; null as inspector_makeinspectorbox. */
ZOL_INTERNAL t_object *inspector_makethemedbox(t_object *owner, t_object *window, int32_t count,
                                               t_atom *objects, double tabheight,
                                               t_atom_long boxtarget,
                                               t_atom_long attrvisible) ZOL_NOEXCEPT;
/* Puts text in the search bar of the window view's toolbar, when it has one. */
ZOL_INTERNAL void inspector_setsearchtext(t_object *windowview, t_symbol *text) ZOL_NOEXCEPT;
/* The tab bar takes the interface's default font again; without a tab bar warns as
   inspector_tabsend. */
ZOL_INTERNAL void inspector_updatelookandfeel(t_object *tabbar) ZOL_NOEXCEPT;
/* The tab box or null; *line (when line is given) the line box or null. */
ZOL_INTERNAL t_object *inspector_maketabbar(t_object *owner, t_object *window,
                                            t_object *inspector, t_object **line,
                                            double tabheight, const char *extra) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_layout(t_object *window, t_object *inspector, t_object *tabbar,
                                   t_object *line, double tabheight) ZOL_NOEXCEPT;

/* Only with exactly one inspectee and a table view; else null / nothing. */
ZOL_INTERNAL t_dictionary *inspector_getstate(t_inspector *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_applystate(t_inspector *x, t_dictionary *state) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_savesections(t_inspector *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_restoresections(t_inspector *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t inspector_getscroll(t_inspector *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_setscroll(t_inspector *x, int32_t position) ZOL_NOEXCEPT;

/* The name of tab index of a tab bar's "tabs"; null when index is at or past their count; the
   empty symbol when there is no tab bar or its tabs cannot be read. */
ZOL_INTERNAL t_symbol *inspector_tabname(t_object *tabbar, t_atom_long index) ZOL_NOEXCEPT;
/* Sends a tab bar a message of one atom; without a tab bar warns "method %s called on invalid
   object". */
ZOL_INTERNAL void inspector_tabsend(t_object *tabbar, const char *message,
                                    t_atom *argument) ZOL_NOEXCEPT;
/* The patcher's first view, or null. */
ZOL_INTERNAL t_object *inspector_firstview(t_object *window) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
