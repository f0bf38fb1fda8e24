// SPDX-License-Identifier: GPL-3.0-or-later
/* The watchpoint window: the controller ("tapcontroller", the window patcher and its saved
   column widths and place), the viewer box ("tapviewer", the table of watchpoints) and one row
   object per watchpoint ("tapdisplay"). The watchpoints tell the viewer of new ones and of a
   refresh through the calls here; with no viewer they do nothing. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_jbox.h"
#include "zol_linklist.h"

struct tapcontroller {
    t_object ob;
    t_object *viewer;              /* the "tapviewer" box of the window; attached */
    t_object *window;              /* the hidden patcher shown as the window; attached */
    t_dictionary *columnwidths;    /* read from and written to "tapwindow.zolpref"; owned */
};

struct tapviewer {
    t_jbox box;
    t_object *dv;          /* the table view; owned */
    t_linklist *rows;      /* the "tapdisplay" rows, in table order; owns them */
    double brgba[4];       /* background; red, green, blue, alpha from 0 to 1 */
    double frgba[4];
    double frgba2[4];
    double rowheight;      /* pixels */
};

struct tapdisplay {
    t_object ob;
    t_object *wiretap;     /* attached; the row goes with it */
    t_object *viewer;      /* the viewer box holding the row */
    t_symbol *patchertitle; /* the title of the watchpoint's patcher when the row was made */
};

ZOL_INTERNAL void tapwindow_initclasses(void) noexcept;
ZOL_INTERNAL void tapviewer_initclass(void) noexcept;
ZOL_INTERNAL void tapdisplay_initclass(void) noexcept;
/* The one controller and the one viewer while they exist, else null. */
ZOL_INTERNAL tapcontroller *tapcontroller_current(void) noexcept;
ZOL_INTERNAL tapviewer *tapviewer_current(void) noexcept;
/* A row for a new watchpoint; a redraw of every row. Nothing without a viewer. */
ZOL_INTERNAL void tapviewer_wiretapadded(t_object *wiretap) noexcept;
ZOL_INTERNAL void tapviewer_refresh(void) noexcept;
/* A row object for the watchpoint in the viewer, or null. */
ZOL_INTERNAL tapdisplay *tapdisplay_new(t_object *wiretap, t_object *viewer) noexcept;
/* The viewer takes a row out of its table and list and frees it (its watchpoint went). */
ZOL_INTERNAL void tapviewer_droprow(tapviewer *x, tapdisplay *row) noexcept;
/* The mode an action cell shows (0 none, 1 watch, 2 break, 3 break/watch, 4 print) and the mode
   of such an index. */
ZOL_INTERNAL int32_t tapviewer_actionindex(int32_t mode) noexcept;
ZOL_INTERNAL int32_t tapviewer_actionmode(int32_t index) noexcept;
