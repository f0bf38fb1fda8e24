// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour chooser: top to bottom a preview of the current colour (dragged away as a
   colour), a saturation/brightness field beside a hue strip, red, green, blue and alpha
   sliders whose numbers read in one of three modes (0-255, 0-1, hex; the mode chosen last is
   the next selector's), a button row (the three modes; store, load and save of swatches) and a
   grid of swatches. Colour changes reach listeners asynchronously, once per change, unless a
   change was made quietly. ColourSelectorWithSwatches binds the grid to the process-wide
   swatch table. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "platform/internal_api.h"

class JColourComponentSlider;
class ColourTextButton;
class JColourSpaceView;
class JHueSelectorComp;
class SwatchComponent;
class ColourDisplayComp;

class ZOL_INTERNAL JColourSelector : public juce::Component,
                                     public juce::ChangeBroadcaster,
                                     private juce::Slider::Listener,
                                     private juce::Button::Listener {
public:
    enum Mode { mode0to255 = 1, mode0to1 = 2, modeHex = 3 };
    enum Section {
        showAlpha = 1,
        showPreview = 2,
        showSliders = 4,
        showField = 8,
        showButtons = 16
    };
    enum ButtonId {
        buttonMode255 = 1,
        buttonMode1,
        buttonModeHex,
        buttonStore,
        buttonLoad,
        buttonSave
    };

    // Every section always shows: the arguments are kept for callers only.
    explicit JColourSelector(int sectionsToShow = 31, int edgeGap = 4,
                             int gapAroundColourSpaceComponent = 7);
    ~JColourSelector() override;

    virtual int getNumSwatches() const;
    virtual juce::Colour getSwatchColour(int index) const;
    virtual void setSwatchColour(int index, const juce::Colour &colour);

    // Alpha is opaque when the alpha slider is not shown.
    juce::Colour getCurrentColour() const;
    // Nothing for the current colour; quiet: the change sends no message.
    void setCurrentColour(juce::Colour colour, bool quiet);
    void setHue(float hue);
    void setSV(float saturation, float brightness);
    void update();
    void setFixed() { fixed = true; }
    bool isFixed() const { return fixed; }
    void setDisplayMode(int mode);
    int getDisplayMode() const { return displayMode; }
    bool isStoreMode() const { return storeMode; }
    void clearStoreMode();

    float getHue() const { return hue; }
    float getSaturation() const { return saturation; }
    float getBrightness() const { return brightness; }
    int getTopHeight() const { return topHeight; }
    bool showsAlpha() const { return (flags & showAlpha) != 0; }

    // The parts, for those that place or drive them.
    juce::Component &getColourField() const;
    juce::Component &getHueStrip() const;
    juce::Component &getPreview() const;
    juce::Slider &getSlider(int channel) const;  // 0 red, 1 green, 2 blue, 3 alpha
    juce::TextButton &getButton(int id) const;   // ids 1..6
    int getNumSwatchComponents() const { return static_cast<int>(swatchComponents.size()); }
    juce::Component &getSwatchComponent(int index) const;

    // The slider texts of the selector's mode (Slider text <-> 0..255).
    juce::String textOfValue(double value) const;
    double valueOfText(const juce::String &text) const;

    // The process-wide mode the next selector starts in.
    static int processDisplayMode();

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;

private:
    void sliderValueChanged(juce::Slider *slider) override;
    void buttonClicked(juce::Button *button) override;
    void takeColour(juce::Colour c);
    void refreshSliderTexts();
    void loadSwatches();
    void saveSwatches();
    void rebuildSwatches(int count);

    juce::Colour colour{0xFFFFFFFFu};
    float hue = 0.0f, saturation = 0.0f, brightness = 1.0f;
    std::vector<std::unique_ptr<JColourComponentSlider>> sliders;
    std::vector<std::unique_ptr<ColourTextButton>> buttons;
    std::unique_ptr<JColourSpaceView> colourField;
    std::unique_ptr<JHueSelectorComp> hueStrip;
    std::unique_ptr<ColourDisplayComp> preview;
    std::vector<std::unique_ptr<SwatchComponent>> swatchComponents;
    juce::Point<int> dragOrigin;
    int flags = 31;
    int topHeight = 0;
    const int edgeGap = 4;
    int displayMode = mode0to1;
    bool storeMode = false;
    bool fixed = false;
    bool quiet = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JColourSelector)
};

// The selector the colour box and the colour panel show: 56 swatches of the shared table.
class ZOL_INTERNAL ColourSelectorWithSwatches : public JColourSelector {
public:
    ColourSelectorWithSwatches();
    int getNumSwatches() const override;
    juce::Colour getSwatchColour(int index) const override;
    void setSwatchColour(int index, const juce::Colour &colour) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColourSelectorWithSwatches)
};
