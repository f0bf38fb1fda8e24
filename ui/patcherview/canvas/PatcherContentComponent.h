// SPDX-License-Identifier: GPL-3.0-or-later
/* The component the canvas's viewport shows: it paints the background (locked or editing
   colour, grid, the frame of the patcher's initial window), draws the lasso and the drop
   highlight over the boxes and hands mouse and key events to the canvas. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/widgets/ZolTooltipWindow.h"

class PatcherComponent;

// A colour with black (bright colours) or white (dark ones) laid over it at alpha.
ZOL_INTERNAL juce::Colour patcher_contrasted(juce::Colour c, float alpha);

class ZOL_INTERNAL PatcherContentComponent : public juce::Component,
                                             public juce::TooltipClient,
                                             public TooltipQueries {
public:
    explicit PatcherContentComponent(PatcherComponent *canvas);
    // Whether paint covers all of the content with opaque colour (a window's canvas).
    bool paintsOpaque() const;
    // Whether the view owns the window it shows in (not a view held in a box).
    bool inOwnWindow() const;
    // All of the content with its layers, as paintEntireComponent draws it (its kept picture
    // paints through this).
    void paintWithLayers(juce::Graphics &g);
    void paint(juce::Graphics &g) override;
    void paintOverChildren(juce::Graphics &g) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    // Every tooltip question goes to the box the canvas finds under the pointer.
    juce::String getTooltip() override;
    int getTooltipDelay() override;
    juce::Rectangle<int> placeTooltip(juce::Rectangle<int> tip,
                                      juce::Rectangle<int> area) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    // Keys go to the canvas; a key it does not use goes on up to the window.
    bool keyPressed(const juce::KeyPress &key) override;
    bool keyStateChanged(bool isKeyDown) override;

private:
    void markOpaqueLater(bool opaque);
    bool opaqueMarkPending = false;
    static void paintLayer(juce::Graphics &g, juce::Component *layer);
    void paintGrid(juce::Graphics &g, juce::Colour base, double stepX, double stepY, bool lines);
    PatcherComponent *canvas;
};

// Moves the focus along the boxes' "nextfocus" and "prevfocus" in a locked view.
class ZOL_INTERNAL PatcherKeyboardFocusTraverser : public juce::KeyboardFocusTraverser {
public:
    explicit PatcherKeyboardFocusTraverser(PatcherComponent *canvas) : canvas(canvas) {}
    juce::Component *getNextComponent(juce::Component *current) override;
    juce::Component *getPreviousComponent(juce::Component *current) override;
    juce::Component *getDefaultComponent(juce::Component *) override { return nullptr; }

private:
    juce::Component *follow(juce::Component *current, const char *attribute,
                            juce::Component *otherwise);
    PatcherComponent *canvas;
};
