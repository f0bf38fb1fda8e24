// SPDX-License-Identifier: GPL-3.0-or-later
/* One row of an inspector: an "attreditor" object standing for one attribute of the inspected
   objects. It is the row id the table view hands back with every cell request, so the cell
   answers read the row (attribute name, object list, remembered values); it is also the drag
   item when a row is dragged out onto a patcher. The inspector holds its rows in its rows
   table (freeing the table frees them) and gives them the row state below. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/inspector/objectlist.h"
#include "zol_hashtab.h"
#include "zol_jdataview.h"
#include "zol_geometry.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* What an inspector shares with its rows. */
typedef struct inspector_rowstate {
    t_hashtab *rows;                /* attribute name -> its row; owned, frees the rows */
    t_objectlist *inspectees;       /* the inspected objects; not owned */
    t_object *dataview;             /* the table view showing the rows; null when none */
    t_jrgba frgba;                  /* cell colour of alternate rows */
    t_jrgba brgba;                  /* cell colour of the others */
    char showsaveable;              /* names of unsaved attributes in style 2 */
    char cluelookupattr;            /* clues are looked up in the clue table */
    t_symbol *clueclass;            /* the class name clues are looked up under */
    t_jdataview_sortinfo *sortdata; /* the sort under way, between its "sortdata" calls */
} t_inspector_rowstate;

typedef struct attreditor {
    t_object ob;
    t_object *attribute;            /* the first member's attribute object at creation */
    t_inspector_rowstate *inspector;
    t_objectlist *list;             /* the inspectees or the held objects; not owned */
    t_symbol *name;                 /* the attribute name; the key in the rows table */
    t_symbol *dragrole;             /* "attribute" */
    t_atom *revert;                 /* owned; the value before the first edit, or null */
    t_symbol *filestyle;            /* the style, once the value cell is a file cell */
    int32_t revertcount;
    char hasprototypevalue;         /* one member whose class prototype has the attribute */
    char shown;                     /* passes the current view's filter */
    char heldrow;                   /* a row over the held objects */
    char boxattr;                   /* every member's attribute is a box attribute */
    char basic;                     /* every member's attribute is basic, or "varname" */
} t_attreditor;

/* Kinds of cell component a row asks for. */
enum {
    ATTREDITOR_CELL_NONE = 0,
    ATTREDITOR_CELL_CHECKBOX = 1,
    ATTREDITOR_CELL_TEXT = 2,
    ATTREDITOR_CELL_SLIDER = 3,
    ATTREDITOR_CELL_COLOR = 4,
    ATTREDITOR_CELL_MENU = 5
};
#define ATTREDITOR_OPTION_DISABLED 0x1000

/* Room for the items of a menu cell. */
#define ATTREDITOR_MENU_ITEMS 512

ZOL_INTERNAL void attreditor_initclass(void) ZOL_NOEXCEPT;
/* Makes the row and stores it in the inspector's rows table under name. A row stored there
   before under that name leaves the table view first, then is freed. Null when it cannot be
   made. */
ZOL_INTERNAL t_attreditor *attreditor_new(t_inspector_rowstate *inspector, t_objectlist *list,
                                          t_symbol *name, int32_t shown,
                                          int32_t heldrow) ZOL_NOEXCEPT;
/* The value cell's kind and options word; also records the file style of file cells. */
ZOL_INTERNAL void attreditor_getcellkind(t_attreditor *x, t_atom_long *kind,
                                         t_atom_long *options) ZOL_NOEXCEPT;
/* The first member's present value becomes the revert values (left null when it has none). */
ZOL_INTERNAL void attreditor_keeprevert(t_attreditor *x) ZOL_NOEXCEPT;
/* 1 when the first member's value is no longer the revert values. */
ZOL_INTERNAL int32_t attreditor_differsfromrevert(t_attreditor *x) ZOL_NOEXCEPT;
/* Takes the row out of whichever section of the table view holds it; nothing when none does
   (rows of a view live in category sections, not only the first). */
ZOL_INTERNAL void attreditor_leaveview(t_object *dataview, t_attreditor *x) ZOL_NOEXCEPT;
/* attreditor_new for a shown row, then the row joins the table view. */
ZOL_INTERNAL t_attreditor *attreditor_addrow(t_inspector_rowstate *inspector, t_objectlist *list,
                                             t_symbol *name, int32_t heldrow) ZOL_NOEXCEPT;
/* The row leaves the table view, then the rows table, which frees it. */
ZOL_INTERNAL void attreditor_droprow(t_inspector_rowstate *inspector,
                                     t_attreditor *x) ZOL_NOEXCEPT;
/* The row's first member while it lives, and that member's attribute object; null else. */
ZOL_INTERNAL t_object *attreditor_firstmember(t_attreditor *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *attreditor_firstattribute(t_attreditor *x) ZOL_NOEXCEPT;
/* Row order: positive "order" first ascending, then none, then negative (-1 before -2); then
   names (sorted by the "attrname" column) or labels; reversed for a descending sort. */
ZOL_INTERNAL t_atom_long attreditor_compare(t_attreditor *a, t_attreditor *b) ZOL_NOEXCEPT;
ZOL_INTERNAL void attreditor_getclue(t_attreditor *x, t_symbol *column, t_symbol **title,
                                     t_symbol **text, t_atom_long *lookup,
                                     t_atom_long *flag) ZOL_NOEXCEPT;
/* A message box "name $1" in patcher as one undoable step, connected to box when given; the
   new box in *made when made is given (null when none was made). */
ZOL_INTERNAL t_zol_err attreditor_makemessagebox(t_attreditor *x, t_object *patcher,
                                                 t_object *box, t_object **made) ZOL_NOEXCEPT;
/* Renames an instance attribute (the "attrname" cell's new value). */
ZOL_INTERNAL void attreditor_rename(t_attreditor *x, t_symbol *newname) ZOL_NOEXCEPT;

/* Adds the inspector's cell answers for rows ("getcelltext", "getcellvalue", "getcellmenu",
   "value_rowcomponent", "name_sort" and the others) to an inspector class, whose objects
   answer "inspector_rowstate" with their row state. Main thread, while the class is built. */
ZOL_INTERNAL void inspector_addrowmethods(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
