// SPDX-License-Identifier: GPL-3.0-or-later
/* The panel's record and the calls its files share: the messages and notifications
   (patcherbrowser.cpp), the two list protocols (patcherbrowser_answers.cpp), the boxes and
   their layout (patcherbrowser_layout.cpp), the tabs and their saved states
   (patcherbrowser_tabs.cpp). Main thread. */
#pragma once

#include "browser/results/panel/patcherbrowser.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"

typedef struct patcherbrowser {
    t_object ob;
    t_object *patcher;        /* the panel's patcher, holding its boxes; freed with the panel */
    t_object *window;         /* its "rect" is the panel's size and place */
    t_object *view;           /* the target view */
    t_object *title, *field, *details, *separator;
    t_object *resultbox;      /* "results" or "photogrid" */
    t_object *tabbox;         /* "results" with the prefix "filtertab", or null */
    t_object *gridlabel, *gridindicator, *gridclick;
    t_object *listlabel, *listindicator, *listclick;
    t_symbol *category;
    t_symbol *searchtext;
    t_symbol *name_space;
    t_object *owner;
    t_object *model;
    t_object *changesource;
    t_dictionary *results;    /* retained; "results": the result dictionaries */
    t_dictionary *filter;     /* retained */
    t_dictionary *tabs;       /* the owner's; "tabs": each with "label" and "subcategories" */
    int32_t savedcount;       /* the result box's selection kept over a view switch */
    t_atom *saved;            /* sysmem block, or null */
    t_atom_long tab;          /* the tab chosen last; -1: none */
    t_atom_long subcategory;  /* current */
    t_atom_long pending;      /* chosen with the next tab selection; -1: none */
    char shrunk;
    char tallheader;
    char submenushowing;
    char freeing;
    char opening;             /* while the opener shows the window: activations are its own */
    char closepending;        /* a free is queued */
} t_patcherbrowser;

/* The record when x is a panel, else null. */
ZOL_INTERNAL t_patcherbrowser *patcherbrowser_check(t_object *x) noexcept;
/* Whether the owner's class has the message. */
ZOL_INTERNAL bool patcherbrowser_ownerhas(t_patcherbrowser *x, const char *message) noexcept;
/* The owner's symbol attribute, the empty symbol when it has none. */
ZOL_INTERNAL t_symbol *patcherbrowser_ownersym(t_patcherbrowser *x, const char *name) noexcept;
/* The result dictionary of row, or null. */
ZOL_INTERNAL t_dictionary *patcherbrowser_result(t_patcherbrowser *x, t_atom_long row) noexcept;
/* The number of atoms under key of d; 0 without d or the array. */
ZOL_INTERNAL t_atom_long patcherbrowser_arraycount(t_dictionary *d, const char *key) noexcept;
/* The atoms under key of d (the array's own), or null. */
ZOL_INTERNAL t_atom *patcherbrowser_arrayatoms(t_dictionary *d, const char *key,
                                               t_atom_long *count) noexcept;
/* A symbol atom, or the text of a string object; else the empty symbol. */
ZOL_INTERNAL t_symbol *patcherbrowser_atomtext(const t_atom *a) noexcept;
/* Replaces the retained dictionary in *slot by d (retaining d; d may be null). */
ZOL_INTERNAL void patcherbrowser_retain(t_dictionary **slot, t_dictionary *d) noexcept;

ZOL_INTERNAL void patcherbrowser_sendquery(t_patcherbrowser *x) noexcept;
/* The search field and the title box, made once. */
ZOL_INTERNAL void patcherbrowser_makefixedboxes(t_patcherbrowser *x) noexcept;
/* The result box and the tab list, made anew. */
ZOL_INTERNAL void patcherbrowser_makeboxes(t_patcherbrowser *x) noexcept;
ZOL_INTERNAL void patcherbrowser_layout(t_patcherbrowser *x, double width,
                                        double height) noexcept;
/* Lays out for the window's "rect". */
ZOL_INTERNAL void patcherbrowser_relayout(t_patcherbrowser *x) noexcept;
/* To the list (1) or the grid (0). */
ZOL_INTERNAL void patcherbrowser_switchview(t_patcherbrowser *x, bool list) noexcept;
ZOL_INTERNAL void patcherbrowser_paintswitcher(t_patcherbrowser *x, bool list) noexcept;

ZOL_INTERNAL void patcherbrowser_choosetab(t_patcherbrowser *x, t_atom_long tab,
                                           t_atom_long subcategory) noexcept;
ZOL_INTERNAL void patcherbrowser_savetabstate(t_patcherbrowser *x) noexcept;
/* Whether a saved tab was found and selected. */
ZOL_INTERNAL bool patcherbrowser_restoretabstate(t_patcherbrowser *x) noexcept;
ZOL_INTERNAL void patcherbrowser_submenupopup(t_patcherbrowser *x, t_atom_long tab,
                                              const t_rect *rect) noexcept;

/* Adds the "results_" and "filtertab_" answers to the class. */
ZOL_INTERNAL void patcherbrowser_addanswers(t_class *c) noexcept;
/* Registers "browserdragger"; a new one for (panel, row, file name, kind). */
ZOL_INTERNAL void browserdragger_initclass(void) noexcept;
ZOL_INTERNAL t_object *browserdragger_new(t_object *panel, t_atom_long row, t_symbol *filename,
                                          t_symbol *kind) noexcept;
/* Registers "patcherbrowserfield". */
ZOL_INTERNAL void patcherbrowserfield_initclass(void) noexcept;
