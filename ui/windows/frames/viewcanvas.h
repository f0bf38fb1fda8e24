// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas component of a patcher view, as its "patchercomponent" answers it. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

// Null for no view or a view that shows no canvas.
ZOL_INTERNAL juce::Component *view_canvas_component(t_object *view) noexcept;
