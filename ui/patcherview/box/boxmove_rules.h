// SPDX-License-Identifier: GPL-3.0-or-later
/* The plain rules of moving boxes, apart from any component: the name of the move's undo step
   and the axis lock that Shift gives a drag. */
#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

namespace boxmove_rules {

// "%s %s": the verb, then the interface text of "box" (one) or "boxes" (any other count).
ZOL_INTERNAL std::string transactionName(const char *verb, long count);
// With Shift and without Ctrl, a minor offset under 10 units is dropped.
ZOL_INTERNAL juce::Point<double> lockAxis(double dx, double dy, bool shift, bool ctrl);

}  // namespace boxmove_rules
