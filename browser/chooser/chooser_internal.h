// SPDX-License-Identifier: GPL-3.0-or-later
/* The list chooser box: a one-column list of text items shown through a table view, filled
   by messages or from a folder, a collection or a file kind, that reports the chosen item and
   can preview items on a linked media player. The item list is guarded by the box's own
   critical region, since messages may come from other threads while the view draws; nothing is
   sent while it is held. Main thread unless said otherwise. */
#pragma once

#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jdataview.h"
#include "zol_jgraphics.h"
#include "zol_clock.h"
#include "zol_sched.h"
#include "zol_systhread.h"

/* The C++ part of a chooser: made in the constructor, deleted in the destructor. */
struct ChooserItems {
    std::vector<std::string> items;  /* under the lock */
    std::vector<t_object *> drags;   /* the row objects handed to drags; freed with the box */
};

typedef struct chooser {
    t_jbox box;
    t_jrgba bgcolor;
    t_jrgba stripecolor;
    t_jrgba textcolor;
    t_jrgba selectioncolor;
    char useselectioncolor;
    t_outlet *outlets[6];      /* left to right */
    t_object *dv;              /* the table view; owned */
    ChooserItems *list;        /* owned */
    int32_t margin;
    int32_t effectivemargin;
    int32_t headerheight;
    t_symbol *headerlabel;
    char enabledrag;
    int32_t selected;          /* 0-based */
    char selecting;            /* the view's echo of our own selection is ignored */
    char focus;
    char marginstale;
    char autopopulate;
    char showdotfiles;
    char factorycontent;
    t_symbol *prefix;
    int32_t prefixmode;        /* 0 concatenate, 1 prepend, 2 ignore */
    t_symbol *collection;
    int16_t folder;            /* path id; 0 without a folder */
    int32_t depth;
    int32_t types[64];         /* four-character codes */
    int32_t typecount;
    t_symbol *filekind;
    t_symbol *filtertext;
    char preview;
    /* preview */
    char playing;
    char playerkind;           /* 1 vyx.movie(~), 2 movie/imovie, 3 other */
    double position;           /* 0..1 */
    int32_t playingindex;      /* -1: that item is gone */
    t_object *player;          /* attached */
    t_clock *pollclock;        /* owned */
    t_qelem *pollqelem;        /* owned */
    t_symbol *startmessage;
    double rowheight;
    char multiselect;
    t_critical lock;           /* guards list */
    char selectedclick;
    double lastoutput;         /* ms, scheduler time */
    t_qelem *refresh;          /* owned; rebuilds the rows on the main thread */
    t_qelem *reselect;         /* owned; moves the view's row selection on the main thread */
} t_chooser;

ZOL_INTERNAL void chooser_initclass(void) ZOL_NOEXCEPT;

/* Shared between the chooser's files. */
ZOL_INTERNAL void chooser_refresh(t_chooser *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void chooser_redraw(t_chooser *x) ZOL_NOEXCEPT;
/* The item at index, under the lock; false when there is none. */
ZOL_INTERNAL bool chooser_item(t_chooser *x, int32_t index, std::string &out) ZOL_NOEXCEPT;
/* The full name of an item in the chooser's folder. */
ZOL_INTERNAL std::string chooser_fullpath(t_chooser *x, const std::string &item) ZOL_NOEXCEPT;
ZOL_INTERNAL void chooser_populate(t_chooser *x) ZOL_NOEXCEPT;
/* The file database search a collection or kind source runs: "collection:" or "kind:" and the
   name (quoted when it holds a blank), " factory:true" with factory content. */
ZOL_INTERNAL void chooser_searchtext(t_chooser *x, char *text, size_t size) ZOL_NOEXCEPT;
ZOL_INTERNAL void chooser_addsourceattributes(t_class *c) ZOL_NOEXCEPT;
/* The file database search a collection or kind source calls (text, dictionary that takes the
   rows under "sqlresult"); null puts back the browser's own. For tests. */
typedef int32_t (*t_chooser_searchcall)(const char *text, t_dictionary *d);
ZOL_INTERNAL void chooser_setsearchcall(t_chooser_searchcall call) ZOL_NOEXCEPT;
/* An attribute's label and category, through the translation table. */
ZOL_INTERNAL void chooser_attrlabel(t_class *c, const char *name, const char *label,
                                    const char *category) ZOL_NOEXCEPT;
ZOL_INTERNAL void chooser_addpreviewmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void chooser_preview_init(t_chooser *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void chooser_preview_free(t_chooser *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void chooser_unlink(t_chooser *x) ZOL_NOEXCEPT;
/* Asks the linked player its play state and takes it in. */
ZOL_INTERNAL void chooser_askplaystate(t_chooser *x) ZOL_NOEXCEPT;
/* The click test on the preview icon of row (1-based) at (px, py). */
ZOL_INTERNAL void chooser_preview_click(t_chooser *x, int32_t row, double px,
                                        double py) ZOL_NOEXCEPT;
ZOL_INTERNAL void chooser_paint_icon(t_chooser *x, t_jgraphics *g, int32_t index, double h,
                                     t_jrgba c) ZOL_NOEXCEPT;
ZOL_INTERNAL void *chooser_getrowobject(t_chooser *x, t_rowref row) ZOL_NOEXCEPT;
