// SPDX-License-Identifier: GPL-3.0-or-later
/* The console controller's record, shared by its files and nothing else. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZolWindowControllerComponentListener;
struct searchrow;

typedef struct zolwindowcontroller {
    t_object ob;
    t_object *patcher;         /* the console patcher; its window's closing frees it */
    t_object *patcherview;     /* the view showing it, or null */
    t_object *rootpatcher;     /* sidebar: the window's patcher */
    t_object *rootpatcherview; /* sidebar: that window's root view */
    t_object *viewer;          /* the list box in the patcher */
    char onlyerrors;
    char thispatcher;
    char menubusy;
    char now;
    char showtimestamps;
    char sidebar;
    std::vector<searchrow *> *searchrows;                 /* owned, top to bottom */
    ZolWindowControllerComponentListener *listener;       /* owned; window flavour */
    juce::Component::SafePointer<juce::Component> *listened; /* owned: the window it hears */
} t_zolwindowcontroller;

/* The command table (zolwindowcontroller_commands.cpp): each command's action, and its enabler
   (enabled, and the check mark in *checked). */
ZOL_INTERNAL void zolwindowcontroller_addcommands(t_class *c) noexcept;
ZOL_INTERNAL bool zolwindowcontroller_runcommand(t_zolwindowcontroller *x,
                                                 t_symbol *command) noexcept;
ZOL_INTERNAL bool zolwindowcontroller_enabled(t_zolwindowcontroller *x, t_symbol *command,
                                              bool *checked) noexcept;
/* "saveto": every console line's text, UTF-8, as the file; none for an empty console. 0 or
   the error. */
ZOL_INTERNAL int32_t zolwindowcontroller_saveto(t_zolwindowcontroller *x, const char *name,
                                                int16_t path) noexcept;

/* Search rows (zolwindowcontroller_rows.cpp): "insertsearchrow", "deletesearchrow",
   "searchchanged". */
ZOL_INTERNAL void zolwindowcontroller_addrowmessages(t_class *c) noexcept;
ZOL_INTERNAL void zolwindowcontroller_freerows(t_zolwindowcontroller *x) noexcept;
ZOL_INTERNAL void zolwindowcontroller_layoutrows(t_zolwindowcontroller *x, double width) noexcept;
ZOL_INTERNAL void zolwindowcontroller_applyrows(t_zolwindowcontroller *x) noexcept;
/* The window's tab now shows patcher: rows in "this patcher" mode take it as their value, and
   it becomes the single patcher while the "this patcher" command is on; the rows are applied
   again when any of it happened, which the answer tells. */
ZOL_INTERNAL bool zolwindowcontroller_followtab(t_zolwindowcontroller *x,
                                                t_object *patcher) noexcept;
