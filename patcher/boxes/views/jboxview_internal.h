// SPDX-License-Identifier: GPL-3.0-or-later
/* The box view record shared by the box view's files (jboxview*.cpp): what a box that shows a
   patcher keeps for it. The record lives in the box's obex under "jboxview"; the box frees it
   with itself. Main thread. */
#pragma once

#include <utility>
#include <vector>

#include "zol_jbox.h"
#include "patcher/boxes/views/jbox_views.h"

/* One contained view per patcher view showing the box, in the order they were made. */
using t_jboxview_views = std::vector<std::pair<t_object *, t_object *>>;

typedef struct jboxview {
    t_object ob;
    t_jbox *box;                 /* the owner; not owned */
    char saved_growboth;         /* the box's switches when the record was made */
    char saved_drawinlast;
    char viewvisibility;
    t_jboxview_views *views;     /* patcher view -> contained view (owned); made in the
                                    constructor, deleted in the destructor */
    double offset[2];            /* scroll offset of the contents */
    char dragging;
    double dragstart[2];         /* the last point of a contents drag */
    char lockeddragscroll, clickthrough, enablehscroll, enablevscroll;
    char bgmode;                 /* 0 transparent, 1 patcher colour, 2 the box's "bgcolor" */
    char border;
    double viewsize[4];          /* patching w, h, presentation w, h while shown; -1 unset */
    double hiddensize[4];        /* the same while hidden */
} t_jboxview;

/* The box's record, or null when it has none (it is not made here). */
t_jboxview *jboxview_record(t_object *box) noexcept;
/* The box's record, made on this ask when the box can display a view; else null. */
t_jboxview *jboxview_attached(t_object *box) noexcept;
/* The object asked for the box's view: the held object, or the box holding none. */
t_object *jboxview_asked(t_object *box) noexcept;
/* The eight attribute names in their fixed order. */
t_symbol *const *jboxview_attrnames() noexcept;
constexpr int jboxview_attrcount = 8;
/* The contained view of a patcher view, or null. */
t_object *jboxview_findview(t_jboxview *x, t_object *view) noexcept;
/* Adds the eight attributes to the box (jboxview_attrs.cpp). */
void jboxview_addattrs(t_jboxview *x) noexcept;
/* The box view's messages (jboxview_views.cpp): "notify" and "hittest". */
void jboxview_addmethods(t_class *c) noexcept;
/* The contained view hears "updateoffset" with the offset. */
void jboxview_sendoffset(t_jboxview *x, t_object *contained) noexcept;
/* Releases and frees the contained view of a patcher view, leaving the table without it. */
void jboxview_dropview(t_jboxview *x, t_object *view) noexcept;
