// SPDX-License-Identifier: GPL-3.0-or-later
/* The tables the documentation boxes list by section: the object browser's categories of
   object entries, and the query list's kinds of results, which one table holds for the whole
   process. The boxes own and fill them; the list views only read them and flip the open and
   show-all flags. Entries and results are objects (a drag carries them), their header first.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/widgets/hierarchicallistbox.h"
#include "zol_linklist.h"
#include "zol_jgraphics.h"
#include "zol_jsvg.h"
#include "zol_object.h"

/* One object class of a category. */
typedef struct _obc_entry {
    t_object ob;
    t_symbol *name;         /* the class name */
    t_symbol *description;  /* null: none */
} t_obc_entry;

typedef struct _obc_category {
    t_symbol *name;
    t_obc_entry **entries;  /* count of them */
    char open;
    char showall;
    int32_t count;
} t_obc_category;

/* One query result. */
typedef struct _query_result {
    t_object ob;
    t_symbol *name;
    t_symbol *filekind;     /* its file kind, which names its icon */
    t_symbol *description;  /* null: none */
} t_query_result;

typedef struct _query_kind {
    t_symbol *name;         /* shown as the header text */
    int32_t count;          /* of results */
    t_linklist *results;    /* of t_query_result, in display order; not owned by the list */
    char open;
    char showall;
} t_query_kind;

/* The process-wide kind table: the array and its count, as its owner last set them (none at
   first). The owner keeps both alive while set. */
ZOL_INTERNAL t_query_kind **querylist_kinds(int32_t *count) noexcept;
ZOL_INTERNAL void querylist_setkinds(t_query_kind **kinds, int32_t count) noexcept;

/* What the two views share. */
/* A surface's picture as an image (a copy); invalid for none or an outsized one. */
ZOL_INTERNAL juce::Image lists_surfaceimage(t_jsurface *surface) noexcept;
/* A drawing rendered to fit a width by height image; invalid for none. */
ZOL_INTERNAL juce::Image lists_svgimage(t_jsvg *svg, int width, int height) noexcept;
/* The icon of a file kind as an image; invalid when the kind has none. */
ZOL_INTERNAL juce::Image lists_kindicon(t_symbol *kind) noexcept;
/* A row of the documentation lists: its content as the model gives it, its first icon, name
   and " - " description, on the fill the graphics context holds. */
ZOL_INTERNAL void lists_paintrow(HierarchicalListBoxModel &model, void *section, int row,
                                 juce::Graphics &g, int width, int height) noexcept;
/* Resets the process-wide drag and gives it one item, the object, kept (not freed) by the
   drag; answers the drag's pointer text, empty without a drag. */
ZOL_INTERNAL juce::String lists_dragone(t_object *object) noexcept;
