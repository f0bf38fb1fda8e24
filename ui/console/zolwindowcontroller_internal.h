// SPDX-License-Identifier: GPL-3.0-or-later
/* The console controller, class "zolwindowcontroller" of "nobox": the hidden, locked console
   patcher holding the list box and the search rows above it, shown in the console window (one
   global controller) or in a patcher window's sidebar; its commands and their enablers, the
   console preferences and the window rectangle it keeps. Main thread. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void zolwindowcontroller_initclass(void) ZOL_NOEXCEPT;
/* A new controller with its console patcher; sidebar nonzero for a sidebar's. */
ZOL_INTERNAL t_object *zolwindowcontroller_new(int32_t sidebar) ZOL_NOEXCEPT;
/* The controller's view, made (and shown) when missing; the window's is brought forward. */
ZOL_INTERNAL t_object *zolwindowcontroller_getlistwindow(t_object *x,
                                                          int32_t sidebar) ZOL_NOEXCEPT;
/* A sidebar controller's view. */
ZOL_INTERNAL t_object *zolwindowcontroller_newsidebar(void) ZOL_NOEXCEPT;
/* Opens the console window (made on first use) and sets "zolatstartup". */
ZOL_INTERNAL void zolwindow_openwindow(void) ZOL_NOEXCEPT;
/* x when it is a console controller, else null. */
ZOL_INTERNAL t_object *zolwindowcontroller_check(t_object *x) ZOL_NOEXCEPT;
/* The search rows: how many; row index's kind (1 Class, 2 Patcher, 3 Object, 0 for no row)
   and value (long -1 for "Any"); its boxes by their place in the row (0 kind label, 1 its
   click catcher, 2 "is", 3 value label, 4 its catcher, 5 minus icon, 6 its catcher, 7 plus
   icon, 8 its catcher, 9 background, 10 separator). */
ZOL_INTERNAL int32_t zolwindowcontroller_rowcount(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t zolwindowcontroller_rowkind(t_object *x, int32_t index,
                                                 t_atom *value) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *zolwindowcontroller_rowbox(t_object *x, int32_t index,
                                                  int32_t which) ZOL_NOEXCEPT;
/* Quit: frees the console window's controller (its window closes; "zolatstartup" keeps its
   value), then the console model. */
ZOL_INTERNAL void zolwindowcontroller_quit(void) ZOL_NOEXCEPT;
/* Sets row index to kind and value (long -1 for "Any") and applies the rows, as its menus do. */
ZOL_INTERNAL void zolwindowcontroller_setrow(t_object *x, int32_t index, int32_t kind,
                                             const t_atom *value) ZOL_NOEXCEPT;
/* A name an atom gives: a symbol atom's symbol, the text of a live string object as a symbol
   (the string stays its owner's), anything else the empty symbol. */
ZOL_INTERNAL t_symbol *zolwindowcontroller_atomname(const t_atom *a) ZOL_NOEXCEPT;
/* The console window's controller, or null. */
ZOL_INTERNAL t_object *zolwindowcontroller_global(void) ZOL_NOEXCEPT;
/* The console window's rectangle (x, y, width, height) while its view exists: 1, else 0. */
ZOL_INTERNAL int32_t zolwindowcontroller_liverect(double rect[4]) ZOL_NOEXCEPT;
/* The list box in the controller's patcher, or null. */
ZOL_INTERNAL t_object *zolwindowcontroller_viewer(t_object *x) ZOL_NOEXCEPT;
/* 1 while only errors are shown. */
ZOL_INTERNAL int32_t zolwindowcontroller_onlyerrors(t_object *x) ZOL_NOEXCEPT;
/* Lays the search rows and the list box out in the view. */
ZOL_INTERNAL void zolwindowcontroller_layout(t_object *x) ZOL_NOEXCEPT;
/* Leaves one search row: kind Object, the object its value. */
ZOL_INTERNAL void zolwindowcontroller_filterbyobject(t_object *x, t_object *object) ZOL_NOEXCEPT;
/* The console sidebar of the window showing object's patcher, filtered by the object. */
ZOL_INTERNAL void zolwindowcontroller_showobject(t_object *object) ZOL_NOEXCEPT;

/* Moves rect (x, y, width, height) into area (the same form), then shrinks what still passes
   its right or bottom edge: a window placed by it lies wholly in area. */
ZOL_INTERNAL void consolewindow_fitrect(double rect[4], const double area[4]) ZOL_NOEXCEPT;
/* The console patcher's creation text for rect, title and toolbar id; the list box's creation
   text for rect, font name and size. */
ZOL_INTERNAL int32_t zolwindowcontroller_patchertext(char *out, size_t size, const double rect[4],
                                                     const char *title,
                                                     const char *toolbar) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t zolwindowcontroller_viewertext(char *out, size_t size, const double rect[4],
                                                    const char *fontname,
                                                    double fontsize) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
