// SPDX-License-Identifier: GPL-3.0-or-later
/* The banks window of a device hub: a small patcher of its own ("param_banks_window", in
   "nobox", made by the hub on "showbankswindow") holding one "param_banks_windata" box, whose
   table view shows the hub's bank records as its rows: the name and the eight slots, a menu of
   the automatable parameters in each slot. Main thread. */
#pragma once

#include "params/banks/param_bank.h"
#include "platform/internal_api.h"
#include "zol_jbox.h"
#include "zol_linklist.h"

struct t_param_banks_windata {
    t_jbox box;
    t_object *dv;           /* the table view; owned */
    t_object *owner;        /* the param_banks_window; not owned */
    double selectcolor[4];
    double brgba[4];
    double frgba[4];
    double rowheight;
    char guard;             /* set while a cell edit is told */
};

struct t_param_banks_window {
    t_object ob;
    t_object *patcher;  /* owned */
    t_object *view;
    t_object *windata;
    t_object *hub;
};

/* Registers both classes once. */
ZOL_INTERNAL void param_banks_window_initclass(void) noexcept;
ZOL_INTERNAL void param_banks_windata_initclass(void) noexcept;
/* All rows replaced by the list's records; the row at index deleted (the view cleared when it
   was the only one); a record inserted as the row at index (clamped to the row count). */
ZOL_INTERNAL void param_banks_windata_setrows(t_param_banks_windata *x, t_linklist *list) noexcept;
ZOL_INTERNAL void param_banks_windata_deleterow(t_param_banks_windata *x, t_atom_long index) noexcept;
ZOL_INTERNAL void param_banks_windata_insertrow(t_param_banks_windata *x, t_atom_long index,
                                                t_param_bank *b) noexcept;
/* The window's rectangle the next one opens at: 50, 100, 1050 by 300 until a window closes. */
ZOL_INTERNAL void param_banks_window_rect(double out[4]) noexcept;
