// SPDX-License-Identifier: GPL-3.0-or-later
/* The scrolling viewport of a patcher view: a toolkit viewport around the canvas's content with
   animated scrolling in 33 ms steps, the background colour beside and below the visible area,
   arrow-key scrolling behind a global setting, zooming by Ctrl with the mouse wheel, and the
   parameter-mapping overlay that always covers it. Main thread. */
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/overlays/ParameterMappingOverlay.h"

class PatcherComponent;

class ZOL_INTERNAL PatcherViewport : public juce::Viewport, private juce::Timer {
public:
    static constexpr int tickMilliseconds = 33;

    explicit PatcherViewport(PatcherComponent *canvas);
    ~PatcherViewport() override;

    void scrollTo(int x, int y, int durationMs);
    void setPosition(int x, int y);
    int positionX() const;
    int positionY() const;
    bool isAnimating() const { return endTime != 0; }
    void clampToContent();
    void disableClamping() { clampOnResize = false; }
    ParameterMappingOverlay *getOverlay() const { return overlay.get(); }

    // One step of the animation; the timer calls it every 33 ms.
    void timerCallback() override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override;
    // The zoom a Ctrl+wheel step of delta (the toolkit's wheel distance, up positive) gives
    // from zoom, under the "wheelzoomfactor" preference, within the zoom steps' range.
    static double wheelZoom(double zoom, float delta);
    void paint(juce::Graphics &g) override;
    bool keyPressed(const juce::KeyPress &key) override;
    void visibleAreaChanged(const juce::Rectangle<int> &area) override;
    void resized() override;

private:
    void stop();
    PatcherComponent *canvas;
    std::unique_ptr<ParameterMappingOverlay> overlay;
    uint32_t endTime = 0;
    int targetX = 0, targetY = 0;
    bool clampOnResize = true;
};
