// SPDX-License-Identifier: GPL-3.0-or-later
/* The record of the "photogrid" box, read by its grid components, and the calls the grid
   makes of it. The box asks its controller for results under the fixed prefix "results" and
   loads one tile per queue pass. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_geometry.h"
#include "zol_jbox.h"
#include "zol_sched.h"

class PhotoGrid2Component;

typedef struct photogrid_box {
    t_jbox box;
    t_object *view;             /* the view it is visible in, attached while visible */
    t_object *controller;       /* bound to controllername at creation; forgotten on its "free" */
    juce::Component::SafePointer<PhotoGrid2Component> *component; /* made in new, freed in free */
    t_qelem *loader;            /* one tile per pass */
    int32_t toload;             /* results of the running refresh */
    int32_t next;               /* index the next pass loads */
    t_symbol *controllername;
    t_jrgba bgcolor;
    t_jrgba imagebgcolor;
    t_symbol *kind;             /* "imagefile", "snippetfile" or one an image supplier knows */
    t_atom_long itemsize;       /* pixels; 0 counts as 80 */
    char centeringmode;
    char scalingmode;           /* 1 fit, 0 fill and crop */
    char playpreview;
    char readpending;
    char multiselect;
    t_object *imagesupplier;    /* not owned */
} t_photogrid_box;

/* The box when x is a photogrid box, else null. */
ZOL_INTERNAL t_photogrid_box *photogrid_check(t_object *x) ZOL_NOEXCEPT;
/* The grid component of the view opened last, or null. */
ZOL_INTERNAL PhotoGrid2Component *photogrid_component(t_object *box) ZOL_NOEXCEPT;
/* One loader pass, as the queue runs it. */
ZOL_INTERNAL void photogrid_loadnext(t_object *box) ZOL_NOEXCEPT;
