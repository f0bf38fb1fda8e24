// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's data source interface. A functionblock holds one store (the box's own cells, its
   cell or line definitions) or an adapter to an outside source, and a fixed table of fifteen
   operations; the box reads and writes cells only through them. Handles are opaque pointers
   that only the functionblock that gave them interprets. Main thread, like the box. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "zol_atom.h"
#include "zol_binbuf.h"
#include "zol_object.h"

struct tablegrid;

enum : uint32_t {
    FB_CELLS = 1,     /* the own cell store */
    FB_CELLDEFS = 2,  /* per-cell definitions */
    FB_LINEDEFS = 3,  /* per-column or per-row definitions, at (index, 0) */
    FB_COLL = 4,
    FB_MATRIX = 5,
    FB_SIGNAL = 6,
};

/* Definition attribute codes: setcell's count on a definition store. */
enum : int16_t {
    FB_ATTR_LABEL = 100,  /* cell definitions: the label symbol (or null) */
    FB_ATTR_SIZE = 100,   /* line definitions: width or height in pixels, 0 the box default */
    FB_ATTR_FGDEFAULT = 101,
    FB_ATTR_FG = 102,  /* pointer to four doubles */
    FB_ATTR_BGDEFAULT = 103,
    FB_ATTR_BG = 104,  /* pointer to four doubles */
    FB_ATTR_JUST = 105,
    FB_ATTR_PRECISION = 106,
    FB_ATTR_READONLY = 107,
};

/* Atoms of a definition's saved form, and of the older form still read. */
constexpr int FB_DEFINITION_ATOMS = 14;
constexpr int FB_DEFINITION_OLD_ATOMS = 12;
/* Room of a gettext buffer. */
constexpr int FB_TEXT_SIZE = 4096;

struct cellref {
    uint32_t type;
    int32_t col;
    int32_t row;
    void *data;  /* FB_CELLS: the cell's atom list; definitions: the definition record */
};

struct functionblock;

/* The operations, in slot order. Integers travel in setcell's pointer for the integer codes. */
struct functionblock_operations {
    void *(*getcell)(functionblock *fb, int32_t col, int32_t row);
    void (*setcell)(functionblock *fb, int32_t col, int32_t row, int16_t count, void *value);
    bool (*clearcell)(functionblock *fb, int32_t col, int32_t row);
    t_atombuf *(*getatoms)(functionblock *fb, int32_t col, int32_t row);
    cellref *(*cellinfo)(functionblock *fb, void *handle);
    bool (*gettext)(functionblock *fb, int32_t col, int32_t row, char *text);
    void *(*first)(functionblock *fb);
    void *(*next)(functionblock *fb, void *handle);
    void *(*prev)(functionblock *fb, void *handle);
    void *(*last)(functionblock *fb);
    int32_t (*getcount)(functionblock *fb, int32_t col, int32_t row);
    void *(*savecell)(functionblock *fb, int32_t col, int32_t row, t_atom *out);
    void (*loadcell)(functionblock *fb, int32_t col, int32_t row, int16_t count,
                     const t_atom *atoms);
    int32_t (*setattr)(functionblock *fb, t_symbol *attribute, int32_t ac, const t_atom *av);
    void (*update)(functionblock *fb);
};

struct functionblock {
    uint32_t type;
    t_atombuf *scratch;  /* the last list built for a caller; owned, replaced on the next */
    cellref *ref;        /* what cellinfo filled; owned, made on first use */
    void *data;          /* the source's own record */
    tablegrid *owner;
    functionblock_operations operations;
};

/* A new functionblock of the type (1 to 6) for the box, or null: an unknown type posts
   "Unknown functionblock setup type.", a source that cannot be made frees the table. */
functionblock *functionblock_new(tablegrid *owner, uint32_t type) noexcept;
/* Tears down the source and frees the table; an unknown type posts "Unknown functionblock
   teardown type." and still frees the rest. Null does nothing. */
void functionblock_free(functionblock *fb) noexcept;

/* The cellref of fb, made on first use; null when it cannot be made. */
cellref *functionblock_ref(functionblock *fb) noexcept;

/* Each source's set-up (its record, or null) and teardown, and its operations. */
void *cellstore_new(functionblock *fb) noexcept;
void cellstore_free(void *data) noexcept;
void cellstore_operations(functionblock_operations *ops) noexcept;
void *celldefs_new(functionblock *fb) noexcept;
void celldefs_free(void *data) noexcept;
void celldefs_operations(functionblock_operations *ops) noexcept;
void *linedefs_new(functionblock *fb) noexcept;
void linedefs_free(void *data) noexcept;
void linedefs_operations(functionblock_operations *ops) noexcept;

/* The atoms' texts joined by single blanks into text (FB_TEXT_SIZE bytes, ended): symbols as
   they are, integers in decimal, floats with precision digits, other atoms as nothing. */
void functionblock_atomstext(char *text, int32_t n, const t_atom *av, int32_t precision) noexcept;

/* The outside sources (coll, matrix, signal) are given to the factory by the box's class set-up,
   so the stores alone can be built without the box; until then they cannot be made. */
void functionblock_setkind(uint32_t type, void *(*make)(functionblock *fb),
                           void (*free)(void *data),
                           void (*operations)(functionblock_operations *ops)) noexcept;

/* Clears every cell of the store, first to last, until none is left or one is refused. */
void functionblock_empty(functionblock *fb) noexcept;

/* The handle's column and row as two integer atoms; the column or the row alone (0 when
   cellinfo gives nothing). */
void tablegrid_cellcoords(functionblock *fb, void *handle, t_atom *out) noexcept;
int32_t tablegrid_cellcol(functionblock *fb, void *handle) noexcept;
int32_t tablegrid_cellrow(functionblock *fb, void *handle) noexcept;
