// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas listener that snaps each step of a box move or resize, shows the guides of the
   alignment it found and reports the change in a layout bubble or the clue window; it also
   reports the initial window's size while its edges are dragged. Guides linger 950 ms after
   a keyboard move and fade at once after a mouse gesture. Main thread. */
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/PatcherComponentListener.h"
#include "zol_object.h"

#include "ui/widgets/MyBubbleMessageComponent.h"

class ZOL_INTERNAL SizingPatcherComponentListener : public PatcherComponentListener,
                                                    private juce::Timer {
public:
    static constexpr int guideLingerTime = 950;
    static constexpr int guideFadeTime = 200;
    SizingPatcherComponentListener() = default;
    ~SizingPatcherComponentListener() override;

    void boxMoveBegun(PatcherComponent *canvas, int byMouse) override;
    void boxesMoved(PatcherComponent *canvas) override;
    void boxMoveEnded(PatcherComponent *canvas) override;
    void boxSizingBegun(PatcherComponent *canvas, int byMouse) override;
    void boxesSized(PatcherComponent *canvas) override;
    void boxSizingEnded(PatcherComponent *canvas) override;
    void openRectDragBegun(PatcherComponent *canvas) override;
    void openRectDragged(PatcherComponent *canvas) override;
    void openRectDragEnded(PatcherComponent *canvas) override;

    // The guide slots: vertical and horizontal.
    juce::Component *verticalGuide() const { return guides[0].get(); }
    juce::Component *horizontalGuide() const { return guides[1].get(); }
    MyBubbleMessageComponent *getBubble() const;
    bool lingers() const { return isTimerRunning(); }
    int lingerTime() const { return getTimerInterval(); }
    // What the linger timer does when it fires.
    void fadeGuides();
    bool moving = false, resizing = false, byMouse = false;

private:
    void timerCallback() override { fadeGuides(); }
    void begin(PatcherComponent *canvas, int mouse);
    void end(PatcherComponent *canvas);
    void deleteGuides();
    void openBubble();
    void closeBubble();
    // Into the bubble pointed at the canvas rectangle, or into the clue window.
    void report(PatcherComponent *canvas, const char *headline, const std::string &text,
                juce::Rectangle<double> target);
    // The snap step; false when nothing was there to snap.
    bool step(PatcherComponent *canvas, int flags, t_object *anchor);
    PatcherComponent *canvas = nullptr;
    std::unique_ptr<juce::Component> guides[2];
    std::unique_ptr<MyBubbleMessageComponent> bubble;
};
