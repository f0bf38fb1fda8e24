// SPDX-License-Identifier: GPL-3.0-or-later
/* What the grid's store tests share: a grid record with its three definition stores and no
   box around it, atoms from short descriptions, and a walk over a store's locations. */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "modules/vyx.tablegrid/functionblock.h"
#include "modules/vyx.tablegrid/tablegrid.h"
#include "zol_sysmem.h"

namespace tablegrid_stores {

/* A zeroed grid record as the box holds it, with its definition stores; freed with them. */
struct Grid {
    Grid()
    {
        x = reinterpret_cast<tablegrid *>(sysmem_newptrclear(sizeof(tablegrid)));
        x->precision = 2;
        x->celldefs = functionblock_new(x, FB_CELLDEFS);
        x->coldefs = functionblock_new(x, FB_LINEDEFS);
        x->rowdefs = functionblock_new(x, FB_LINEDEFS);
    }
    ~Grid()
    {
        functionblock_free(x->celldefs);
        functionblock_free(x->coldefs);
        functionblock_free(x->rowdefs);
        sysmem_freeptr(x);
    }
    Grid(const Grid &) = delete;
    Grid &operator=(const Grid &) = delete;
    tablegrid *x;
};

/* A functionblock freed at the end of the scope. */
struct Block {
    Block(tablegrid *owner, uint32_t type) : fb(functionblock_new(owner, type)) {}
    ~Block() { functionblock_free(fb); }
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;
    functionblock_operations &op() { return fb->operations; }
    functionblock *fb;
};

/* The locations of a store in its first/next order. */
inline std::vector<std::pair<int, int>> walk(functionblock *fb)
{
    std::vector<std::pair<int, int>> out;
    for (void *h = fb->operations.first(fb); h; h = fb->operations.next(fb, h))
        out.emplace_back(tablegrid_cellcol(fb, h), tablegrid_cellrow(fb, h));
    return out;
}

/* The same walk backwards, from last through prev. */
inline std::vector<std::pair<int, int>> walk_back(functionblock *fb)
{
    std::vector<std::pair<int, int>> out;
    for (void *h = fb->operations.last(fb); h; h = fb->operations.prev(fb, h))
        out.emplace_back(tablegrid_cellcol(fb, h), tablegrid_cellrow(fb, h));
    return out;
}

inline t_atom integer(t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

inline t_atom real(double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    return a;
}

inline t_atom name_atom(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

inline void *as_value(t_atom_long n)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(n));
}

}  // namespace tablegrid_stores
