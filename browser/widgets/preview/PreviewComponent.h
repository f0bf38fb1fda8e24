// SPDX-License-Identifier: GPL-3.0-or-later
/* The base of preview controls in result rows: a component that can be put back to not
   playing at progress 0 when its row shows another file. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL PreviewComponent : public juce::Component {
public:
    virtual void reset() = 0;
};
