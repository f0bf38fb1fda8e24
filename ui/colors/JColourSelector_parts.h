// SPDX-License-Identifier: GPL-3.0-or-later
/* The parts of the colour chooser (JColourSelector.h): its channel sliders, its buttons, the
   saturation/brightness field and hue strip with their markers, a swatch and the preview.
   Each reports to the selector that owns it. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "ui/colors/JColourSelector.h"

// A channel 0..255 whose text follows the selector's display mode.
class ZOL_INTERNAL JColourComponentSlider : public juce::Slider {
public:
    JColourComponentSlider(const juce::String &name, JColourSelector &owner);
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String &text) override;

private:
    JColourSelector &owner;
};

class ZOL_INTERNAL ColourTextButton : public juce::TextButton {
public:
    // The interface font, 11 points, bold.
    class ColourTextButtonLookAndFeel : public ZolLookAndFeel {
    public:
        juce::Font getTextButtonFont(juce::TextButton &, int buttonHeight) override;
    };
    ColourTextButton(const juce::String &text, int id);
    ~ColourTextButton() override;
    int getId() const { return id; }

private:
    const int id;
    std::unique_ptr<ColourTextButtonLookAndFeel> look;
};

class ZOL_INTERNAL JColourSpaceMarker : public juce::Component {
public:
    JColourSpaceMarker() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics &g) override;
};

class ZOL_INTERNAL JColourSpaceView : public juce::Component {
public:
    static constexpr int edge = 7;
    explicit JColourSpaceView(JColourSelector &owner);
    // The hue it last painted the whole field for.
    float lastHue = 0.0f;
    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;

private:
    void pick(const juce::MouseEvent &e);
    JColourSelector &owner;
    JColourSpaceMarker marker;
};

class ZOL_INTERNAL JHueSelectorMarker : public juce::Component {
public:
    JHueSelectorMarker() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics &g) override;
};

class ZOL_INTERNAL JHueSelectorComp : public juce::Component {
public:
    static constexpr int edge = 7;
    explicit JHueSelectorComp(JColourSelector &owner);
    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;

private:
    void pick(const juce::MouseEvent &e);
    JColourSelector &owner;
    JHueSelectorMarker marker;
};

class ZOL_INTERNAL SwatchComponent : public juce::Component {
public:
    SwatchComponent(JColourSelector &owner, int index);
    void paint(juce::Graphics &g) override;
    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;
    void mouseDown(const juce::MouseEvent &) override;
    bool isHovered() const { return hovered; }

private:
    JColourSelector &owner;
    const int index;
    bool hovered = false;
};

class ZOL_INTERNAL ColourDisplayComp : public juce::Component {
public:
    explicit ColourDisplayComp(JColourSelector &owner);
    void paint(juce::Graphics &g) override;
    void mouseDrag(const juce::MouseEvent &e) override;

private:
    JColourSelector &owner;
};

// A checkerboard of square cells over area: light and white cells, each overlaid with colour.
ZOL_INTERNAL void colourselector_checkerboard(juce::Graphics &g, juce::Rectangle<int> area,
                                              int cell, juce::Colour colour);
