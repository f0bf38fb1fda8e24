// SPDX-License-Identifier: GPL-3.0-or-later
/* The table view ("jdataview"): a client object that answers the cell
   messages, named columns, rows identified by the client's row ids, enabled states of rows and
   cells, the selection, and theme-linked colours. Each patcher view that shows the table holds
   one view of it; the table tells its views of every change by a named notification.
   The cell messages a client answers, each called from code with machine words:
     "getcelltext" (column name, row, char *buffer, t_atom_long size)
     "getcellvalue" (column name, row, t_atom_long *handled, t_atom *value)
     row component messages (column name, row, t_atom_long *kind, t_atom_long *options)
     value messages (column name, row, t_atom_long ac, t_atom *av), between the column's
       begin and end change messages (column name, row) when it has them
     "getcellfiletypes" (column name, row, t_atom_long *count, t_fourcc **types, char *free it)
     "textcolor" (column name, row, t_jrgba *colour)
     "getcelltextstyle" (column name, row, t_atom_long *style: 1 bold)
     "getcellmenu" (column name, row, t_atom_long *count, t_atom **items: a new block of
       symbols the caller frees with sysmem_freeptr), for a menu cell, whose value message
       gets the chosen item's index
     "doubleclick" (column name, row), for a double click on a text cell
     "selected" (column name, row) for a cell selected by a click or jdataview_selectcell,
     "selectedrow" (row) for a row that joined a view's selection, "unselected" () for a
     view's selection that became empty.
   Main thread. */
#pragma once

#include "zol_dictionary.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef void *t_rowref;
typedef struct t_jcolumn t_jcolumn;
/* A named group of rows, owned by its table; "default" is the first and is always there. */
typedef struct t_jdataview_section t_jdataview_section;

/* Where a row or cell change happened: the data of row and cell notifications. */
typedef struct t_jdataview_cell {
    int32_t row;      /* index within its section; -1: every row */
    int32_t column;   /* column id; -1: every column */
    void *section;    /* the row's section */
    int32_t value;    /* "rowenabled", "cellenabled": 1 enabled, 0 disabled */
} t_jdataview_cell;

/* Cell kinds a row component message answers. */
enum { JCOLUMN_COMPONENT_NONE = 0, JCOLUMN_COMPONENT_CHECKBOX = 1,
       JCOLUMN_COMPONENT_TEXTEDITOR = 2, JCOLUMN_COMPONENT_SLIDER = 3,
       JCOLUMN_COMPONENT_COLOR = 4, JCOLUMN_COMPONENT_MENU = 5 };
/* Options bits of a text cell. */
enum { JCOLUMN_TEXT_ONESYMBOL = 0x1, JCOLUMN_TEXT_HASBUTTON = 0x8,
       JCOLUMN_TEXT_CHOOSEBUTTON = 0x10, JCOLUMN_DISABLED = 0x1000 };

ZOL_API void jdataview_initclass(void) ZOL_NOEXCEPT;
/* A new empty table; free with object_free (its components leave their views). */
ZOL_API t_object *jdataview_new(void) ZOL_NOEXCEPT;
ZOL_API void jdataview_setclient(t_object *dv, t_object *client) ZOL_NOEXCEPT;
ZOL_API t_object *jdataview_getclient(t_object *dv) ZOL_NOEXCEPT;
/* Settings that tell every view, each time, also when the value is unchanged; a flag is
   stored as 0 or 1. */
ZOL_API void jdataview_setheight(t_object *dv, int32_t height) ZOL_NOEXCEPT;  /* row height */
ZOL_API void jdataview_setfontname(t_object *dv, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API void jdataview_setfontsize(t_object *dv, double size) ZOL_NOEXCEPT;
ZOL_API void jdataview_setcolumnheaderheight(t_object *dv, double height) ZOL_NOEXCEPT;
ZOL_API void jdataview_setrowcolor1(t_object *dv, const t_jrgba *colour) ZOL_NOEXCEPT;
ZOL_API void jdataview_setrowcolor2(t_object *dv, const t_jrgba *colour) ZOL_NOEXCEPT;
ZOL_API void jdataview_setselectcolor(t_object *dv, const t_jrgba *colour) ZOL_NOEXCEPT;
ZOL_API void jdataview_setbordercolor(t_object *dv, const t_jrgba *colour) ZOL_NOEXCEPT;
ZOL_API void jdataview_setborderthickness(t_object *dv, int32_t thickness) ZOL_NOEXCEPT;
ZOL_API void jdataview_setkeyfocusable(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jdataview_setcanpaste(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jdataview_setcancopy(t_object *dv, int32_t on) ZOL_NOEXCEPT;
/* Several rows selected at once; without it a selection holds one row. */
ZOL_API void jdataview_setcanselect(t_object *dv, int32_t on) ZOL_NOEXCEPT;
/* Plain settings: stored only (drawgrid and customselectcolor keep the low byte given). */
ZOL_API void jdataview_setautosizeright(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jdataview_setautosizebottom(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jdataview_setautosizerightcolumn(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jdataview_setdragenabled(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jdataview_setusegradient(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jdataview_setusesystemfont(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jdataview_setusecharheightfont(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jdataview_setdrawgrid(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jdataview_setcustomselectcolor(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jdataview_setcolumnheadercluemsg(t_object *dv, t_symbol *message) ZOL_NOEXCEPT;
/* 1 between a column's begin change and end change messages. */
ZOL_API void jdataview_setchanging(t_object *dv, int32_t on) ZOL_NOEXCEPT;
/* Plain stores (no view is told), set while the client builds its table: a line under every
   row, flat section headers, the lines above (on at first) and below each section header,
   column header clues, the top and bottom inset of client-coloured cell grounds (one value
   for both), the object whose styles the menu cells offer, the column type-to-select
   searches, and the client's main value column. */
ZOL_API void jdataview_setrowdividers(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getrowdividers(t_object *dv) ZOL_NOEXCEPT;
ZOL_API void jdataview_setflatsectionheaders(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getflatsectionheaders(t_object *dv) ZOL_NOEXCEPT;
ZOL_API void jdataview_setsectionheaderlines(t_object *dv, int32_t top,
                                             int32_t bottom) ZOL_NOEXCEPT;
ZOL_API void jdataview_getsectionheaderlines(t_object *dv, int32_t *top,
                                             int32_t *bottom) ZOL_NOEXCEPT;
ZOL_API void jdataview_setheaderclues(t_object *dv, int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getheaderclues(t_object *dv) ZOL_NOEXCEPT;
ZOL_API void jdataview_setcellinset(t_object *dv, int32_t inset) ZOL_NOEXCEPT;
ZOL_API void jdataview_getcellinset(t_object *dv, int32_t *top, int32_t *bottom) ZOL_NOEXCEPT;
ZOL_API void jdataview_setstyleobject(t_object *dv, t_object *styles) ZOL_NOEXCEPT;
ZOL_API t_object *jdataview_getstyleobject(t_object *dv) ZOL_NOEXCEPT;
ZOL_API void jdataview_setsearchcolumn(t_object *dv, t_jcolumn *column) ZOL_NOEXCEPT;
ZOL_API t_jcolumn *jdataview_getsearchcolumn(t_object *dv) ZOL_NOEXCEPT;
ZOL_API void jdataview_setvaluecolumn(t_object *dv, t_jcolumn *column) ZOL_NOEXCEPT;
ZOL_API t_jcolumn *jdataview_getvaluecolumn(t_object *dv) ZOL_NOEXCEPT;
/* Shows or hides every view's scroll bars, and those of views made later. 0. */
ZOL_API t_zol_err jdataview_setscrollvisible(t_object *dv, int32_t vertical,
                                             int32_t horizontal) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getheight(t_object *dv) ZOL_NOEXCEPT;
ZOL_API t_symbol *jdataview_getfontname(t_object *dv) ZOL_NOEXCEPT;
ZOL_API double jdataview_getfontsize(t_object *dv) ZOL_NOEXCEPT;
ZOL_API double jdataview_getcolumnheaderheight(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getcanpaste(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getcancopy(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getcanselect(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getkeyfocusable(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getautosizeright(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getautosizebottom(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getautosizerightcolumn(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getdragenabled(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getusegradient(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getusesystemfont(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getusecharheightfont(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getdrawgrid(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getcustomselectcolor(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getchanging(t_object *dv) ZOL_NOEXCEPT;
ZOL_API void jdataview_getscrollvisible(t_object *dv, int32_t *vertical,
                                        int32_t *horizontal) ZOL_NOEXCEPT;
/* Colours by attribute name: "rowcolor1", "rowcolor2", "selectcolor", "bordercolor",
   "headerbgcolor", "headertextcolor", "headerlinecolor" (each four doubles, so
   jcolor_linkcolor can bind them; setting the attribute only repaints). */
ZOL_API t_jrgba jdataview_getcolor(t_object *dv, t_symbol *attribute) ZOL_NOEXCEPT;
/* The text colour of a cell whose client gives none, read from the theme each time. */
ZOL_API t_jrgba jdataview_getdefaulttextcolor(void) ZOL_NOEXCEPT;

/* Columns, in order; before (a column name) inserts ahead of it, a name of no column (or
   null) appends. A hidden column is told as "columnadded_hidden". */
ZOL_API t_jcolumn *jdataview_addcolumn(t_object *dv, t_symbol *name,
                                       t_symbol *before) ZOL_NOEXCEPT;
ZOL_API t_jcolumn *jdataview_addcolumn_hidden(t_object *dv, t_symbol *name,
                                              t_symbol *before) ZOL_NOEXCEPT;
/* Takes the column out of the table (the views hear "columndeleted" first); it stays
   allocated until the table is freed. */
ZOL_API void jdataview_deletecolumn(t_object *dv, t_jcolumn *column) ZOL_NOEXCEPT;
/* A name of no column posts "jdataview: no column <name> to delete" and changes nothing. */
ZOL_API void jdataview_colname_delete(t_object *dv, t_symbol *name) ZOL_NOEXCEPT;
/* With two columns of one name, the first in the table's order. */
ZOL_API t_jcolumn *jdataview_getnamedcolumn(t_object *dv, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_getnumcolumns(t_object *dv) ZOL_NOEXCEPT;
/* In the first view's header order (hidden columns counted), else the table's order. */
ZOL_API t_jcolumn *jdataview_getnthcolumn(t_object *dv, int32_t index) ZOL_NOEXCEPT;
/* -1 for a name of no column; null for an id of none. */
ZOL_API t_atom_long jdataview_colname2id(t_object *dv, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_symbol *jdataview_id2colname(t_object *dv, t_atom_long id) ZOL_NOEXCEPT;
/* Kept for old callers: always 1, and does nothing. */
ZOL_API int32_t jdataview_colname_getvisible(t_object *dv, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API void jdataview_colname_setvisible(t_object *dv, t_symbol *name,
                                          int32_t visible) ZOL_NOEXCEPT;
/* The column's place among the visible columns of the first view's header; -1 when it is
   hidden, not in the table, or the table has no view. */
ZOL_API int32_t jdataview_getcolumnvisibleindex(t_object *dv, t_jcolumn *column) ZOL_NOEXCEPT;
/* To that place in the table's order; it is then placed before the column that was there. */
ZOL_API void jdataview_movecolumn(t_object *dv, t_jcolumn *column,
                                  int32_t position) ZOL_NOEXCEPT;
/* *widths: a new dictionary (the caller frees it) of each column of the first view's header,
   in header order, to its width, or 0 when hidden; empty without a view. */
ZOL_API void jdataview_savecolumnwidths(t_object *dv, t_dictionary **widths) ZOL_NOEXCEPT;
/* For each entry naming a column: 0 hides it, another width shows it at that width. */
ZOL_API void jdataview_restorecolumnwidths(t_object *dv, t_dictionary *widths) ZOL_NOEXCEPT;
ZOL_API t_symbol *jcolumn_getname(t_jcolumn *c) ZOL_NOEXCEPT;
/* Unique over every column of every table: a process-wide count from 1. */
ZOL_API t_atom_long jcolumn_getid(t_jcolumn *c) ZOL_NOEXCEPT;
/* 1 ascending (at first), 0 descending. */
ZOL_API int32_t jcolumn_getsortdirection(t_jcolumn *c) ZOL_NOEXCEPT;
/* The setters that tell the views do so only when the value changes. */
ZOL_API void jcolumn_setlabel(t_jcolumn *c, t_symbol *label) ZOL_NOEXCEPT;
ZOL_API t_symbol *jcolumn_getlabel(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setwidth(t_jcolumn *c, int32_t width) ZOL_NOEXCEPT;
ZOL_API int32_t jcolumn_getwidth(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setminwidth(t_jcolumn *c, int32_t width) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setmaxwidth(t_jcolumn *c, int32_t width) ZOL_NOEXCEPT;
ZOL_API int32_t jcolumn_getminwidth(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API int32_t jcolumn_getmaxwidth(t_jcolumn *c) ZOL_NOEXCEPT;
/* Returns the flag as stored, 0 or 1. */
ZOL_API int32_t jcolumn_setnumeric(t_jcolumn *c, int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t jcolumn_getnumeric(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API void jcolumn_sethideable(t_jcolumn *c, int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t jcolumn_gethideable(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setsortable(t_jcolumn *c, int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t jcolumn_getsortable(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setdraggable(t_jcolumn *c, int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t jcolumn_getdraggable(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setvisible(t_jcolumn *c, int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t jcolumn_getvisible(t_jcolumn *c) ZOL_NOEXCEPT;
/* A check box column sends its value message; null makes it neither that nor numeric. */
ZOL_API void jcolumn_setcheckbox(t_jcolumn *c, t_symbol *message) ZOL_NOEXCEPT;
ZOL_API int32_t jcolumn_getcheckbox(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setreference(t_jcolumn *c, void *reference) ZOL_NOEXCEPT;
ZOL_API void *jcolumn_getreference(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setrowcomponentmsg(t_jcolumn *c, t_symbol *message) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setvaluemsg(t_jcolumn *c, t_symbol *value, t_symbol *begin,
                                 t_symbol *end) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setcellcluemsg(t_jcolumn *c, t_symbol *message) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setcustompaint(t_jcolumn *c, t_symbol *message) ZOL_NOEXCEPT;
/* A click on a cell of the column sends the client that message with (column name, row,
   double point[2]: the click in the cell's coordinates). */
ZOL_API void jcolumn_setclickmsg(t_jcolumn *c, t_symbol *message) ZOL_NOEXCEPT;
/* The client's method of that name is the comparison: t_atom_long f(t_rowref a, t_rowref b),
   non-zero when a comes before b. */
ZOL_API void jcolumn_setcustomsort(t_jcolumn *c, t_symbol *message) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setcelltextcolormsg(t_jcolumn *c, t_symbol *message) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setcelltextstylemsg(t_jcolumn *c, t_symbol *message) ZOL_NOEXCEPT;
/* Keeps the low byte: with it the client orders the rows itself between its two
   "sortdata" messages. */
ZOL_API void jcolumn_setoverridesort(t_jcolumn *c, int32_t on) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setinitiallysorted(t_jcolumn *c, int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t jcolumn_getinitiallysorted(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API void jcolumn_setindentspacing(t_jcolumn *c, double pixels) ZOL_NOEXCEPT;
ZOL_API double jcolumn_getindentspacing(t_jcolumn *c) ZOL_NOEXCEPT;
/* Tells the views of the column's table that notification, with the column. */
ZOL_API void jcolumn_update(t_jcolumn *c, t_symbol *notification) ZOL_NOEXCEPT;
ZOL_API t_symbol *jcolumn_getrowcomponentmsg(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API t_symbol *jcolumn_getvaluemsg(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API t_symbol *jcolumn_getbeginchangemsg(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API t_symbol *jcolumn_getendchangemsg(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API t_symbol *jcolumn_getcellcluemsg(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API t_symbol *jcolumn_getcustompaint(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API t_symbol *jcolumn_getcustomsort(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API int32_t jcolumn_getoverridesort(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API t_symbol *jcolumn_getcelltextcolormsg(t_jcolumn *c) ZOL_NOEXCEPT;
ZOL_API t_symbol *jcolumn_getcelltextstylemsg(t_jcolumn *c) ZOL_NOEXCEPT;
/* The name of the column this one was placed before, null for none. */
ZOL_API t_symbol *jcolumn_getinsertbefore(t_jcolumn *c) ZOL_NOEXCEPT;

/* Sections, in order. A new one comes after the others, with no rows; a closed section's rows
   are not shown, and its selected rows leave the selection. */
ZOL_API t_jdataview_section *jdataview_newsection(t_object *dv, const char *name, void *data,
                                                  void *icon, char open,
                                                  char headervisible) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_numsections(t_object *dv) ZOL_NOEXCEPT;
/* Null when n is not below the number of sections. */
ZOL_API t_jdataview_section *jdataview_getnthsection(t_object *dv, int32_t n) ZOL_NOEXCEPT;
ZOL_API t_symbol *jdataview_section_getname(t_object *dv, t_jdataview_section *s) ZOL_NOEXCEPT;
ZOL_API void *jdataview_section_geticon(t_object *dv, t_jdataview_section *s) ZOL_NOEXCEPT;
ZOL_API void *jdataview_section_getdata(t_object *dv, t_jdataview_section *s) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_section_isopen(t_object *dv, t_jdataview_section *s) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_section_headervisible(t_object *dv,
                                                t_jdataview_section *s) ZOL_NOEXCEPT;
/* Stored only. */
ZOL_API void jdataview_section_setheadervisible(t_object *dv, t_jdataview_section *s,
                                                int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_section_getnumrows(t_object *dv, t_jdataview_section *s) ZOL_NOEXCEPT;
/* Null outside 0 .. rows - 1. */
ZOL_API t_rowref jdataview_section_getrowid(t_object *dv, t_jdataview_section *s,
                                            int32_t position) ZOL_NOEXCEPT;
/* Opens or closes a section; the views hear "numrowschanged" when it changes. */
ZOL_API void jdataview_section_setopen(t_object *dv, t_jdataview_section *s,
                                       int32_t open) ZOL_NOEXCEPT;
/* Every section opened or closed by the byte at its place (one byte per section at least). */
ZOL_API void jdataview_setsectionopenness(t_object *dv, const char *open) ZOL_NOEXCEPT;
/* *open: a new zero-filled block of one byte per section and one more (sysmem_freeptr). */
ZOL_API void jdataview_getsectionopenness(t_object *dv, char **open) ZOL_NOEXCEPT;

/* Rows: a row id appears once in the whole table and is never null. Without a section they go
   to and leave the first section; each change tells the views "numrowschanged". */
ZOL_API void jdataview_addrow(t_object *dv, t_rowref row) ZOL_NOEXCEPT;
ZOL_API void jdataview_addrowtosection(t_object *dv, t_jdataview_section *s,
                                       t_rowref row) ZOL_NOEXCEPT;
ZOL_API void jdataview_deleterow(t_object *dv, t_rowref row) ZOL_NOEXCEPT;
ZOL_API void jdataview_deleterowfromsection(t_object *dv, t_jdataview_section *s,
                                            t_rowref row) ZOL_NOEXCEPT;
/* Several rows at once, told once; rows already in the table are left out. */
ZOL_API void jdataview_addrows(t_object *dv, int32_t n, t_rowref *rows) ZOL_NOEXCEPT;
ZOL_API void jdataview_addrowstosection(t_object *dv, t_jdataview_section *s, int32_t n,
                                        t_rowref *rows) ZOL_NOEXCEPT;
/* Ahead of the row at the position; a position past the end appends. */
ZOL_API void jdataview_insertrow(t_object *dv, int32_t position, t_rowref row) ZOL_NOEXCEPT;
ZOL_API void jdataview_insertrowinsection(t_object *dv, t_jdataview_section *s,
                                          int32_t position, t_rowref row) ZOL_NOEXCEPT;
/* In one batch; the rows that stay keep their order. */
ZOL_API void jdataview_deleterows(t_object *dv, int32_t n, t_rowref *rows) ZOL_NOEXCEPT;
ZOL_API void jdataview_deleterowsfromsection(t_object *dv, t_jdataview_section *s, int32_t n,
                                             t_rowref *rows) ZOL_NOEXCEPT;
/* The rows as the views show them, a new null-terminated block (sysmem_freeptr), with their
   number in *count; null while the table has no view. */
ZOL_API t_rowref *jdataview_section_getallrows(t_object *dv, t_jdataview_section *s,
                                               int32_t *count) ZOL_NOEXCEPT;
ZOL_API t_rowref *jdataview_getallrows(t_object *dv) ZOL_NOEXCEPT;
/* Empties every section and drops all but the first. */
ZOL_API void jdataview_clear(t_object *dv) ZOL_NOEXCEPT;
/* The row's place in its section, and the section; a row of none: -1 and a null section
   (so the calls below that take a row do nothing for it). */
ZOL_API int32_t jdataview_row2id(t_object *dv, t_rowref row,
                                 t_jdataview_section **section) ZOL_NOEXCEPT;
/* Rows of every section, open or closed; the n-th counts through the sections in order. */
ZOL_API int32_t jdataview_getnumrows(t_object *dv) ZOL_NOEXCEPT;
ZOL_API t_rowref jdataview_getnthrow(t_object *dv, int32_t index) ZOL_NOEXCEPT;
ZOL_API void jdataview_enablerow(t_object *dv, t_rowref row, int32_t enabled) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_isrowenabled(t_object *dv, t_rowref row) ZOL_NOEXCEPT;
/* A column name not in the table does nothing. */
ZOL_API void jdataview_enablecell(t_object *dv, t_symbol *column, t_rowref row,
                                  int32_t enabled) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_iscellenabled(t_object *dv, t_symbol *column,
                                        t_rowref row) ZOL_NOEXCEPT;
/* The views show the row, learn that rows were removed, or redraw. The two redraws may be
   called from any thread: from another than the main one they reach the views when the main
   queue runs. A null row, or a null or empty column name, redraws every cell once when the
   main queue runs, however often it is asked before; a column name not in the table does so
   at once. */
ZOL_API void jdataview_showrow(t_object *dv, t_rowref row) ZOL_NOEXCEPT;
ZOL_API void jdataview_numrowschanged(t_object *dv) ZOL_NOEXCEPT;
ZOL_API void jdataview_redrawrow(t_object *dv, t_rowref row) ZOL_NOEXCEPT;
ZOL_API void jdataview_redrawcolumn(t_object *dv, t_symbol *column) ZOL_NOEXCEPT;
/* A named column's cell of a row not shown (in a closed section or none) does nothing; any
   other redraws every cell once from the main queue. */
ZOL_API void jdataview_redrawcell(t_object *dv, t_symbol *column, t_rowref row) ZOL_NOEXCEPT;
ZOL_API void jdataview_redraw(t_object *dv) ZOL_NOEXCEPT;
/* Tells the views of a change of rows or cells: atoms column id, row index, section. A row
   change of row -1, a column change of column -1 or a cell change of either becomes
   "cellschanged" with no data; otherwise the name goes with a t_jdataview_cell. */
ZOL_API void jdataview_dispatchchange(t_object *dv, t_symbol *name, int32_t ac,
                                      t_atom *av) ZOL_NOEXCEPT;
/* The state of the sort under way, handed to the client by "sortdata" (column name, info)
   before a custom sort of each section and "sortdata" (column name, null) after it. */
typedef struct t_jdataview_sortinfo {
    t_jcolumn *column;
    char ascending;   /* 1 ascending, 0 descending */
    t_object *client;
    t_object *table;
} t_jdataview_sortinfo;

/* Sorts every section by the column, 1 ascending or 0 descending, stably: rows that compare
   equal keep their order. Text compares case-insensitively; a numeric column compares its
   values as doubles (a symbol is read as a number; one that holds none posts
   "<name>: bad number" and counts as 0). A column of no name or not sortable does nothing, and
   so does a sort asked for from inside a client's comparison (it is refused with an error).
   The views are not told. */
ZOL_API void jdataview_sort(t_object *dv, t_symbol *name, int32_t direction) ZOL_NOEXCEPT;
/* Sets the column's sort direction (1 ascending, 0 descending) and tells the views
   "sortcolumn"; with no view yet, the first view added hears it instead. */
ZOL_API void jdataview_sortcolumn(t_object *dv, t_symbol *name, int32_t direction) ZOL_NOEXCEPT;
/* The id of the column the first view is sorted by, 0 when none or without a view. */
ZOL_API t_atom_long jdataview_getsortcolumn(t_object *dv) ZOL_NOEXCEPT;
/* Every view sorts again by its sort column. */
ZOL_API void jdataview_resort(t_object *dv) ZOL_NOEXCEPT;

/* Selection: each view has its own. Calls without a view argument read the first view and
   answer 0 or null without one. */
/* Selects one row (null: none) or adds one to it, in every view. A client that has them hears
   "selectedrow" (row) for each row that joins a view's selection and "unselected" () when one
   becomes empty. */
ZOL_API void jdataview_selectrow(t_object *dv, t_rowref row, int32_t extend) ZOL_NOEXCEPT;
/* Every view selects the row alone and hears "selectcell"; then a client with "selected"
   hears it (column name, row) when both are given, and its answer is returned. */
ZOL_API void *jdataview_selectcell(t_object *dv, t_symbol *column, t_rowref row) ZOL_NOEXCEPT;
ZOL_API void *jdataview_selectcellinview(t_object *dv, t_object *patcherview, t_symbol *column,
                                         t_rowref row) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_selectedrowcount(t_object *dv) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_selectedrowcountforview(t_object *dv,
                                                  t_object *patcherview) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_hasselection(t_object *dv) ZOL_NOEXCEPT;
/* The selected rows in table order, a new null-terminated block (sysmem_freeptr); null when
   none is selected or there is no view. */
ZOL_API t_rowref *jdataview_getselectedrows(t_object *dv) ZOL_NOEXCEPT;
ZOL_API t_rowref *jdataview_getselectedrowsforview(t_object *dv,
                                                   t_object *patcherview) ZOL_NOEXCEPT;
ZOL_API int32_t jdataview_isrowselected(t_object *dv, t_rowref row) ZOL_NOEXCEPT;
/* Deletes the view's selected rows from whichever sections hold them, then empties that
   view's selection; the views hear "numrowschanged" once. */
ZOL_API void jdataview_deleteselectedrows(t_object *dv) ZOL_NOEXCEPT;
ZOL_API void jdataview_deleteselectedrowsforview(t_object *dv,
                                                 t_object *patcherview) ZOL_NOEXCEPT;
/* Sends the client message for each row of the null-terminated array in order: with percell
   (column name, row) for each column in display order, else (row). */
ZOL_API void jdataview_applytorows(t_object *dv, t_symbol *message, int32_t percell,
                                   t_rowref *rows) ZOL_NOEXCEPT;
ZOL_API void jdataview_applytoselectedrows(t_object *dv, t_symbol *message,
                                           int32_t percell) ZOL_NOEXCEPT;
/* The rows' non-empty cell texts in display order, separator between them, each row that has
   any ending in CR LF; *text a new block (sysmem_freeptr), untouched when there is no text. */
ZOL_API void jdataview_gettextinrows(t_object *dv, t_rowref *rows, const char *separator,
                                     char **text) ZOL_NOEXCEPT;

/* Editing: 300 ms later, on the main thread, every view selects the row and opens the cell's
   editor ("editcell"). Any thread; a table freed meanwhile is never reached. */
ZOL_API void jdataview_editcell(t_object *dv, t_symbol *column, t_rowref row) ZOL_NOEXCEPT;
/* While the first view's cell editor has the keyboard focus: its selected text to the
   clipboard, cut, or the clipboard pasted at its selection. Null. */
ZOL_API void *jdataview_cellcopy(t_object *dv) ZOL_NOEXCEPT;
ZOL_API void *jdataview_cellcut(t_object *dv) ZOL_NOEXCEPT;
ZOL_API void *jdataview_cellpaste(t_object *dv) ZOL_NOEXCEPT;
/* 0 without a focused cell editor; else 1 when flag is set or the editor has selected text. */
ZOL_API int32_t jdataview_iscelltextselected(t_object *dv, int32_t flag) ZOL_NOEXCEPT;
/* Type-to-select over the search column's texts, case-insensitively: selects and shows the
   row the typed text leads to. Empty text ends the search. 0. */
ZOL_API int32_t jdataview_typeselect(t_object *dv, const char *text) ZOL_NOEXCEPT;

/* Scrolling, in every view. */
ZOL_API void jdataview_forcecellvisible(t_object *dv, t_symbol *column,
                                        t_rowref row) ZOL_NOEXCEPT;
ZOL_API void jdataview_scrolltosection(t_object *dv, t_jdataview_section *s) ZOL_NOEXCEPT;
ZOL_API void jdataview_scrolltotop(t_object *dv) ZOL_NOEXCEPT;
/* The first view's scroll bar: its range low .. high and the visible start and size. 0, or -1
   without a view or scroll bar. */
ZOL_API t_zol_err jdataview_gethorizscrollvalues(t_object *dv, double *low, double *high,
                                                 double *start, double *size) ZOL_NOEXCEPT;
ZOL_API t_zol_err jdataview_getvertscrollvalues(t_object *dv, double *low, double *high,
                                                double *start, double *size) ZOL_NOEXCEPT;
/* Every view shows start .. start + size; a negative size shows an empty range at start. */
ZOL_API void jdataview_sethorizscrollvalues(t_object *dv, double start,
                                            double size) ZOL_NOEXCEPT;
ZOL_API void jdataview_setvertscrollvalues(t_object *dv, double start,
                                           double size) ZOL_NOEXCEPT;

ZOL_API int32_t jdataview_getnumviews(t_object *dv) ZOL_NOEXCEPT;
/* That view closes any pop-up editor or menu without committing it, or repaints. */
ZOL_API void jdataview_obscuring(t_object *dv, t_object *view) ZOL_NOEXCEPT;
ZOL_API void jdataview_repaintforview(t_object *dv, t_object *view) ZOL_NOEXCEPT;
/* Shows the table in a patcher view, inside box's component, or takes it out again. */
ZOL_API void jdataview_patchervis(t_object *dv, t_object *view, t_object *box) ZOL_NOEXCEPT;
ZOL_API void jdataview_patcherinvis(t_object *dv, t_object *view) ZOL_NOEXCEPT;
/* The box's new size when its container becomes width x height: the container's size less the
   box's position, on each side that follows; stored as its "patching_size". 1. */
ZOL_API int32_t jdataview_containersizechange(t_object *box, double width, double height,
                                              double *out_width, double *out_height,
                                              int32_t follow_right,
                                              int32_t follow_bottom) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
