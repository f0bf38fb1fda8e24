// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/overlays/InspectorButtonComponent.h"

#include "graphics/colors/themecolour.h"
#include "patcher/document/attributes/jpatcher_accessors.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_windows.h"

namespace {

// Ties a round arrow button to one box. Construction registers the button as a listener of the box
// and tells the box it has one; destruction takes both back, so the two must stay paired.
// Placement takes two steps: getCanvasBounds divides the pixel size by the zoom to get a canvas
// rectangle, and getTargetBounds maps its corner to pixels and puts the full pixel size back. The
// mouse handlers keep hovered and pressed, which paintZoomed reads to choose the arrow's colour,
// and the press is passed to the canvas on mouse down, not on release.
constexpr double pixelSize = 18.0;

}  // namespace

InspectorButtonComponent::InspectorButtonComponent(BoxComponent *b)
    : ZoomableComponent(b->viewTransform()), box(b)
{
    setInterceptsMouseClicks(true, false);
    shadow.setShadowProperties(
        juce::DropShadow(juce::Colours::black.withAlpha(juce::uint8(0x99)), 2, {}));
    setComponentEffect(&shadow);
    b->addComponentListener(this);
    b->setInspectorButtonShown(true);
    b->repaint();
    moveToTarget();
}

InspectorButtonComponent::~InspectorButtonComponent()
{
    // The SafePointer turns null when the box is deleted first; there is then no listener or flag
    // left to take back.
    if (BoxComponent *b = box.getComponent()) {
        b->removeComponentListener(this);
        b->setInspectorButtonShown(false);
        b->repaint();
    }
}

juce::Rectangle<double> InspectorButtonComponent::getCanvasBounds() const
{
    BoxComponent *b = box.getComponent();
    if (!b) return {};
    PatcherComponent *canvas = b->getCanvas();
    const double zoom = canvas->transform()->getZoom();
    const double s = pixelSize / zoom;
    const juce::Point<double> origin = canvas->mapToPatcher(b->getPosition());
    const double height = b->getHeight() / zoom;
    // At zoom 2, s is 9, so the left edge is origin.x + 7 - 7.2, or 0.2 units left of the box. A
    // box 40 pixels high is 20 units, which puts the top at origin.y + 10 - 4.5.
    return {origin.x + 7.0 - 0.8 * s, origin.y + height / 2.0 - s / 2.0, s, s};
}

juce::Rectangle<int> InspectorButtonComponent::getTargetBounds() const
{
    BoxComponent *b = box.getComponent();
    // Without a box the present bounds are the answer, so the button stays where it is.
    if (!b) return getBounds();
    const juce::Point<int> at = b->getCanvas()->mapFromPatcher(getCanvasBounds().getTopLeft());
    return {at.x, at.y, juce::roundToInt(pixelSize), juce::roundToInt(pixelSize)};
}

void InspectorButtonComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &)
{
    g.setColour(jcolor_themecolour("patcher_circle_fill", juce::Colour()));
    g.fillEllipse(2.0f, 2.0f, 14.0f, 14.0f);
    juce::Colour arrow = jcolor_themecolour("patcher_circle_outline", juce::Colour());
    // Darker while the pointer is over it, or pressed with the pointer outside.
    if (hovered || pressed) {
        // About 0.59 on each colour channel; alpha is left alone.
        constexpr float scale = 150.0f / 255.0f;
        arrow = juce::Colour::fromFloatRGBA(arrow.getFloatRed() * scale, arrow.getFloatGreen() * scale,
                                            arrow.getFloatBlue() * scale, arrow.getFloatAlpha());
    }
    juce::Path triangle;
    triangle.addTriangle(6.9f, 5.5f, 12.5f, 9.0f, 6.9f, 12.5f);
    g.setColour(arrow);
    g.fillPath(triangle);
}

void InspectorButtonComponent::mouseEnter(const juce::MouseEvent &)
{
    hovered = true;
    repaint();
    const char *headline = nullptr, *text = nullptr;
    if (jclue_lookup(gensym("jpatcher"), gensym("inspectorbutton"), &headline, &text))
        jclue_settext(0, headline, text);
}

void InspectorButtonComponent::mouseExit(const juce::MouseEvent &)
{
    hovered = false;
    repaint();
    jclue_settext(0, "", "");
}

void InspectorButtonComponent::mouseDown(const juce::MouseEvent &)
{
    pressed = true;
    repaint();
    BoxComponent *b = box.getComponent();
    if (!b) return;
    PatcherComponent *canvas = b->getCanvas();
    // The click may delete this button: nothing of it is touched afterwards.
    if (object_is_boxclass(canvas->getPatcher())) canvas->inspectorButtonClicked(b);
}

void InspectorButtonComponent::mouseDrag(const juce::MouseEvent &e)
{
    // JUCE keeps sending drags to the component that was pressed, so the position can lie outside
    // it. A repaint is asked for only when the pointer crosses the edge.
    const bool over = getLocalBounds().contains(e.getPosition());
    if (over == pressed) return;
    pressed = over;
    repaint();
}

void InspectorButtonComponent::mouseUp(const juce::MouseEvent &)
{
    pressed = false;
    repaint();
}
