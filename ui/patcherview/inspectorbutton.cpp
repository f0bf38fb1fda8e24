// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/inspectorbutton.h"

#include "patcher/document/jpatcher_accessors.h"
#include "ui/patcherview/canvas.h"
#include "ui/patcherview/viewtransform.h"
#include "ui/windows/clue_internal.h"
#include "zol_windows.h"

namespace {

// Shows a round button with three dots at the left edge of a box, at the same size on screen
// whatever the zoom. While it exists, the box is marked as having its button shown and the button
// listens to the box. The position is worked out in patcher coordinates and then mapped to the
// canvas. Pressing it notifies the canvas, and hovering puts a hint in the clue window.
constexpr double pixelSize = 18.0;

}  // namespace

void paintPatcherCircleButton(juce::Graphics &g, juce::Rectangle<float> area, bool over,
                              bool pressed)
{
    // Pressed wins over hovered, so a held button stays dark under the mouse.
    const auto face = pressed ? juce::Colour(0xff3a3a3au) : over ? juce::Colour(0xff6a6a6au)
                                                                 : juce::Colour(0xff505050u);
    g.setColour(face);
    g.fillEllipse(area.reduced(0.5f));
    g.setColour(juce::Colours::white.withAlpha(0.85f));
    g.drawEllipse(area.reduced(1.0f), 1.0f);
    // For a width of 18 the dot radius is 1.5: the dots are 3 wide and their centres 4.5 apart,
    // with the middle one in the centre.
    const float r = area.getWidth() / 12.0f;
    const auto c = area.getCentre();
    for (int i = -1; i <= 1; ++i)
        g.fillEllipse(c.x + float(i) * 3.0f * r - r, c.y - r, 2.0f * r, 2.0f * r);
}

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
    // The box may have been deleted before its button. Otherwise the listener must be removed, or
    // the box would go on calling a destroyed object.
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
    // Dividing by the zoom cancels the canvas scaling: at zoom 2 the side is 9 patcher units,
    // which is 18 pixels. A box 40 pixels high is then 20 units, and the button starts 10 - 4.5 =
    // 5.5 below its top.
    const double s = pixelSize / zoom;
    const juce::Point<double> origin = canvas->mapToPatcher(b->getPosition());
    const double height = b->getHeight() / zoom;
    return {origin.x + 7.0 - 0.8 * s, origin.y + height / 2.0 - s / 2.0, s, s};
}

void InspectorButtonComponent::moveToTarget()
{
    BoxComponent *b = box.getComponent();
    if (!b) return;
    PatcherComponent *canvas = b->getCanvas();
    const auto r = getCanvasBounds();
    const juce::Point<int> at = canvas->mapFromPatcher(r.getTopLeft());
    // Only the corner is mapped. The size is taken straight from the constant, so rounding in the
    // mapping cannot change it.
    setBounds(at.x, at.y, juce::roundToInt(pixelSize), juce::roundToInt(pixelSize));
}

void InspectorButtonComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &)
{
    paintPatcherCircleButton(g, getLocalBounds().toFloat(), isMouseOver(), pressed);
}

void InspectorButtonComponent::mouseEnter(const juce::MouseEvent &)
{
    repaint();
    const char *headline = nullptr, *text = nullptr;
    // Without an entry for this button, the clue window keeps its text.
    if (jclue_lookup(gensym("jpatcher"), gensym("inspectorbutton"), &headline, &text))
        jclue_settext(0, headline, text);
}

void InspectorButtonComponent::mouseExit(const juce::MouseEvent &)
{
    repaint();
    jclue_settext(0, "", "");
}

// Acts on the press rather than the release. The pressed look is set beforehand, because the
// button may no longer exist after the call.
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

// The pressed look follows the pointer in and out of the button, with a repaint only when it
// changes.
void InspectorButtonComponent::mouseDrag(const juce::MouseEvent &e)
{
    const bool over = getLocalBounds().contains(e.getPosition());
    if (over == pressed) return;
    pressed = over;
    repaint();
}

// Restores the look only, as the action already ran in mouseDown.
void InspectorButtonComponent::mouseUp(const juce::MouseEvent &)
{
    pressed = false;
    repaint();
}
