// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour chooser (JColourSelector.h). Hue, saturation and brightness are kept beside the
   colour and recomputed from it only when the colour comes from elsewhere than the field and
   strip, so dragging to black or white does not lose the hue. */
#include "ui/colors/JColourSelector.h"

#include <algorithm>
#include <cmath>

#include "graphics/colors/swatches.h"
#include "ui/colors/JColourSelector_parts.h"
#include "zol_fileformat.h"
#include "zol_fontinfo.h"
#include "zol_path.h"
#include "zol_translation.h"

namespace {

// The last mode set in any chooser, from which the next one constructed starts.
int process_mode = JColourSelector::mode0to1;  // message thread only

// Falls back to the untranslated text when the lookup yields no symbol.
juce::String translated(const char *text)
{
    t_symbol *s = symbol_tr(gensym(text));
    return juce::String(juce::CharPointer_UTF8(s ? s->s_name : text));
}

juce::Font label_font()
{
    t_symbol *name = fontname_default();
    return juce::Font(name ? juce::String(juce::CharPointer_UTF8(name->s_name)) : juce::String(),
                      11.0f, juce::Font::plain);
}

// One row for each button, found at its id minus one. The first three ids double as the display
// modes 1 to 3, so reordering rows would also change which mode a button selects.
struct ButtonSpec {
    const char *text;
    bool translate;
    bool toggles;
};

constexpr ButtonSpec button_specs[6] = {
    {"0-255", false, true}, {"0-1", false, true}, {"hex", false, true},
    {"store", true, true},  {"load", true, false}, {"save", true, false},
};

}  // namespace

int JColourSelector::processDisplayMode()
{
    return process_mode;
}

JColourSelector::JColourSelector(int, int, int) : displayMode(process_mode)
{
    for (const char *name : {"red", "green", "blue", "alpha"}) {
        auto slider = std::make_unique<JColourComponentSlider>(translated(name), *this);
        slider->addListener(this);
        addAndMakeVisible(*slider);
        sliders.push_back(std::move(slider));
    }
    for (int id = 1; id <= 6; ++id) {
        const ButtonSpec &spec = button_specs[id - 1];
        auto button = std::make_unique<ColourTextButton>(
            spec.translate ? translated(spec.text) : juce::String(spec.text), id);
        button->setClickingTogglesState(spec.toggles);
        button->addListener(this);
        addAndMakeVisible(*button);
        buttons.push_back(std::move(button));
    }
    // These views must exist before update runs below, because it uses the field and the strip
    // without checking them.
    colourField = std::make_unique<JColourSpaceView>(*this);
    hueStrip = std::make_unique<JHueSelectorComp>(*this);
    preview = std::make_unique<ColourDisplayComp>(*this);
    addAndMakeVisible(*colourField);
    addAndMakeVisible(*hueStrip);
    addAndMakeVisible(*preview);
    colour.getHSB(hue, saturation, brightness);
    update();
    // The synchronous notification runs buttonClicked at once, which applies the mode and rewrites
    // the slider texts. All six buttons have to be in place by then.
    buttons[static_cast<size_t>(displayMode - 1)]->setToggleState(true, juce::sendNotificationSync);
}

JColourSelector::~JColourSelector()
{
    removeAllChangeListeners();  // a change still pending reaches nobody
}

// With zero, resized returns before it builds any swatch. A subclass with swatches overrides this
// together with the two functions below.
int JColourSelector::getNumSwatches() const
{
    return 0;
}

juce::Colour JColourSelector::getSwatchColour(int) const
{
    return juce::Colours::black;
}

void JColourSelector::setSwatchColour(int, const juce::Colour &) {}

juce::Colour JColourSelector::getCurrentColour() const
{
    return showsAlpha() ? colour : colour.withAlpha(static_cast<juce::uint8>(0xFF));
}

// For colours that come from outside or from the sliders. Hue, saturation and brightness are
// derived afresh, so a grey resets the hue to 0. Callers follow with update to show the result.
void JColourSelector::takeColour(juce::Colour c)
{
    colour = showsAlpha() ? c : c.withAlpha(static_cast<juce::uint8>(0xFF));
    colour.getHSB(hue, saturation, brightness);
}

void JColourSelector::setCurrentColour(juce::Colour c, bool beQuiet)
{
    if (c == colour) return;
    takeColour(c);
    // Set only once the colour is known to differ; update uses it up. Set before the early return,
    // it would silence some later change instead.
    quiet = beQuiet;
    update();
}

void JColourSelector::setHue(float newHue)
{
    newHue = std::clamp(newHue, 0.0f, 1.0f);
    if (newHue == hue) return;
    hue = newHue;
    colour = juce::Colour(hue, saturation, brightness, colour.getAlpha() / 255.0f);
    update();
}

// Builds the colour from the kept hue and does not read the hue back. With hue 0.5 and full
// saturation, brightness 0 gives black, and brightness 1 afterwards gives cyan again.
void JColourSelector::setSV(float newSaturation, float newBrightness)
{
    newSaturation = std::clamp(newSaturation, 0.0f, 1.0f);
    newBrightness = std::clamp(newBrightness, 0.0f, 1.0f);
    if (newSaturation == saturation && newBrightness == brightness) return;
    saturation = newSaturation;
    brightness = newBrightness;
    colour = juce::Colour(hue, saturation, brightness, colour.getAlpha() / 255.0f);
    update();
}

// Brings the child components in line with the colour and then announces it. Every path that
// changes the colour ends here.
void JColourSelector::update()
{
    const juce::uint8 channels[4] = {colour.getRed(), colour.getGreen(), colour.getBlue(),
                                     colour.getAlpha()};
    // The asynchronous notifications reach sliderValueChanged later, where the sliders match the
    // colour already and the call ends, so the two do not feed each other endlessly.
    for (size_t i = 0; i < sliders.size(); ++i)
        sliders[i]->setValue(channels[i], juce::sendNotificationAsync);
    if (colourField->lastHue != hue) {
        colourField->lastHue = hue;
        colourField->repaint();
    }
    // Called directly because no bounds have changed, so the toolkit would not call them by
    // itself.
    colourField->resized();
    hueStrip->resized();
    repaint(0, edgeGap, getWidth(), topHeight - edgeGap);
    // Quiet covers a single update; the next change is announced again.
    if (quiet) {
        quiet = false;
        return;
    }
    sendChangeMessage();  // with no listeners it reaches nobody
}

// Affects this chooser and those constructed later; others already open keep their mode. A mode of
// 7 is taken as 3. The mode buttons are left alone, as buttonClicked sets them.
void JColourSelector::setDisplayMode(int mode)
{
    displayMode = std::clamp(mode, 1, 3);
    process_mode = displayMode;
    refreshSliderTexts();
}

// If the button was on, switching it off runs buttonClicked synchronously, which also repaints. If
// it was already off no notification comes, so the flag is cleared here first.
void JColourSelector::clearStoreMode()
{
    storeMode = false;
    buttons[buttonStore - 1]->setToggleState(false, juce::sendNotificationSync);
}

juce::Component &JColourSelector::getColourField() const
{
    return *colourField;
}

juce::Component &JColourSelector::getHueStrip() const
{
    return *hueStrip;
}

juce::Component &JColourSelector::getPreview() const
{
    return *preview;
}

// The index must be below the number of swatches resized has built, which is none before the first
// layout. The reference ends when rebuildSwatches replaces them.
juce::Component &JColourSelector::getSwatchComponent(int index) const
{
    return *swatchComponents[static_cast<size_t>(index)];
}

juce::Slider &JColourSelector::getSlider(int channel) const
{
    return *sliders[static_cast<size_t>(std::clamp(channel, 0, 3))];
}

// Ids count from 1, and those out of range are clamped to the nearest button.
juce::TextButton &JColourSelector::getButton(int id) const
{
    return *buttons[static_cast<size_t>(std::clamp(id, 1, 6) - 1)];
}

// A value of 128 reads "128", "0.50" or "80", depending on the mode.
juce::String JColourSelector::textOfValue(double value) const
{
    const int v = static_cast<int>(value);
    switch (displayMode) {
    case mode0to255: return juce::String(v);
    case mode0to1: return juce::String::formatted("%.2f", value / 255.0);
    case modeHex: return juce::String::toHexString(v).toUpperCase();
    default: return {};
    }
}

// The reverse of textOfValue, held to 0-255 in each mode: "300" gives 255, "0.5" gives 127.5 and
// hex "1FF" gives 255. Decimal text that does not start with a number counts as 0.
double JColourSelector::valueOfText(const juce::String &text) const
{
    const juce::String t = text.trim();
    switch (displayMode) {
    case mode0to255: return std::clamp(t.getIntValue(), 0, 255);
    case mode0to1: {
        const double v = t.getDoubleValue();
        if (v > 1.0) return 255.0;
        if (v < 0.0) return 0.0;
        return v * 255.0;
    }
    case modeHex: return static_cast<double>(std::clamp(t.getHexValue32(), 0, 255));
    default: return 0.0;
    }
}

void JColourSelector::refreshSliderTexts()
{
    // The values are unchanged, only their format, so the sliders have to be told to rewrite their
    // text.
    for (auto &slider : sliders)
        if (slider->isVisible()) slider->updateText();
}

void JColourSelector::sliderValueChanged(juce::Slider *)
{
    auto byte = [this](size_t i) {
        return static_cast<juce::uint8>(static_cast<int>(sliders[i]->getValue()));
    };
    // Rebuilt from all four sliders, whichever moved. Fractions are cut off, so 127.5 becomes 127.
    const juce::Colour c(byte(0), byte(1), byte(2), byte(3));
    if (c == colour) return;
    takeColour(c);
    quiet = false;
    update();
}

void JColourSelector::buttonClicked(juce::Button *button)
{
    const int id = static_cast<ColourTextButton *>(button)->getId();
    const bool on = button->getToggleState();
    if (id >= buttonMode255 && id <= buttonModeHex) {
        // Clicking the current mode's button would switch it off; it is put back silently so that
        // one mode stays selected.
        if (!on) {
            button->setToggleState(true, juce::dontSendNotification);
            return;
        }
        // Without notification, or each button switched off would enter this function again and be
        // switched back on by the branch above.
        for (int other = buttonMode255; other <= buttonModeHex; ++other)
            if (other != id) getButton(other).setToggleState(false, juce::dontSendNotification);
        setDisplayMode(id);
        return;
    }
    if (id == buttonStore) {
        storeMode = on;
        if (!on) repaint();
    } else if (id == buttonLoad) {
        loadSwatches();
    } else if (id == buttonSave) {
        saveSwatches();
    }
}

void JColourSelector::loadSwatches()
{
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    t_fourcc types[1] = {ZOL_FILETYPE_JSON};
    // A nonzero result leaves the table as it is.
    if (open_dialog(name, &path, &type, types, 1) != 0) return;
    swatches_read(name, path);
    swatches_markchanged();  // even an unreadable file counts as a change of the table
    // Also sends the change message, although the colour is the same. It repaints only the strip
    // at the top, so the full repaint below is needed for the swatches.
    update();
    repaint();
}

void JColourSelector::saveSwatches()
{
    // The dialog starts from this suggested name and replaces it with the chosen one.
    char name[ZOL_PATH_MAX] = "untitled.zolswatches";
    int16_t path = 0;
    t_fourcc type = ZOL_FILETYPE_JSON;
    t_fourcc types[1] = {ZOL_FILETYPE_JSON};
    if (saveasdialog_extended(name, &path, &type, types, 1) != 0) return;
    swatches_writefile(name, path);
}

void JColourSelector::paint(juce::Graphics &g)
{
    g.fillAll(juce::Colour(0xFFE6E6E6u));
    if (flags & showSliders) {
        g.setColour(juce::Colours::black);
        g.setFont(label_font());
        for (auto &slider : sliders) {
            if (!slider->isVisible()) continue;
            // Labels end 8 pixels before their slider: at a width of 300 the sliders start at 60
            // and the text ends at 52.
            g.drawText(slider->getName() + ":", 0, slider->getY(), slider->getX() - 8,
                       slider->getHeight(), juce::Justification::centredRight, false);
        }
    }
    if (!fixed) {
        g.setColour(juce::Colours::black);
        g.drawRect(getLocalBounds(), 1);
    }
}

// Keeps the components while the count is the same, so an ordinary resize only moves them.
void JColourSelector::rebuildSwatches(int count)
{
    if (static_cast<int>(swatchComponents.size()) == count) return;
    swatchComponents.clear();
    for (int i = 0; i < count; ++i) {
        auto swatch = std::make_unique<SwatchComponent>(*this, i);
        addAndMakeVisible(*swatch);
        swatchComponents.push_back(std::move(swatch));
    }
}

// Reserves the heights of swatches, buttons and sliders from the bottom and gives the colour field
// what is left. The cursor y then walks down through the rows in the order they appear.
void JColourSelector::resized()
{
    const int W = getWidth(), H = getHeight(), e = edgeGap;
    const int N = getNumSwatches();
    const int n = showsAlpha() ? 4 : 3;
    // Rounds up to full rows of eight: 20 swatches take three rows, 66 pixels plus the two gaps.
    const int swatchHeight = N > 0 ? ((N + 7) / 8) * 22 + 2 * e : 0;
    // Rows of 22 pixels, but at most 30% of the height. At a height of 200 the limit is 60, so
    // four sliders get 15 each.
    const int sliderHeight =
        (flags & showSliders) ? std::min(juce::roundToInt(H * 0.3), n * 22 + e) : 0;
    const int buttonHeight = (flags & showButtons) ? e + 20 : 0;
    topHeight = (flags & showPreview) ? std::min(juce::roundToInt(H * 0.2), 2 * e + 30) : e;
    int y = topHeight;
    if (flags & showField) {
        const int hueWidth = std::min(juce::roundToInt(W * 0.15), 50);
        colourField->setBounds(e, topHeight, W - e - hueWidth - 4,
                               H - topHeight - e - buttonHeight - sliderHeight - swatchHeight);
        // The strip is laid out from the field's actual right edge, so it ends one edge gap before
        // the border.
        const int fieldRight = colourField->getRight();
        hueStrip->setBounds(fieldRight + 4, topHeight, W - e - fieldRight - 4,
                            colourField->getHeight());
        y = H - e - buttonHeight - sliderHeight - swatchHeight;
    }
    if (flags & showSliders) {
        const int h = std::max(sliderHeight / n, 4);
        for (int i = 0; i < 4; ++i) {
            auto &slider = *sliders[static_cast<size_t>(i)];
            // Without alpha the fourth slider is hidden, and paint and refreshSliderTexts skip it
            // for that reason.
            slider.setVisible(i < n);
            if (i >= n) continue;
            slider.setBounds(juce::roundToInt(W * 0.2), y, juce::roundToInt(W * 0.72), h - 2);
            y += h;
        }
    }
    if (flags & showButtons) {
        const int row = y + e;
        const int xs[6] = {2 * e, 2 * e + 50, 2 * e + 90, W - 2 * e - 150, W - 2 * e - 100,
                           W - 2 * e - 50};
        const int widths[6] = {47, 37, 37, 47, 47, 47};
        for (int i = 0; i < 6; ++i)
            buttons[static_cast<size_t>(i)]->setBounds(xs[i], row, widths[i], 20);
        y += e + buttonHeight;
    }
    // Without a preview area this height is negative, which the toolkit treats as zero, so nothing
    // shows.
    preview->setBounds(2 * e, 2 * e, W - 4 * e, topHeight - 4 * e);
    if (N <= 0) return;
    const int swatchWidth = (W - 16) / 8;
    // Must come before the loop, which indexes one component for each swatch. At a width of 300 a
    // column is 35 pixels and the swatch in it 31.
    rebuildSwatches(N);
    int x = 8;
    y += e + 2;
    for (int i = 0; i < N; ++i) {
        swatchComponents[static_cast<size_t>(i)]->setBounds(x + 2, y, swatchWidth - 4, 18);
        if ((i + 1) % 8 == 0) {
            x = 8;
            y += 22;
        } else {
            x += swatchWidth;
        }
    }
}

void JColourSelector::mouseDown(const juce::MouseEvent &)
{
    // The drag adds its whole offset to this position, so rounding or missed events cannot build
    // up.
    if (!fixed) dragOrigin = getPosition();
}

void JColourSelector::mouseDrag(const juce::MouseEvent &e)
{
    if (fixed) return;
    setTopLeftPosition(dragOrigin + e.getOffsetFromDragStart());
}
