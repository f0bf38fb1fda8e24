// SPDX-License-Identifier: GPL-3.0-or-later
/* The record of the "results" box, read by its list components, and the box's calls. The box
   finds its controller once, when made; the view owns the list component, the box keeps a safe
   pointer to the one of the view opened last. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_jbox.h"

class ResultsComponent;

typedef struct results_box {
    t_jbox box;
    t_object *controller;       /* bound to controllername at creation; not owned */
    juce::Component::SafePointer<ResultsComponent> *component; /* made in new, freed in free */
    t_symbol *prefix;           /* first part of every message name */
    t_symbol *kind;             /* kept for the creator */
    t_symbol *controllername;
    char multiselect;
} t_results_box;

/* The box when x is a results box, else null. */
ZOL_INTERNAL t_results_box *results_box_check(t_object *x) ZOL_NOEXCEPT;
/* The list component of the view opened last, or null. */
ZOL_INTERNAL ResultsComponent *results_box_component(t_object *box) ZOL_NOEXCEPT;
/* The box's "popup": selector (row, rectangle of the row on the screen) to the controller. */
ZOL_INTERNAL void results_box_popup(t_object *box, t_symbol *selector, int32_t row) ZOL_NOEXCEPT;
