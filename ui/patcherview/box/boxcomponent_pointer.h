// SPDX-License-Identifier: GPL-3.0-or-later
/* The pointer record a multitouch box's object gets with each "mt_" message. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_geometry.h"
#include "zol_jbox.h"

// kind: the toolkit's kind of source (mouse 1, touch 2, pen 3 in the record); index: the
// source's index, sign-extended; point in box coordinates; pressure, orientation, rotation and
// tilts from the event, widened.
ZOL_INTERNAL t_pointerinfo boxcomponent_pointerrecord(juce::MouseInputSource::InputSourceType kind,
                                                      int index, t_pt point, long modifiers, const juce::MouseEvent &e);
