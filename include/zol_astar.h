// SPDX-License-Identifier: GPL-3.0-or-later
/* A* search for a path between two cells of an integer grid within a time budget (classes
   "astar" and "astarnode" of "nobox"). The grid is not stored: the owner object answers
   "movementcost" (search, current node, x, y, direction) and "heuristiccost" (search, x, y),
   both int32_t and called with the search object first (astar_getowner finds the owner); without them a straight step costs 10, a diagonal 14, and the estimate is 10
   times the Manhattan distance. Coordinates are meant to fit in 16 bits. One search per
   object; its nodes stay in the object until it is freed. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct astar t_astar;
typedef struct astarnode t_astarnode;

ZOL_API t_astar *astar_new(t_object *owner, int32_t budget_ms) ZOL_NOEXCEPT;
ZOL_API t_object *astar_getowner(t_astar *x) ZOL_NOEXCEPT;
/* Nonzero: only the four straight neighbours are tried. */
ZOL_API void astar_setfourway(t_astar *x, int32_t fourway) ZOL_NOEXCEPT;
/* 0 when the goal was reached; -1 when no path was found or the budget ran out. */
ZOL_API t_atom_long astar_search(t_astar *x, int32_t startx, int32_t starty, int32_t goalx,
                                 int32_t goaly) ZOL_NOEXCEPT;
ZOL_API t_astarnode *astar_findclosed(t_astar *x, int32_t px, int32_t py) ZOL_NOEXCEPT;
ZOL_API t_astarnode *astar_findopen(t_astar *x, int32_t px, int32_t py) ZOL_NOEXCEPT;
/* The path from the start to the goal as count (x, y) pairs in a new block (sysmem_freeptr);
   a count of 0 leaves the points unset. Answers the count. */
ZOL_API t_atom_long astar_getpath(t_astar *x, t_atom_long *count, int32_t **points) ZOL_NOEXCEPT;

/* A node's fields. */
ZOL_API t_astarnode *astarnode_getparent(t_astarnode *n) ZOL_NOEXCEPT;
ZOL_API int32_t astarnode_getx(t_astarnode *n) ZOL_NOEXCEPT;
ZOL_API int32_t astarnode_gety(t_astarnode *n) ZOL_NOEXCEPT;
ZOL_API int32_t astarnode_getg(t_astarnode *n) ZOL_NOEXCEPT;
ZOL_API int32_t astarnode_getdirection(t_astarnode *n) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
