// SPDX-License-Identifier: GPL-3.0-or-later
/* What an inlet or outlet under the mouse is for: at once a hint in the clue window on how to
   connect, and after a delay a bubble with the object's assistance text pointing at the let.
   The delay is short when the mouse slides between lets of one box. Main thread. */
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/PatcherComponentListener.h"
#include "ui/widgets/MyBubbleMessageComponent.h"

class BoxComponent;

// The assistance bubble: a rounded body without an arrow and a marker over the let, its colours,
// side, marker and corner in the shared bubble's settings.
class ZOL_INTERNAL AssistanceBubble : public MyBubbleMessageComponent {
public:
    AssistanceBubble();
    struct Look {
        juce::Colour activityDark, activityLet;
        bool outletMarker = false;
    } look;
    // Places the body under the target rectangle (screen), the marker on the pointing point,
    // on the side placement names (0: centred).
    void showAt(juce::Point<int> point, juce::Rectangle<int> target) override;
    // Starts the activity indicator again.
    void restartFade() { ++fadeRestarts; }
    int fadeRestartCount() const { return fadeRestarts; }
    juce::Point<int> getPoint() const { return point; }

private:
    juce::Point<int> point;
    int fadeRestarts = 0;
};

// Shows the bubble for a canvas; deleting it dismisses the bubble (and, with the bubbles off,
// clears the clue window).
class ZOL_INTERNAL AssistanceComponent : public juce::Component {
public:
    explicit AssistanceComponent(PatcherComponent *canvas);
    ~AssistanceComponent() override;
    // The bubble for the let under the mouse; nothing unless the mouse is over an inlet or an
    // outlet of a box.
    void show();
    AssistanceBubble *getBubble() const { return bubble.get(); }
    // The side the bubble keeps clear of the first cord being drawn.
    static int sidePreference(PatcherComponent *canvas, BoxComponent *box);

private:
    PatcherComponent *canvas;
    std::unique_ptr<AssistanceBubble> bubble;
    bool cluedInstead = false;
};

class ZOL_INTERNAL AssistancePatcherComponentListener : public PatcherComponentListener,
                                                         public juce::Timer {
public:
    ~AssistancePatcherComponentListener() override;
    void outletEntered(PatcherComponent *canvas) override;
    void inletEntered(PatcherComponent *canvas) override;
    void outletLeft(PatcherComponent *canvas) override;
    void inletLeft(PatcherComponent *canvas) override;
    void cordDrawingBegun(PatcherComponent *canvas) override;
    void cordDrawingFinished(PatcherComponent *canvas) override;
    void timerCallback() override;
    AssistanceComponent *getAssistance() const { return assistance.get(); }
    bool isCordDragging() const { return cordDragging; }
    // The connection hint for a let in the current state.
    const char *hintFor(bool outlet) const;

private:
    void entered(PatcherComponent *canvas, bool outlet);
    void dropAssistance();
    std::unique_ptr<AssistanceComponent> assistance;
    bool cordDragging = false;
    juce::Component::SafePointer<PatcherComponent> pending;
    const juce::Component *lastBox = nullptr;  // compared, never followed
    juce::uint32 lastHover = 0;
    bool hovered = false;
};
