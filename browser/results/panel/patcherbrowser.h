// SPDX-License-Identifier: GPL-3.0-or-later
/* The file browser panel, "patcherbrowser" of "box": a small patcher window attached to one
   patcher view that browses the indexed files of one category. It lays out its own boxes (a
   title, a search field, filter tabs, a results list or thumbnail grid, a details box and a
   list/grid switch), answers its lists under the prefixes "results" and "filtertab", asks the
   category owner for what depends on the category and sends its queries to the browser
   model. A double-click inserts a file into the view's patcher; a drag carries
   "browserdragger" items. It closes when the user clicks elsewhere. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* Registers "patcherbrowser" (box), "browserdragger" (nobox) and the search field box
   "patcherbrowserfield", makes the view table and the saved tab states; once. */
ZOL_INTERNAL void patcherbrowser_initclass(void) noexcept;

/* Binds "zolfilebrowser" to the object the "File Browser" menu command reaches: it opens a
   panel of the audio files over the front patcher view, or closes the one there; once. */
ZOL_INTERNAL void patcherbrowser_initopener(void) noexcept;

/* What an opener hands a new panel. */
typedef struct patcherbrowser_setup {
    t_object *view;         /* the target view; items go into its patcher */
    t_symbol *category;     /* also the interface command whose check the panel clears */
    t_symbol *name_space;   /* the class namespace passed with every query */
    t_object *owner;        /* the category owner */
    t_object *model;        /* the browser model the queries go to */
    t_object *changesource; /* "update" from it re-sends the query; may be null */
    double rect[4];         /* where the panel's window goes, on the screen */
} t_patcherbrowser_setup;

/* Opens a panel for the setup: its patcher in a window of its own, the boxes made and laid
   out, entered in the view table, the query sent. Null without a view, owner or model. */
ZOL_INTERNAL t_object *patcherbrowser_open(const t_patcherbrowser_setup *setup) noexcept;
/* The panel whose target view is view, or null. */
ZOL_INTERNAL t_object *patcherbrowser_findbyview(t_object *view) noexcept;
/* The number of panels attached to view now. */
ZOL_INTERNAL t_atom_long patcherbrowser_viewcount(t_object *view) noexcept;
/* The process-wide saved tab states (the panel's own). */
ZOL_INTERNAL struct dictionary *patcherbrowser_tabstates(void) noexcept;

/* Which of a panel's boxes (null when it has none). */
enum patcherbrowser_part {
    PATCHERBROWSER_PATCHER, PATCHERBROWSER_WINDOW, PATCHERBROWSER_TITLE, PATCHERBROWSER_FIELD,
    PATCHERBROWSER_DETAILS, PATCHERBROWSER_SEPARATOR, PATCHERBROWSER_RESULTS,
    PATCHERBROWSER_TABS, PATCHERBROWSER_GRIDLABEL, PATCHERBROWSER_GRIDINDICATOR,
    PATCHERBROWSER_GRIDCLICK, PATCHERBROWSER_LISTLABEL, PATCHERBROWSER_LISTINDICATOR,
    PATCHERBROWSER_LISTCLICK
};
ZOL_INTERNAL t_object *patcherbrowser_part(t_object *panel, enum patcherbrowser_part part) noexcept;
