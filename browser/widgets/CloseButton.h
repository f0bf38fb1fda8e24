// SPDX-License-Identifier: GPL-3.0-or-later
/* A small round close button: a filled circle with a cross inset by 30% of its size. Shown by
   a "closebutton" box it paints in the box's "bgcolor" (the circle) and "color" (the cross)
   and tells the box of each click; on its own it paints in the interface colours
   "toolbar_enabled_off" and "toolbar_background_active" and tells only its button listeners.
   It never takes the keyboard focus, not even on a click. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"
#include "ui/widgets/CloseButtonBoxListener.h"
#include "zol_object.h"

class ZOL_INTERNAL CloseButton : public juce::Button {
public:
    explicit CloseButton(const juce::String &name);
    // A button of a closebutton box; it owns the listener.
    CloseButton(const juce::String &name, std::unique_ptr<CloseButtonBoxListener> listener);
    ~CloseButton() override;

    t_object *getBox() const { return boxListener ? boxListener->box : nullptr; }
    void paintButton(juce::Graphics &g, bool highlighted, bool down) override;

private:
    std::unique_ptr<CloseButtonBoxListener> boxListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CloseButton)
};

/* Registers the "closebutton" box class; once. */
ZOL_INTERNAL void closebutton_initclass(void) noexcept;
/* The button the box made for its latest view, or null. */
ZOL_INTERNAL CloseButton *closebutton_getbutton(t_object *box) noexcept;
