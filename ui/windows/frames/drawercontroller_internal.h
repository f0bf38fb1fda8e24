// SPDX-License-Identifier: GPL-3.0-or-later
/* The side-drawer controller "drawercontroller" of "nobox": one per framed patcher view, made
   with the view as its argument. It knows the drawer's tabs and width and opens the panel of a
   tab: it makes the panel's patcher view on first use, keeps it until it is freed, and shows it
   by sending its view "opendrawerwithpatcherview" with the panel's view.
   The inspector, the console list window, the search sidebar and the parameter-mapping editor
   come from other parts of the interface, through the maker table below; a maker that is not
   set opens nothing. The reference panel is an object of the class "refbarwindow" of "nobox".
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct drawercontroller_makers {
    /* The inspector made to follow view; check asks for the selection at once. */
    t_object *(*followinspector)(t_object *view, long check);
    /* The patcher view of a new console list window, or null. */
    t_object *(*consoleview)(void);
    /* The patcher view of a new search sidebar, or null. */
    t_object *(*searchview)(void);
    /* The parameter-mapping editor of a top patcher, made on first use; null when none. */
    t_object *(*mappingseditor)(t_object *toppatcher);
} t_drawercontroller_makers;

/* The table, filled by start-up; a null entry opens nothing. */
ZOL_INTERNAL t_drawercontroller_makers *drawercontroller_makers(void) ZOL_NOEXCEPT;

/* Registers the class, the application attribute "drawerwidth" and the two preferences of new
   and help patchers showing the drawer; a second call does nothing. */
ZOL_INTERNAL void drawercontroller_initclass(void) ZOL_NOEXCEPT;

/* A controller for view, registering the class first when needed; null when none can be had. */
ZOL_INTERNAL t_object *drawercontroller_new(t_object *view) ZOL_NOEXCEPT;

/* Offers the click to the patcher's associated object first ("drawertabclicked"), else opens
   the tab's panel. */
ZOL_INTERNAL void drawercontroller_tabclicked(t_object *controller, t_symbol *tab) ZOL_NOEXCEPT;
/* "Inspector" when the view's "dialog" command is enabled, else (or without view) "Zol";
   both translated. */
ZOL_INTERNAL t_symbol *drawercontroller_defaulttab(t_object *controller) ZOL_NOEXCEPT;
ZOL_INTERNAL void drawercontroller_openreference(t_object *controller) ZOL_NOEXCEPT;
ZOL_INTERNAL void drawercontroller_openconsole(t_object *controller) ZOL_NOEXCEPT;
/* The console panel's view, once made; else null. */
ZOL_INTERNAL t_object *drawercontroller_consoleview(t_object *controller) ZOL_NOEXCEPT;
ZOL_INTERNAL void drawercontroller_opensearch(t_object *controller) ZOL_NOEXCEPT;
ZOL_INTERNAL void drawercontroller_openmappings(t_object *controller) ZOL_NOEXCEPT;

/* The default width a drawer opens with when its view has none of its own (400 at first). */
ZOL_INTERNAL t_atom_long drawercontroller_defaultwidth(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
