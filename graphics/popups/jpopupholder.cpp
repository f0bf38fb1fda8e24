// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup holder's own parts: its content and click screen, insets and layout, the border
   and the painting of the panel. Main thread. */
#include <cmath>

#include "graphics/popups/jpopupholder_internal.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

// Asks the view for one of its components by message. A null view, or one without a method of that
// name, gives null, so the constructor can ask twice and test each answer.
juce::Component *asked_component(t_object *view, const char *message)
{
    juce::Component *answer = nullptr;
    if (!view || !zgetfn(view, gensym(message))) return nullptr;
    // A view fills the out pointer, or answers the component itself ("patchercomponent").
    void *returned = object_method(view, gensym(message), &answer);
    // The filled pointer wins; the return value counts only while answer is still null.
    return answer ? answer : static_cast<juce::Component *>(returned);
}

// Transparent over the content; catches clicks only while the holder blocks the mouse.
class ClickScreen final : public juce::Component {
public:
    ClickScreen() { setOpaque(false); }
};

}  // namespace

JPopupHolderComponent::JPopupHolderComponent(t_object *shown_view_) : shown_view(shown_view_)
{
    setOpaque(false);
    content = asked_component(shown_view, "patchercomponent");
    if (juce::Component *c = content.getComponent()) addAndMakeVisible(c);
    content_component = asked_component(shown_view, "patchercontentcomponent");
    // Listening here brings the inner component's clicks and drags to the holder's own mouseDown
    // and mouseDrag; false leaves out events of that component's children.
    if (juce::Component *c = content_component.getComponent()) c->addMouseListener(this, false);
}

JPopupHolderComponent::~JPopupHolderComponent()
{
    // The follower goes first, while the holder is still whole. The content is detached and not
    // deleted, since the holder does not own it; its pointer is null here if the component has
    // already gone.
    follower.reset();
    if (juce::Component *c = content_component.getComponent()) c->removeMouseListener(this);
    if (click_screen) click_screen->removeMouseListener(this);
    click_screen.reset();
    if (juce::Component *c = content.getComponent()) removeChildComponent(c);
}

juce::BorderSize<int> JPopupHolderComponent::insets() const
{
    // Rounded to whole pixels, halves away from zero: a thickness of 2.5 gives 3. With an arrow of
    // 16 on side 0 the insets are then 19 at the top and 3 elsewhere.
    const int m = static_cast<int>(std::lround(border_thickness));
    juce::BorderSize<int> b(m);
    if (!draw_arrow) return b;
    const int deep = m + arrow_size;
    switch (arrow_side) {
    case 0: b.setTop(deep); break;
    case 1: b.setLeft(deep); break;
    case 2: b.setBottom(deep); break;
    default: b.setRight(deep); break;
    }
    return b;
}

void JPopupHolderComponent::setContentRect(t_rect rect)
{
    juce::Rectangle<int> r{static_cast<int>(rect.x), static_cast<int>(rect.y),
                           static_cast<int>(rect.width), static_cast<int>(rect.height)};
    if (juce::Component *c = content.getComponent()) c->setSize(r.getWidth(), r.getHeight());
    // The holder is laid around r: with thickness 3 and no arrow, a content of 200 x 150 at (100,
    // 50) gives a holder of 206 x 156 at (97, 47), and resized() puts the content at (3, 3) inside
    // it.
    setBounds(insets().addedTo(r));
}

t_rect JPopupHolderComponent::getContentRect() const
{
    juce::Component *c = content.getComponent();
    if (!c) return {0, 0, 0, 0};
    juce::Rectangle<int> b = c->getBounds();
    return {double(b.getX()), double(b.getY()), double(b.getWidth()), double(b.getHeight())};
}

void JPopupHolderComponent::setBorderThickness(float thickness)
{
    // Going from 3 to 5 gives d = -2: the holder grows by 2 on each side and the content keeps its
    // size and screen position.
    const int d = static_cast<int>(border_thickness - thickness);
    border_thickness = thickness;
    if (d != 0) {
        juce::Rectangle<int> b = getBounds();
        setBounds(b.getX() + d, b.getY() + d, b.getWidth() - 2 * d, b.getHeight() - 2 * d);
    }
    // Called even when d is 0, because setBounds lays nothing out again unless the size changes.
    resized();
    repaint();
}

void JPopupHolderComponent::setBlockMouse(bool block)
{
    block_mouse = block;
    updateClickScreen();
}

void JPopupHolderComponent::updateClickScreen()
{
    // Made on first need and then kept. It must be in front of the content to get the clicks, and
    // the holder listens to it so they arrive in its own mouseDown. When blocking ends it stays,
    // but lets clicks through.
    if (block_mouse && !click_screen) {
        click_screen = std::make_unique<ClickScreen>();
        addAndMakeVisible(click_screen.get());
        click_screen->toFront(false);
        click_screen->addMouseListener(this, false);
    }
    if (click_screen) click_screen->setInterceptsMouseClicks(block_mouse, false);
    resized();
}

void JPopupHolderComponent::resized()
{
    juce::Rectangle<int> inner = insets().subtractedFrom(getLocalBounds());
    if (juce::Component *c = content.getComponent()) c->setBounds(inner);
    if (click_screen) click_screen->setBounds(inner);
}

juce::uint32 JPopupHolderComponent::fillColour() const
{
    t_object *patcher = shown_view ? patcherview_get_patcher(shown_view) : nullptr;
    t_jrgba c{};
    // Without a patcher or a readable colour the panel is black at about half opacity (alpha 127
    // of 255).
    if (!patcher || object_attr_getcolor(patcher, gensym("locked_bgcolor"), &c) != 0)
        return 0x7F000000;
    return jrgba_to_pixel(c.red, c.green, c.blue, c.alpha);
}

void JPopupHolderComponent::paint(juce::Graphics &g)
{
    const juce::Colour fill(fillColour());
    const juce::Colour border(border_colour);
    const float t = border_thickness;
    const bool stroke = t > 0.0f && border.getAlpha() != 0;
    if (!draw_arrow) {
        if (fill.getAlpha() != 0) {
            g.setColour(fill);
            g.fillRoundedRectangle(getLocalBounds().toFloat(), border_corner_size);
        }
        if (stroke && getWidth() > t && getHeight() > t) {  // not while grown from a line
            g.setColour(border);
            // A stroke is centred on its path, so the path is moved in by t / 2 to keep the whole
            // border inside the holder.
            g.drawRoundedRectangle(t / 2, t / 2, getWidth() - t, getHeight() - t,
                                   border_corner_size, t);
        }
        return;
    }
    juce::Rectangle<float> c = insets().subtractedFrom(getLocalBounds()).toFloat();
    // The tip is kept in screen coordinates and the outline is drawn in the holder's, so the
    // holder's screen position is taken off at each painting.
    juce::Point<float> tip = (arrow_tip - getScreenPosition()).toFloat();
    juce::Path outline = popupholder_outline(c, border_corner_size, float(arrow_size),
                                             arrow_side, tip);
    if (fill.getAlpha() != 0) {
        g.setColour(fill);
        g.fillPath(outline);
    }
    if (stroke) {
        g.setColour(border);
        g.strokePath(outline, juce::PathStrokeType(t));
    }
}
