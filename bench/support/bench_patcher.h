// SPDX-License-Identifier: GPL-3.0-or-later
/* Patchers of object boxes for the patcher benchmarks: the boxes hold objects of "zpbench", a
   class with one outlet, made from dictionaries as a loaded document makes them. */
#pragma once

#include <vector>

#include "zol_dictionary.h"
#include "zol_object.h"

/* An empty patcher; the caller frees it. */
t_object *benchpatcher_new();
/* A box dictionary of class zolclass with text (null: none) at (x, y), 40 by 20; the caller
   frees it. */
t_dictionary *benchpatcher_boxdictionary(const char *zolclass, const char *text, double x,
                                         double y);
/* A "zpbench" object box at (x, 0) in patcher. */
t_object *benchpatcher_addbox(t_object *patcher, double x);
/* count boxes in rows of perRow, 60 units apart across and 40 down, each 50 by 20. */
std::vector<t_object *> benchpatcher_addrows(t_object *patcher, int count, int perRow);
/* Connects n boxes into a ring, each outlet 0 to the next box's inlet 0. */
void benchpatcher_connectring(t_object *patcher, t_object **boxes, int n);

/* A view stand-in for canvases: its "locked", "presentation", "gridsnap" and "snaptoobjects"
   attributes, nothing else; the caller frees it. */
struct t_benchview {
    t_object ob;
    char locked, presentation;
    char gridsnap, snaptoobjects;
};
t_object *benchpatcher_plainview();
