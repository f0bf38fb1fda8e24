// SPDX-License-Identifier: GPL-3.0-or-later
/* What the results list and the thumbnail grids share: the protocol's message names, each made
   once per suffix from the prefix of the moment, and the drag that carries the dragged rows'
   objects. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

/* "<prefix>_<suffix>" per suffix, made on first use: a prefix changed later does not rename a
   suffix already asked for, so one controller may serve lists of two prefixes. */
class ZOL_INTERNAL ResultsMessageNames {
public:
    t_symbol *name(t_symbol *prefix, const char *suffix);

private:
    std::unordered_map<t_symbol *, t_symbol *> names;  // suffix -> full name
};

/* The controller a box named: the object bound to name, or null for none or the empty name. */
ZOL_INTERNAL t_object *results_controllerof(t_symbol *name);
/* Hands made, visible, to view as box's component ("setcontainedcomponent", after asking the
   view for its own with "getcomponent"): the view owns it then and it is answered; a view that
   refuses it leaves it to go, and null is answered. */
ZOL_INTERNAL juce::Component *results_handtoview(t_object *view, t_object *box,
                                                 std::unique_ptr<juce::Component> made);

/* A "selected" attribute read from a selection: one integer atom per index in increasing
   order, into the caller's atoms when it passes enough, else into new ones (sysmem). */
ZOL_INTERNAL t_zol_err results_selection_get(const juce::SparseSet<int> &selection, int32_t *ac,
                                             t_atom **av);
/* A "selected" attribute's atoms as a selection: each integer one index, those below 0 or at
   count and beyond dropped. */
ZOL_INTERNAL juce::SparseSet<int> results_selection_of(int32_t ac, const t_atom *av, int count);

/* Draws text in area of g through the drawing API's fonts (so a family no installed typeface
   has draws in the fallback family): family in "Regular" or "Bold" at size points, the layout
   bits of the drawing API (justification: 1 left, 4 centred, 32 vertically centred; flags: 1
   one line, 2 with an ellipsis). */
ZOL_INTERNAL void results_drawtext(juce::Graphics &g, const juce::String &text, const char *family,
                                   bool bold, double size, juce::Rectangle<int> area,
                                   int32_t justification, int32_t flags, juce::Colour colour);

/* The process-wide drag reset to carry objects (each non-null one an item the drag keeps, not
   frees: the controller owns it), and its "%p" description; the empty text when none is given
   and then the drag is left alone. */
ZOL_INTERNAL juce::String results_dragdescription(const std::vector<t_object *> &objects);
