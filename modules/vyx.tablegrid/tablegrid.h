// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid box's instance record and the box operations its stores and other files call. The
   record is zeroed kernel memory after a signal box header: pointers, numbers and symbols only.
   Every location is column first, then row, both from 0. Main thread. */
#pragma once

#include <cstdint>

#include "functionblock.h"
#include "zol_audio.h"
#include "zol_clock.h"
#include "zol_fileformat.h"
#include "zol_geometry.h"
#include "zol_sched.h"

struct tablegrid_views;

struct tablegrid {
    t_pxjbox box;
    tablegrid_views *views;
    int32_t cols, rows, colwidth, rowheight, readonly, border, grid, savemode, rowhead, colhead,
        vscroll, hscroll, automouse, selmode, hsync, vsync, selsync, outmode, precision, just;
    int32_t datadirty;  /* a changed cell marks the patcher dirty */
    t_jrgba fgcolor, bgcolor, gridlinecolor, bordercolor, headercolor, textcolor, hcellcolor,
        sccolor, stcolor, sgcolor;
    int32_t fblend, bblend;  /* percent */
    t_object *patcher;       /* bound to "#P" when made; gets the dirty mark */
    t_symbol *ref;           /* the referred coll or matrix, or null */
    int32_t refkind;         /* 0 nothing, 1 coll, 2 matrix */
    int32_t collchanges;
    int32_t interval;  /* ms between readings of a referred source */
    int32_t refchanged;
    functionblock *cells;      /* the data shown */
    functionblock *selection;  /* selected locations only */
    functionblock *celldefs;
    functionblock *coldefs;  /* at (column, 0) */
    functionblock *rowdefs;  /* at (row, 0) */
    void *cellout, *editout, *syncout, *dumpout;
    t_qelem *redrawqelem, *scrollqelem, *colsqelem, *rowsqelem;
    int32_t constructing;  /* 1 until the box is ready */
    int32_t lastscroll[4];  /* first row, first column, last row, last column last sent */
    char quietsync;
    int32_t lastselcol, lastselrow;
    char override;  /* lets restoring and resizing from a source pass the read-only guard */
    char scrollchanged, forceselect;
    int32_t hasfocus;
    int32_t pendingcols, pendingrows;  /* what the attributes were last given */
    char referenced;                   /* a coll or matrix is shown: cells are not saved */
    int32_t lastfileop;                /* 1 read, 2 write */
    char readmode, writemode;
    t_symbol *filename;
    int16_t filepath;
    int16_t filebinary;
    t_fourcc filetype;
    int32_t hitarea, hpart, vpart;
    t_pt lastpoint;
    int32_t mousemods, dragmode;
    int32_t vrepeat;
    t_object *vrepeatview;
    int32_t vrepeatcount;
    t_clock *vrepeatclock;
    t_qelem *vrepeatqelem;
    int32_t hrepeat;
    t_object *hrepeatview;
    int32_t hrepeatcount;
    t_clock *hrepeatclock;
    t_qelem *hrepeatqelem;
    t_symbol *signalmode;
    char signalusecols;
    /* The signal meter the perform routine reads: published and taken back atomically by the
       main thread; meterusers counts perform calls inside it, so it is freed only after the
       audio thread has let go. Both only through std::atomic_ref. */
    void *meter;
    int32_t meterusers;
    functionblock *owncells;  /* the own cells kept aside while a meter is shown */
};

inline t_object *tablegrid_object(tablegrid *x) noexcept
{
    return reinterpret_cast<t_object *>(x);
}

/* The effective justification, precision and read-only state of a cell: the cell definition
   wins over the column definition, which wins over the row definition, which wins over the
   box attribute; -1 in a definition means not set. While a coll is referred, column 0 is
   read-only (it shows the coll's indices). */
int32_t tablegrid_celljust(tablegrid *x, int32_t col, int32_t row) noexcept;
int32_t tablegrid_cellprecision(tablegrid *x, int32_t col, int32_t row) noexcept;
int32_t tablegrid_cellreadonly(tablegrid *x, int32_t col, int32_t row) noexcept;

/* Marks the patcher dirty; the data variant only while datadirty is on. */
void tablegrid_setdirty(tablegrid *x) noexcept;
void tablegrid_setdirty_data(tablegrid *x) noexcept;

/* The redraw step: when the queue next runs, the box's layers are invalidated in every view
   and one repaint is asked for. */
void tablegrid_redraw(tablegrid *x) noexcept;
/* Apply the pending column or row count (the routines of colsqelem and rowsqelem): cells and
   selected locations beyond a smaller count go; the read-only guard refuses unless overridden. */
void tablegrid_applycols(tablegrid *x) noexcept;
void tablegrid_applyrows(tablegrid *x) noexcept;
