// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's mode on the canvas: which boxes and cords show in the unlocked, locked and
   presentation modes, where the cord layer stacks, who takes clicks, and the animated switch
   between modes. Main thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "zol_attr.h"

namespace {

// Brings the components of a patcher view into line with its current mode. applyViewMode refreshes
// the mode, picks one animation time and passes it to applyModeToBox and applyModeToCord, which
// read the rest from each object's attributes. It then restacks the layers, ends what a locked or
// presentation view can't keep, and restores the scroll position it took at the start. A time of 0
// means that the new state is set at once.
constexpr int fade_milliseconds = 200;

namespace PatcherComponent_viewmode_local {
bool flag(t_object *o, const char *name)
{
    return o && object_attr_getlong(o, gensym(name)) != 0;
}
}  // namespace PatcherComponent_viewmode_local

void tell(t_object *view, const char *message)
{
    if (view && zgetfn(view, gensym(message))) object_method(view, gensym(message));
}

juce::ComponentAnimator &animator()
{
    return juce::Desktop::getInstance().getAnimator();
}

}  // namespace

bool PatcherComponent::showsBox(t_object *box) const
{
    const bool locked = mode().locked, presentation = mode().presentation;
    // A locked presentation view applies both tests: the box needs "presentation" on and "hidden"
    // off. Unlocked, "hidden" has no effect.
    return (!presentation || PatcherComponent_viewmode_local::flag(box, "presentation")) &&
           !(locked && PatcherComponent_viewmode_local::flag(box, "hidden"));
}

void PatcherComponent::applyModeToBox(BoxComponent *c, int time)
{
    const bool locked = mode().locked;
    t_object *box = c->getObject();
    const bool shown = showsBox(box);
    const juce::Rectangle<int> target = c->targetBounds();
    // isShowing includes the box's own visibility, so a box that was hidden takes the other branch
    // and appears at once; only a box already on screen glides or fades.
    if (time > 0 && c->isShowing()) {
        c->setVisible(true);
        // A box that goes is faded through a stand-in and hidden at the end.
        animator().animateComponent(c, target, shown ? 1.0f : 0.0f, time, !shown, 1.0, 1.0);
    } else {
        // An animation still running from an earlier switch would go on to overwrite the alpha and
        // bounds set below.
        animator().cancelAnimation(c, false);
        const juce::uint8 alpha = shown ? 255 : 0;
        // Compared in 8-bit steps: an alpha of 0.5 rounds to 128, differs from 255 and is set,
        // while one already at its target is left alone.
        if (juce::uint8(c->getAlpha() * 255.0f + 0.5f) != alpha) c->setAlpha(alpha / 255.0f);
        c->setBounds(target);
        c->setVisible(shown);
    }
    c->repaint();
    const bool clicks = !(locked && PatcherComponent_viewmode_local::flag(box, "ignoreclick"));
    c->setInterceptsMouseClicks(clicks, clicks);
}

void PatcherComponent::applyModeToCord(CordComponent *c, int time)
{
    const bool hidden =
        mode().presentation ||
        (mode().locked && PatcherComponent_viewmode_local::flag(c->getObject(), "hidden"));
    const bool animated = time > 0 && c->isShowing();
    if (hidden) {
        if (animated)
            animator().fadeOut(c, time);
        else
            c->setVisible(false);
        return;
    }
    // Tests time and not animated: a hidden cord is not showing, so animated is false for just the
    // cords that have to fade in.
    if (time > 0) {
        animator().fadeIn(c, time);
    } else {
        animator().cancelAnimation(c, false);
        c->setAlpha(1.0f);
        c->setVisible(true);
    }
}

void PatcherComponent::applyViewMode(bool animate)
{
    refreshMode();
    const bool locked = mode().locked, presentation = mode().presentation;
    // Must be worked out before lockApplied is overwritten; a switch of presentation alone then
    // sends no lockChanged.
    const bool lockFlipped = locked != lockApplied;
    lockApplied = locked;
    // Taken before boxes move and the canvas is resized, both of which can shift what is visible.
    const juce::Point<double> keep = visiblePatcherArea().getPosition();
    int time = 0;
    if (isShowing()) {
        if (animate) {
            time = static_cast<int>(object_attr_getlong(patcher, gensym("boxanimatetime")));
            // Shift slows the switch down: a boxanimatetime of 300 becomes 2100 milliseconds.
            if (juce::ModifierKeys::getCurrentModifiers().isShiftDown()) time *= 7;
        } else {
            time = fade_milliseconds;
        }
    }
    modeAnimationTime = time;
    viewport->repaint();
    if (isShowing()) content->grabKeyboardFocus();

    if (animate) viewTransform->animationTime = time;
    // Walks a copy of safe pointers, since lockChanged may delete a box or alter boxComponents
    // during the loop; a deleted box reads as null and is skipped.
    std::vector<juce::Component::SafePointer<BoxComponent>> boxes(boxComponents.begin(),
                                                                  boxComponents.end());
    for (auto &c : boxes) {
        if (c) applyModeToBox(c, time);
        // Last: locking may end the box's edit, which may replace the box.
        if (c && lockFlipped) c->lockChanged();
    }
    viewTransform->animationTime = 0;
    for (CordComponent *c : cordComponents) applyModeToCord(c, time);

    tell(view, "startdrag");
    selectedBoxes.refreshAll();
    selectedCords.refreshAll();
    tell(view, "enddrag");

    // Locked, the cords go behind the boxes; unlocked, they go directly behind the decorations.
    cordLayer()->toBehind(locked ? boxLayer() : decorationLayer());
    cordLayer()->setVisible(true);
    badgeLayer()->setVisible(!presentation);
    // The layer itself takes no clicks in any mode; its boxes do when the view is locked or
    // "bglocked" is off.
    backgroundBoxLayer()->setInterceptsMouseClicks(
        false, locked || !PatcherComponent_viewmode_local::flag(patcher, "bglocked"));

    if (locked || presentation) {
        deleteInspectorButton();
        // Neither mode shows lets: one under the mouse is left, its highlight and bubble go.
        if (hoverKind == hoverInlet || hoverKind == hoverOutlet) setHoverPart(hoverNone, nullptr, 0);
        // Sizing and box moves run inside a press: letting it go ends them.
        if (pressedComponent) releasePress();
        content->setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    showMappingOverlay(mode().mappingEnabled);

    updateCanvasSize(true);
    // Has to follow updateCanvasSize, so that the saved position is applied to the canvas's new
    // extent.
    scrollToPoint(keep, false);
    content->repaint();
}

void PatcherComponent::setInspectorButton(std::unique_ptr<juce::Component> button)
{
    // The move destroys any former button, which leaves its parent as it goes. The layer only
    // shows the button; this member owns it, and null just clears it.
    inspectorButton = std::move(button);
    if (inspectorButton) decorationLayer()->addAndMakeVisible(inspectorButton.get());
}

void PatcherComponent::deleteInspectorButton()
{
    inspectorButton.reset();
}
