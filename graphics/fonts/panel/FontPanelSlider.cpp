// SPDX-License-Identifier: GPL-3.0-or-later
/* The font chooser's size slider (see FontPanelSlider.h). */
#include "graphics/fonts/panel/FontPanelSlider.h"

#include "graphics/fonts/FontPanelColorProvider.h"

namespace {
namespace FontPanelSlider_local {

// Up stops here; the slider's own range bounds it long before.
constexpr double raise_limit = 244.0;

bool unmodified(const juce::KeyPress &key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
}

}  // namespace FontPanelSlider_local
}  // namespace

FontPanelSlider::FontPanelSlider()
    : juce::Slider(juce::Slider::LinearVertical, juce::Slider::NoTextBox)
{
    setRange(1.0, 100.0, 1.0);
    setLookAndFeel(&FontPanelColorProvider::getInstance());
    // Components take no keyboard focus by default; without this the arrow keys would not reach
    // keyPressed.
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(true);
}

FontPanelSlider::~FontPanelSlider()
{
    // The slider only points to the shared provider, so it lets go of it before the base class is
    // torn down.
    setLookAndFeel(nullptr);
}

void FontPanelSlider::paint(juce::Graphics &g)
{
    juce::Slider::paint(g);
    const FontPanelColorProvider &colours = FontPanelColorProvider::getInstance();
    // The colour is picked anew at each paint, which is why the focus callbacks need only repaint.
    g.setColour(colours.colour(hasKeyboardFocus(true) ? FontPanelColorProvider::selection
                                                      : FontPanelColorProvider::background));
    // Drawn after the base class, so the frame lies on top of the slider.
    g.drawRect(getLocalBounds(), 2);
}

bool FontPanelSlider::keyPressed(const juce::KeyPress &key)
{
    using namespace FontPanelSlider_local;
    // With Shift, Ctrl or Alt held the key goes on to the parent and the size stays.
    if (!unmodified(key)) return false;
    if (key.getKeyCode() == juce::KeyPress::downKey) {
        if (getValue() > 1.0) setValue(getValue() - 1.0, juce::sendNotificationAsync);
        return false;
    }
    if (key.getKeyCode() == juce::KeyPress::upKey) {
        // At 100 the test still passes, but setValue clamps 101 to 100, so no listener is told;
        // the key is consumed all the same.
        if (getValue() < raise_limit) setValue(getValue() + 1.0, juce::sendNotificationAsync);
        return true;
    }
    return false;
}

void FontPanelSlider::focusGained(FocusChangeType cause)
{
    juce::Slider::focusGained(cause);
    repaint();
}

void FontPanelSlider::focusLost(FocusChangeType cause)
{
    juce::Slider::focusLost(cause);
    repaint();
}
