// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour chooser's parts (JColourSelector_parts.h). The field and strip paint only what
   the clip needs, in 2-pixel cells and 1-pixel rows, with no cached image: the field repaints
   on every drag of the strip, and a cache would be rebuilt just as often. */
#include "ui/colors/JColourSelector_parts.h"

#include <algorithm>
#include <cmath>

#include "patcher/document/drag/jdrag.h"
#include "zol_fontinfo.h"
#include "zol_translation.h"

namespace {

// Draws the chooser's pieces and turns mouse gestures into calls on the selector. The field,
// strip, swatches and preview read their colour from the owner when they paint, and a press or
// drag on the field, strip or a swatch hands a new value back, so the selector stays the place
// where the colour lives. Positions in the field and strip are measured from an inner margin of
// `edge` pixels, which lets a marker twice that size centre on the outermost values. The markers
// move in resized(), from the owner's numbers at that moment.
float unit(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

juce::String interface_family()
{
    t_symbol *name = fontname_default();
    return name ? juce::String(juce::CharPointer_UTF8(name->s_name)) : juce::String();
}

}  // namespace

void colourselector_checkerboard(juce::Graphics &g, juce::Rectangle<int> area, int cell,
                                 juce::Colour colour)
{
    if (colour.isOpaque()) {  // both cells come out as the colour itself
        g.setColour(colour);
        g.fillRect(area);
        return;
    }
    // A fully transparent colour leaves the plain grey and white cells; the more alpha it has, the
    // closer both cells come to the colour and to each other.
    g.fillCheckerBoard(area.toFloat(), static_cast<float>(cell), static_cast<float>(cell),
                       juce::Colour(0xFFDDDDDDu).overlaidWith(colour),
                       juce::Colour(0xFFFFFFFFu).overlaidWith(colour));
}

JColourComponentSlider::JColourComponentSlider(const juce::String &name, JColourSelector &o)
    : juce::Slider(name), owner(o)
{
    // setRange can already ask for the text of the value, which goes through `owner`; that works
    // because the reference is bound in the initialiser list, before this body runs.
    setRange(0.0, 255.0, 1.0);
    // Dark numbers on white, as on the selector's light background.
    setColour(juce::Slider::textBoxTextColourId, juce::Colours::black);
    setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::white);
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0xFF999999u));
}

juce::String JColourComponentSlider::getTextFromValue(double value)
{
    return owner.textOfValue(value);
}

double JColourComponentSlider::getValueFromText(const juce::String &text)
{
    return owner.valueOfText(text);
}

juce::Font ColourTextButton::ColourTextButtonLookAndFeel::getTextButtonFont(juce::TextButton &, int)
{
    return juce::Font(interface_family(), 11.0f, juce::Font::bold);
}

ColourTextButton::ColourTextButton(const juce::String &text, int buttonId)
    : juce::TextButton(text), id(buttonId), look(std::make_unique<ColourTextButtonLookAndFeel>())
{
    setLookAndFeel(look.get());
}

ColourTextButton::~ColourTextButton()
{
    // The component holds only a bare pointer to the look, and `look` is destroyed before the base
    // class is, so the pointer must be dropped first.
    setLookAndFeel(nullptr);
}

void JColourSpaceMarker::paint(juce::Graphics &g)
{
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    g.setColour(juce::Colour(0xFF191919u));
    // Two one-pixel rings, dark outside and light inside, so that the marker stands out on bright
    // and dark parts of the field alike.
    g.drawEllipse(1.0f, 1.0f, w - 2.0f, h - 2.0f, 1.0f);
    g.setColour(juce::Colour(0xFFE6E6E6u));
    g.drawEllipse(2.0f, 2.0f, w - 4.0f, h - 4.0f, 1.0f);
}

JColourSpaceView::JColourSpaceView(JColourSelector &o) : owner(o)
{
    addAndMakeVisible(marker);
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

// Saturation grows from left to right and brightness from bottom to top, at the owner's hue. The
// scale excludes the margins, so a field 200 pixels wide has w = 186, and column 100 shows
// saturation 93 / 186 = 0.5.
void JColourSpaceView::paint(juce::Graphics &g)
{
    const int E = edge;
    const auto w = static_cast<float>(getWidth() - 2 * E);
    const auto h = static_cast<float>(getHeight() - 2 * E);
    const juce::Rectangle<int> clip = g.getClipBounds();
    // Starts are rounded down to even numbers so that a partial repaint uses the same cell grid as
    // a full one. With a margin of 7 the first cell starts at 6, one pixel inside the margin.
    const int rowStart = std::max(clip.getY(), E) & ~1;
    const int columnStart = std::max(clip.getX(), E) & ~1;
    // The odd end makes the span from the even start count whole cells: columns 6 to 193 give (193
    // - 6 + 1) / 2 = 94 cells.
    const int rowEnd = std::min(getHeight() - E, clip.getBottom()) | 1;
    const int columnEnd = std::min(getWidth() - E, clip.getRight()) | 1;
    if (rowStart >= rowEnd || columnStart >= columnEnd) return;
    // The 2 by 2 cells go straight into the pixels of one picture of the area, drawn at once:
    // the field repaints on every drag of the strip, and a fill per cell is too slow for that.
    const int cellsWide = (columnEnd - columnStart + 1) / 2;
    const int cellsHigh = (rowEnd - rowStart + 1) / 2;
    // The image is not cleared on creation; the loops below write each pixel of it, since its size
    // is exactly two pixels per cell.
    juce::Image cells(juce::Image::RGB, cellsWide * 2, cellsHigh * 2, false);
    {
        // The pixel access ends with this block, before the image is drawn.
        juce::Image::BitmapData pixels(cells, juce::Image::BitmapData::writeOnly);
        const float hue = owner.getHue();
        for (int row = 0; row < cellsHigh; ++row) {
            const int r = rowStart + 2 * row;
            const float b = unit(1.0f - static_cast<float>(r - E) / h);
            for (int column = 0; column < cellsWide; ++column) {
                const int c = columnStart + 2 * column;
                // The clamp matters at the rim: the cell at column 6 would otherwise get a
                // saturation of -1 / w.
                const float s = unit(static_cast<float>(c - E) / w);
                const juce::Colour colour(hue, s, b, static_cast<juce::uint8>(255));
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        pixels.setPixelColour(2 * column + dx, 2 * row + dy, colour);
            }
        }
    }
    g.drawImageAt(cells, columnStart, rowStart);
}

void JColourSpaceView::resized()
{
    const int E = edge;
    const int w = getWidth() - 2 * E, h = getHeight() - 2 * E;
    // The marker's corner is the value's offset without the margin; as the marker is 2 * E wide,
    // its centre lands at E plus that offset. With w = 200 and saturation 0.5 the corner is at 100
    // and the centre at 107, the point that pick() reads back as 0.5.
    marker.setBounds(juce::roundToInt(static_cast<float>(w) * owner.getSaturation()),
                     juce::roundToInt((1.0f - owner.getBrightness()) * static_cast<float>(h)),
                     2 * E, 2 * E);
}

// Inverse of the marker placement. Nothing is clamped here, so a drag that leaves the field hands
// the selector numbers below 0 or above 1.
void JColourSpaceView::pick(const juce::MouseEvent &e)
{
    const int E = edge;
    const auto w = static_cast<float>(getWidth() - 2 * E);
    const auto h = static_cast<float>(getHeight() - 2 * E);
    const juce::Point<int> at = e.getPosition();
    owner.setSV(static_cast<float>(at.x - E) / w, 1.0f - static_cast<float>(at.y - E) / h);
}

void JColourSpaceView::mouseDown(const juce::MouseEvent &e)
{
    pick(e);
}

void JColourSpaceView::mouseDrag(const juce::MouseEvent &e)
{
    pick(e);
}

void JHueSelectorMarker::paint(juce::Graphics &g)
{
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    juce::Path p;
    // Two triangles point inwards from the sides, leaving the middle of the strip uncovered at the
    // chosen hue.
    p.addTriangle(1.0f, 1.0f, w * 0.3f, h * 0.5f, 1.0f, h - 1.0f);
    p.addTriangle(w - 1.0f, 1.0f, w * 0.7f, h * 0.5f, w - 1.0f, h - 1.0f);
    g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0xBF)));
    g.fillPath(p);
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0xBF)));
    g.strokePath(p, juce::PathStrokeType(1.2f));
}

JHueSelectorComp::JHueSelectorComp(JColourSelector &o) : owner(o)
{
    addAndMakeVisible(marker);
}

void JHueSelectorComp::paint(juce::Graphics &g)
{
    const int E = edge;
    const auto h = static_cast<float>(getHeight() - 2 * E);
    const juce::Rectangle<int> clip = g.getClipBounds();
    const int last = std::max(E, clip.getY());
    // Goes row by row from the bottom up, within both the clip and the margins. With h = 200, row
    // 107 has hue 0.5 and the last row, 206, has 199 / 200 = 0.995, so both ends of the strip look
    // red.
    for (int y = std::min(getHeight() - E, clip.getBottom()) - 1; y >= last; --y) {
        g.setColour(juce::Colour(static_cast<float>(y - E) / h, 1.0f, 1.0f,
                                 static_cast<juce::uint8>(255)));
        g.fillRect(E, y, getWidth() - 2 * E, 1);
    }
}

void JHueSelectorComp::resized()
{
    const int E = edge;
    const int h = getHeight() - 2 * E;
    // As in the field, a height of 2 * E puts the marker's middle on the row of the owner's hue;
    // sideways it covers the margins too.
    marker.setBounds(0, juce::roundToInt(static_cast<float>(h) * owner.getHue()), getWidth(),
                     2 * E);
}

void JHueSelectorComp::pick(const juce::MouseEvent &e)
{
    const int E = edge;
    const auto h = static_cast<float>(getHeight() - 2 * E);
    owner.setHue(static_cast<float>(e.getPosition().y - E) / h);
}

void JHueSelectorComp::mouseDown(const juce::MouseEvent &e)
{
    pick(e);
}

void JHueSelectorComp::mouseDrag(const juce::MouseEvent &e)
{
    pick(e);
}

SwatchComponent::SwatchComponent(JColourSelector &o, int i) : owner(o), index(i) {}

void SwatchComponent::paint(juce::Graphics &g)
{
    const juce::Colour c = owner.getSwatchColour(index);
    juce::Rectangle<int> area = getLocalBounds();
    // In store mode the swatch under the mouse shows where the colour would go: a one-pixel black
    // frame, then a one-pixel gap before the swatch itself.
    if (owner.isStoreMode() && hovered) {
        g.setColour(juce::Colours::black);
        g.drawRect(area, 1);
        area = area.reduced(2);
    }
    colourselector_checkerboard(g, area, 6, c);
    if (!hovered) return;
    g.setColour(c.contrasting(1.0f));
    g.setFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), 10.0f, juce::Font::bold));
    // Numbers shown to the user start at 1, while `index` starts at 0.
    g.drawSingleLineText(juce::String(index + 1), 3, 9, juce::Justification::left);
}

void SwatchComponent::mouseEnter(const juce::MouseEvent &)
{
    hovered = true;
    repaint();
}

void SwatchComponent::mouseExit(const juce::MouseEvent &)
{
    hovered = false;
    repaint();
}

void SwatchComponent::mouseDown(const juce::MouseEvent &)
{
    // Store mode lasts for one press: it is cleared, then the current colour goes into this
    // swatch. Otherwise the press works the other way and takes the swatch's colour, not quietly,
    // so listeners hear of it.
    if (owner.isStoreMode()) {
        owner.clearStoreMode();
        owner.setSwatchColour(index, owner.getCurrentColour());
        repaint();
        return;
    }
    owner.setCurrentColour(owner.getSwatchColour(index), false);
}

ColourDisplayComp::ColourDisplayComp(JColourSelector &o) : owner(o) {}

void ColourDisplayComp::paint(juce::Graphics &g)
{
    colourselector_checkerboard(g, getLocalBounds(), 10, owner.getCurrentColour());
}

void ColourDisplayComp::mouseDrag(const juce::MouseEvent &e)
{
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // Drag events keep arriving while the mouse moves, so a drag already under way must not be
    // started again.
    if (!container || container->isDragAndDropActive()) return;
    const juce::Colour c = owner.getCurrentColour();
    juce::Image image(juce::Image::ARGB, 16, 16, true);
    {
        juce::Graphics g(image);
        g.fillAll(c);
        g.setColour(juce::Colours::black);
        g.drawRect(0, 0, 16, 16, 1);
    }
    // The drawing context is closed by the block above before the pixels are changed directly.
    image.multiplyAllAlphas(0.9f);
    const char *description =
        jdrag_startcolordrag(gensym(""), c.getRed() / 255.0, c.getGreen() / 255.0,
                             c.getBlue() / 255.0, c.getAlpha() / 255.0);
    if (!description) return;
    // The offset runs from the mouse to the image's corner: grabbed at (5, 3) it is (-5, -3),
    // which puts the image at the preview's top left corner.
    const juce::Point<int> offset = -e.getPosition();
    container->startDragging(juce::String(description), this, juce::ScaledImage(image), true,
                             &offset);
}
