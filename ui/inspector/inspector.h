// SPDX-License-Identifier: GPL-3.0-or-later
/* The "inspector" box: the client of a three-column table view whose rows are the attributes
   of its inspectees (and of the objects those boxes hold), one attreditor row per attribute,
   grouped in one section per category of the view now shown. The box applies edits to every
   inspectee, as one undo step of their patcher when they are boxes, and follows them through
   "notify". Everything here runs on the main thread except "notify", which hands what arrives
   on other threads to the main thread through one coalescing queue element. */
#pragma once

#include "platform/internal_api.h"
#include "ui/inspector/attreditor.h"
#include "ui/inspector/objectlist.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_jdataview.h"
#include "zol_jgraphics.h"
#include "zol_sched.h"

ZOL_EXTERN_C_BEGIN

/* One per category that has rows: a plain memory block in the categories table. */
typedef struct inspector_category {
    t_jdataview_section *section;  /* made for it in the current view, or null */
    char hasshownrows;
    int32_t menuitem;              /* item number in the last category menu */
} t_inspector_category;

/* A common-tab row test handed out by a controller: 1 when the attribute name of the object
   (a row's first member) is shown. */
typedef int32_t (*t_inspector_filter)(t_object *object, t_symbol *name);

struct inspector_handover;  /* notifications from other threads, behind a lock */

typedef struct inspector {
    t_jbox box;
    t_jrgba selectedrow;           /* the theme's "inspector_selectedrow" at creation */
    t_objectlist *held;            /* the inspectees' held objects when they have rows; owned */
    /* Shared with the rows: the rows table (owned), the inspectees (owned), the table view
       (owned), both row colours, "showsaveable", "cluelookupattr" and "clueclass". */
    t_inspector_rowstate rowstate;
    double name_width, name_minwidth, name_maxwidth;
    double attrname_width, attrname_minwidth, attrname_maxwidth;
    double value_width, value_minwidth, value_maxwidth;
    double rowheight;              /* handed to the view truncated */
    char autosize, boxtarget, attrvisible;
    int32_t untitled;              /* number of the next added attribute, from 1 */
    char objtype, modal, savelasttab;  /* kept for the owners; never read here */
    int32_t top_inset, bottom_inset;
    int32_t editing;               /* begin changes not yet ended; nested ones count too */
    t_object *controller;          /* the owning controller; not owned */
    t_object *listener;            /* hears "inspectorchange" for edits outside a patcher */
    t_symbol *viewname;
    t_atom_long viewindex;         /* the view now shown, -1 before the first */
    t_hashtab *categories;         /* category symbol -> t_inspector_category; owned */
    t_symbol *filtertext;          /* the empty symbol when none */
    uint32_t menutime;             /* ms when the category menu last closed; 1 while open */
    t_dictionary *sectionstates;   /* view name -> section name -> open; owned */
    t_atom_long stepserial;        /* the controller's top step when the edit began */
    t_object *steppatcher;         /* the patcher whose controller the edit's step is on */
    char iconsheld;                /* this inspector keeps the icon cache */
    t_qelem *handoverqelem;        /* runs what other threads handed over */
    struct inspector_handover *handover;
} t_inspector;

/* The family's start-up step: shared state, classes, the recent file's hook with the
   preferences and the four preferences. Once; a later call does nothing. */
ZOL_INTERNAL void inspector_initclasses(void) ZOL_NOEXCEPT;
/* Builds the class once and registers it in "box". */
ZOL_INTERNAL void inspector_initclass(void) ZOL_NOEXCEPT;
/* x when it is a live inspector box, else null. */
ZOL_INTERNAL t_inspector *inspector_check(t_object *x) ZOL_NOEXCEPT;

ZOL_INTERNAL void inspector_setheadervisible(t_inspector *x, int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_setattrnamesvisible(t_inspector *x, int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t inspector_getattrnamesvisible(t_inspector *x) ZOL_NOEXCEPT;
/* The row for the attribute, or null. */
ZOL_INTERNAL t_attreditor *inspector_findrow(t_inspector *x, t_symbol *name) ZOL_NOEXCEPT;

/* The view names and the other names the views use, made once (the class makes them). */
ZOL_INTERNAL void inspector_initsymbols(void) ZOL_NOEXCEPT;
/* Views: 0 basic, 1 common, 2 recent, 3 all, 4 category. */
ZOL_INTERNAL void inspector_selectview(t_inspector *x, t_atom_long index) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_selectcategory(t_inspector *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *inspector_viewname(t_inspector *x, t_atom_long index) ZOL_NOEXCEPT;
/* The all tab's category menu; tab is the pressed tab's name, offset its left edge. */
ZOL_INTERNAL void inspector_categorymenu(t_inspector *x, t_object *tabbar, t_symbol *tab,
                                         t_atom_long offset) ZOL_NOEXCEPT;
/* Opens the section of that category and closes the others, then shows it. */
ZOL_INTERNAL void inspector_opencategory(t_inspector *x, t_symbol *category) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_markbasic(t_inspector *x) ZOL_NOEXCEPT;
/* Every row out of the view, every section but the first gone, no category marked shown. */
ZOL_INTERNAL void inspector_clearrows(t_inspector *x) ZOL_NOEXCEPT;
/* The categories table, an entry for every row's category. */
ZOL_INTERNAL void inspector_makecategories(t_inspector *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *attreditor_getcategory(t_attreditor *row) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t attreditor_matchesfilter(t_attreditor *row, t_symbol *text) ZOL_NOEXCEPT;
/* The two common-tab filters the controllers hand out. */
ZOL_INTERNAL int32_t inspector_colorfilter(t_object *object, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t inspector_layoutfilter(t_object *object, t_symbol *name) ZOL_NOEXCEPT;

/* Recent attributes and the last view. */
ZOL_INTERNAL void inspector_addrecent(void *unused, t_object *object, t_symbol *name,
                                      int32_t boxattr) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t inspector_isrecent(t_attreditor *row, t_object *object, t_symbol *name,
                                        int32_t boxattr) ZOL_NOEXCEPT;
/* Kind 1: the preferences were read from folder path; kind 2: they were written there. */
ZOL_INTERNAL void inspector_recenthook(int32_t kind, int16_t path) ZOL_NOEXCEPT;
ZOL_INTERNAL void objectlist_setlasttab(t_objectlist *x, t_symbol *viewname) ZOL_NOEXCEPT;
/* The cached image of an SVG file; *image untouched when it is not found. Never free it. */
ZOL_INTERNAL void inspector_svgicon(t_symbol *name, t_jsurface **image) ZOL_NOEXCEPT;

/* Each inspector keeps the icons while it lives; the last one to go lets them go. */
ZOL_INTERNAL void inspector_icons_retain(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_icons_release(void) ZOL_NOEXCEPT;

/* Edits and row commands. */
ZOL_INTERNAL void inspector_beginchange(t_inspector *x, t_symbol *column,
                                        t_attreditor *row) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_setattrvalue(t_inspector *x, t_symbol *column, t_attreditor *row,
                                         int32_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_endchange(t_inspector *x, t_symbol *column) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_revert(t_inspector *x, t_attreditor *row) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_setdefault(t_inspector *x, t_symbol *column,
                                       t_attreditor *row) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_setnameddefault(t_inspector *x, t_symbol *column,
                                            t_attreditor *row) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_setfrozen(t_inspector *x, t_symbol *column,
                                      t_attreditor *row) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_addattr(t_inspector *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_removeattr(t_inspector *x, t_attreditor *row) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_redrawattr(t_inspector *x, t_symbol *name) ZOL_NOEXCEPT;

/* The shared font panel, when one is shown, follows the inspectees' font. */
ZOL_INTERNAL void inspector_updatefontpanel(t_inspector *x) ZOL_NOEXCEPT;
/* "notify"; any thread. */
ZOL_INTERNAL void *inspector_notify(t_inspector *x, t_symbol *s, t_symbol *message,
                                    void *sender, void *data) ZOL_NOEXCEPT;
/* The hand-over's making and freeing, and the number of runs it made on the main thread. */
ZOL_INTERNAL void inspector_handover_new(t_inspector *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void inspector_handover_free(t_inspector *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long inspector_handover_runs(t_inspector *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
