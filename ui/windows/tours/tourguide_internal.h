// SPDX-License-Identifier: GPL-3.0-or-later
/* The guide of a guided tour ("tourguide", a "box" class): the tour read from its file, the tour
   window, and the stop it shows with that stop's holes, buttons and listeners. The holder
   component reads the holes and colours through the guide's attributes. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_object.h"

/* One stop of the tour, in the order of the file's "stops". */
typedef struct tourstop {
    t_symbol *id;         /* null when the stop gave no "id" */
    t_symbol *patcher;    /* the stop's file; null when it gave no "patcher" */
    t_atom_long locked;
    t_atom_long transparent;
    t_atom_long lockedit;
    t_symbol *subpatcher; /* the empty symbol: the file's top patcher */
} t_tourstop;

typedef struct tourguide {
    t_object ob;
    t_symbol *name;       /* the tour file's name; null for a guide made without one */
    t_tourstop *stops;
    t_atom_long stopcount;
    t_hashtab *stoptable; /* id to stop (not owned) */
    t_hashtab *maskcommands;
    t_hashtab *buttoncommands;
    t_atom_long current;
    t_atom_long width, height;
    t_symbol *title;
    t_atom_long locked;
    t_object *windowpatcher;
    t_object *windowview;
    t_object *stopview;
    t_object *stoppatcher;
    t_atom_long originx, originy;
    t_linklist *holes;    /* of four doubles each, owned */
    t_linklist *masks;    /* parallel to holes, not owned */
    t_object *holder;
    char closing;
    t_atom_long direction; /* previous index - new index at the last change */
    t_atom_long previous;
    double overlaycolor[4];
    double bgcolor[4];
    t_linklist *listeners; /* the current stop's tourlistener objects, not owned */
    t_object *stopfilepatcher;
    char trusted;          /* the tour came with the program or a package: its actions run */
} t_tourguide;

ZOL_EXTERN_C_BEGIN

/* The class ("box"), once. */
ZOL_INTERNAL void tourguide_initclass(void) ZOL_NOEXCEPT;
/* A guide for the tour file name (null: a guide that reads nothing), its file read; or null. */
ZOL_INTERNAL t_tourguide *tourguide_make(t_symbol *name) ZOL_NOEXCEPT;

/* Reads the tour file into the guide's fields; nothing when it is not found or not read. */
ZOL_INTERNAL void tourguide_readfile(t_tourguide *x) ZOL_NOEXCEPT;
/* The stop of that id, or null. */
ZOL_INTERNAL t_tourstop *tourguide_findstop(t_tourguide *x, t_symbol *id) ZOL_NOEXCEPT;

/* The holes of the current stop: emptied (made when missing), one added with its mask (null
   for none), and both lists freed. */
ZOL_INTERNAL void tourguide_clearholes(t_tourguide *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void tourguide_addhole(t_tourguide *x, const double *rect,
                                    t_object *mask) ZOL_NOEXCEPT;
ZOL_INTERNAL void tourguide_freeholes(t_tourguide *x) ZOL_NOEXCEPT;
/* The tour window and its stops. */
ZOL_INTERNAL void tourguide_openwindow(t_tourguide *x) ZOL_NOEXCEPT;
/* Makes the stop of that id current; "no tour stop %s" and nothing else when there is none. */
ZOL_INTERNAL void tourguide_gotostop(t_tourguide *x, t_symbol *id) ZOL_NOEXCEPT;
ZOL_INTERNAL void tourguide_next(t_tourguide *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void tourguide_prev(t_tourguide *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void tourguide_clearstop(t_tourguide *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void tourguide_buildstop(t_tourguide *x, t_symbol *file, t_symbol *subpatcher,
                                      t_atom_long transparent,
                                      t_atom_long lockedit) ZOL_NOEXCEPT;
/* The last top-level box's sub-patcher whose "name" or "title" is name, else patcher. */
ZOL_INTERNAL t_object *tourguide_findsubpatcher(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL void tourguide_scanmasks(t_tourguide *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void tourguide_scanbuttons(t_tourguide *x) ZOL_NOEXCEPT;
/* The toolbar item of command in the window's frame, relative to the frame; 0 when found. */
ZOL_INTERNAL t_zol_err tourguide_locatetoolbaritem(t_tourguide *x, t_symbol *command,
                                                   double *rect) ZOL_NOEXCEPT;
ZOL_INTERNAL void tourguide_refreshmasks(t_tourguide *x) ZOL_NOEXCEPT;
/* What a tour button asks for: a way through the tour or a message to the window. */
ZOL_INTERNAL void tourguide_action(t_tourguide *x, t_symbol *what) ZOL_NOEXCEPT;
/* Adds the messages ("bang", "notify", "updatecommand", "dblclick") to the class. */
ZOL_INTERNAL void tourguide_addmessages(t_class *c) ZOL_NOEXCEPT;

/* The boxes of a tour stop ("tourbutton", "tourmask", "tourlistener", "tourpatcher"), once. */
ZOL_INTERNAL void tourboxes_initclasses(void) ZOL_NOEXCEPT;

/* The attributes the holder component reads, added to the guide's class. */
ZOL_INTERNAL void tourguide_addholderattributes(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
