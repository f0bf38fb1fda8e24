// SPDX-License-Identifier: GPL-3.0-or-later
/* The listener that turns a click of a close button into the message "click" to its box (the
   "closebutton" box). Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL CloseButtonBoxListener : public juce::Button::Listener {
public:
    explicit CloseButtonBoxListener(t_object *box) : box(box) {}
    void buttonClicked(juce::Button *button) override;

    t_object *const box;  /* not owned */

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CloseButtonBoxListener)
};
