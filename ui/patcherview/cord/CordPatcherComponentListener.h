// SPDX-License-Identifier: GPL-3.0-or-later
/* In an unlocked view the cord under the pointer is highlighted, and over an inner segment of a
   cord with midpoints the content shows which way that segment can be dragged. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/PatcherComponentListener.h"
#include "ui/patcherview/cord/CordComponent.h"

class ZOL_INTERNAL CordPatcherComponentListener : public PatcherComponentListener,
                                                  private juce::Timer {
public:
    void cordEntered(PatcherComponent *canvas) override;
    void cordLeft(PatcherComponent *canvas) override;
    void cordComponentRemoved(PatcherComponent *canvas, CordComponent *cord) override;
    void outletEntered(PatcherComponent *canvas) override { reset(canvas); }
    void inletEntered(PatcherComponent *canvas) override { reset(canvas); }
    void boxEntered(PatcherComponent *canvas) override { reset(canvas); }
    CordComponent *hoveredCord() const { return hovered.getComponent(); }

private:
    void timerCallback() override { reset(owner); }
    void reset(PatcherComponent *canvas);
    PatcherComponent *owner = nullptr;
    juce::Component::SafePointer<CordComponent> hovered;
};
