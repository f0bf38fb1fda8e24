// SPDX-License-Identifier: GPL-3.0-or-later
/* The count badge. It draws over every box and is placed as every zoomable component is, from
   its canvas bounds through the canvas's zoom state into its parent's coordinates. */
#include "ui/windows/toolwindows/PrototypeButtonComponent.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "graphics/colors/themecolour.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/toolwindows/PatcherClickScreen.h"
#include "zol_windows.h"

namespace {

juce::String countbadge_text(t_atom_long count)
{
    char text[32];
    // The cast makes the argument match PRId64 whatever integer type t_atom_long is. The longest
    // 64-bit value takes 20 characters and a terminator, which fits.
    std::snprintf(text, sizeof text, "%" PRId64, static_cast<int64_t>(count));
    return juce::String(text);
}

}  // namespace

juce::Font PrototypeButtonComponent::badgeFont()
{
    // Measuring and painting both take the font from here, so textWidth agrees with what is drawn.
    return PatcherClickScreen::captionFont();
}

// The box must not be null: its view transform initialises the base class before the body runs.
PrototypeButtonComponent::PrototypeButtonComponent(BoxComponent *b, t_atom_long n,
                                                   PatcherClickScreen *screen)
    : ZoomableComponent(b->viewTransform()), box(b), clickScreen(screen), count(n), boxRef(b)
{
    shadow.setShadowProperties(
        juce::DropShadow(juce::Colours::black.withAlpha(juce::uint8(0x99)), 2, {}));
    // The component keeps only a pointer to the effect, which is why shadow is a member and not a
    // local.
    setComponentEffect(&shadow);
    setInterceptsMouseClicks(true, false);
    const float measured = badgeFont().getStringWidthFloat(countbadge_text(n));
    // Rounded up so the text is not cut: 15.2 becomes 16. It is measured once, as count does not
    // change after construction.
    textWidth = static_cast<int32_t>(std::ceil(measured));
    textHeight = 14;
    b->addComponentListener(this);
    // Over a click screen it must be the screen's child, or the screen would take its clicks.
    if (screen) screen->addAndMakeVisible(this);
    else if (PatcherComponent *canvas = b->getCanvas())
        if (canvas->decorationLayer()) canvas->decorationLayer()->addAndMakeVisible(this);
    // Comes last because the bounds need the text size and the position needs the parent.
    moveToTarget();
}

PrototypeButtonComponent::~PrototypeButtonComponent()
{
    // The box may be deleted first; the safe pointer is then null and there is no listener left to
    // remove.
    if (BoxComponent *b = boxRef.getComponent()) b->removeComponentListener(this);
}

BoxComponent *PrototypeButtonComponent::getBox() const
{
    return boxRef.getComponent();
}

juce::Rectangle<double> PrototypeButtonComponent::getCanvasBounds() const
{
    BoxComponent *b = boxRef.getComponent();
    // With the box gone the badge has an empty rectangle.
    if (!b) return {};
    PatcherComponent *canvas = b->getCanvas();
    const double zoom = canvas->transform()->getZoom();
    const juce::Point<double> origin = canvas->mapToPatcher(b->getPosition());
    // The box's width is in view pixels, so dividing by the zoom gives canvas units. A box 120
    // pixels wide at zoom 2, with its corner at canvas (40, 100) and a text width of 16, gives a
    // 30 by 20 badge at (55, 90), centred on the top edge.
    const double w = b->getWidth() / zoom;
    return {origin.x + w / 2.0 - (textWidth + 14) / 2.0, origin.y - (textHeight + 6) / 2.0,
            double(textWidth + 14), double(textHeight + 6)};
}

juce::uint32 PrototypeButtonComponent::fillColour() const
{
    const juce::Colour c(colour);
    if (!hover) return colour;
    // The product is computed as an int, so it cannot overflow a byte before the division. The
    // default fill's red, green and blue of 102, 124 and 46 become 72, 88 and 32; alpha is kept.
    auto dark = [](juce::uint8 v) { return static_cast<juce::uint8>(v * 5 / 7); };
    return juce::Colour(dark(c.getRed()), dark(c.getGreen()), dark(c.getBlue()), c.getAlpha())
        .getARGB();
}

void PrototypeButtonComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &)
{
    juce::Rectangle<float> area = getLocalBounds().toFloat();
    if (pressed) area.translate(1.0f, 1.0f);
    g.setColour(juce::Colour(fillColour()));
    // A radius of half the height makes both ends full half circles.
    g.fillRoundedRectangle(area, area.getHeight() / 2.0f);
    g.setColour(jcolor_themecolour("countbadge_text", juce::Colours::white));
    g.setFont(badgeFont());
    g.drawText(countbadge_text(count), area, juce::Justification::centred, false);
}

void PrototypeButtonComponent::mouseEnter(const juce::MouseEvent &)
{
    hover = true;
    repaint();
    const char *headline = nullptr, *text = nullptr;
    // The clue is replaced only when the lookup succeeds, so the null initial pointers are not
    // passed on after a failed one.
    if (jclue_lookup(gensym("objectpalette"), gensym("protobutton"), &headline, &text))
        jclue_settext(0, headline, text);
}

void PrototypeButtonComponent::mouseExit(const juce::MouseEvent &)
{
    hover = false;
    repaint();
    jclue_settext(-1, "", "");
}

void PrototypeButtonComponent::mouseDown(const juce::MouseEvent &)
{
    pressed = true;
    repaint();
}

// A press that became a drag only ends the pressed look, and so does a click on a badge made
// without a click screen. If the box has been deleted meanwhile, the click screen receives null.
void PrototypeButtonComponent::mouseUp(const juce::MouseEvent &e)
{
    pressed = false;
    repaint();
    // The click screen may delete this badge: nothing of it is touched afterwards.
    if (!e.mouseWasDraggedSinceMouseDown() && clickScreen)
        clickScreen->specialClick(boxRef.getComponent());
}
