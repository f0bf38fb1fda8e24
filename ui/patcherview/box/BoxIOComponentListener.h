// SPDX-License-Identifier: GPL-3.0-or-later
/* Marks on the box components for the hover: the inlet or outlet under the mouse is drawn
   enlarged and the box under it is hovered, except while Ctrl is held. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/PatcherComponentListener.h"

class BoxComponent;

class ZOL_INTERNAL BoxIOComponentListener : public PatcherComponentListener {
public:
    void outletEntered(PatcherComponent *canvas) override;
    void outletLeft(PatcherComponent *canvas) override;
    void inletEntered(PatcherComponent *canvas) override;
    void inletLeft(PatcherComponent *canvas) override;
    void boxEntered(PatcherComponent *canvas) override;
    void boxLeft(PatcherComponent *canvas) override;
    BoxComponent *hoveredBox() const { return hovered.getComponent(); }

private:
    juce::Component::SafePointer<BoxComponent> hovered;
};
