// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector controller, class "inspectorcontroller" of "nobox": it shows the attributes of
   what is selected in the patcher view it watches, in an inspector window of its own (a tab
   bar of four views, a line and one inspector box), and keeps that display in step with the
   selection, the active window and the tab bar. One window controller per process follows the
   active window in a floating window; one drawer controller per window holder shows its window
   inside that holder's side drawer. The single inspector, class "singleinspector", inspects one
   object in a window of its own for that object's lifetime. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/inspector/inspector.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct inspectorcontroller {
    t_object ob;
    t_objectlist *inspectees;     /* owned; replaced whenever the shown set changes */
    t_object *window;             /* the window patcher; owned */
    t_object *windowview;         /* the patcher view showing the window */
    t_object *inspector;          /* the inspector box in the window */
    t_object *application;        /* the object bound to "zol" */
    t_object *watchedview;        /* the patcher view whose selection is shown */
    t_object *holder;             /* the watched view's holder; the key in the holder map */
    t_object *tabbar;             /* the tab box of the window; owned */
    char dragging;
    char intransaction;
    char selectionpending;
    char inspectpatcher;          /* with nothing selected, a drawer shows the patcher itself */
    t_object *shownpatcher;       /* the patcher shown because nothing was selected */
    int32_t currentview;          /* 0 Basic, 1 common, 2 Recent, 3 All */
    double tabheight;
    t_dictionary *savedwidths;    /* column widths kept while the window view was hidden */
    int32_t drawer;               /* 1 for a drawer controller */
    t_object *tabline;            /* the line under the tabs; owned */
} t_inspectorcontroller;

/* Registers "inspectorcontroller" in "nobox" once. */
ZOL_INTERNAL void inspectorcontroller_initclass(void) ZOL_NOEXCEPT;
/* A new controller (the window controller when it is the first of the process). */
ZOL_INTERNAL t_inspectorcontroller *inspectorcontroller_new(void) ZOL_NOEXCEPT;
/* The side drawer's way in: shows view's selection in its holder's drawer controller and opens
   that controller's window in the drawer; the window view. */
ZOL_INTERNAL t_object *inspectorcontroller_follow(t_object *view, long editname) ZOL_NOEXCEPT;
/* Shows the objects (object atoms) in the window controller (drawer 0) or in the drawer
   controller of view's holder (drawer 1); the controller used. */
ZOL_INTERNAL t_inspectorcontroller *inspectorcontroller_show(t_object *view, int32_t count,
                                                             t_atom *objects,
                                                             int32_t drawer) ZOL_NOEXCEPT;
/* Makes the window visible; the window view. */
ZOL_INTERNAL t_object *inspectorcontroller_open(t_inspectorcontroller *x,
                                                long editname) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspectorcontroller_checkselection(t_inspectorcontroller *x,
                                                     long refresh) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspectorcontroller_selectview(t_inspectorcontroller *x,
                                                 int32_t index) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspectorcontroller_settitle(t_inspectorcontroller *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspectorcontroller_savestate(t_inspectorcontroller *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspectorcontroller_restorestate(t_inspectorcontroller *x) ZOL_NOEXCEPT;
/* The controller's inspector box when it is live, else null. */
ZOL_INTERNAL t_inspector *inspectorcontroller_inspector(t_inspectorcontroller *x) ZOL_NOEXCEPT;
/* x when it is a live inspector controller, else null. */
ZOL_INTERNAL t_inspectorcontroller *inspectorcontroller_check(t_object *x) ZOL_NOEXCEPT;
/* The inspector box an owner (a controller or a single inspector) shows now, else null. */
ZOL_INTERNAL t_object *inspector_ownerinspector(t_object *owner) ZOL_NOEXCEPT;
/* The single inspector's box when x is a live single inspector, else null. */
ZOL_INTERNAL t_object *singleinspector_inspector(t_object *x) ZOL_NOEXCEPT;

/* The process's window controller, made with the classes. */
ZOL_INTERNAL t_inspectorcontroller *inspectorcontroller_window(void) ZOL_NOEXCEPT;
/* The Window menu's way to the floating window: it follows the active window's selection and
   is shown. */
ZOL_INTERNAL void inspectorcontroller_openwindow(void) ZOL_NOEXCEPT;

/* The process-wide inspect-patcher default new controllers copy. */
ZOL_INTERNAL char inspectorcontroller_inspectpatcherdefault(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspectorcontroller_setinspectpatcherdefault(char on) ZOL_NOEXCEPT;

/* The copy and paste of the selected row's attribute through the clipboard dictionary (key
   "attributes"), for both owners; owner is the controller or single inspector, inspector its
   box. */
ZOL_INTERNAL void inspector_copyattribute(t_inspector *inspector) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_pasteattribute(t_inspector *inspector) ZOL_NOEXCEPT;
/* The selected row, or null. */
ZOL_INTERNAL t_attreditor *inspector_selectedrow(t_inspector *inspector) ZOL_NOEXCEPT;
/* The class's commands with their enablers. */
ZOL_INTERNAL void inspectorcontroller_addcommands(t_class *c) ZOL_NOEXCEPT;

/* Registers "singleinspector" in "nobox" once. */
ZOL_INTERNAL void singleinspector_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
