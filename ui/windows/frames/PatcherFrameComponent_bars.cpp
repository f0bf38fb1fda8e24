// SPDX-License-Identifier: GPL-3.0-or-later
/* The bar containers that hang one under the other below the top toolbar, and the click
   screen. A hidden container sits right above its place, under the top toolbar. */
#include "ui/windows/frames/PatcherFrameComponent.h"

#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "zol_object.h"

// Places a bar between the side toolbars and under its reference, and slides it in or out. The
// stack positioner's offset holds the state: 0 when shown, minus the bar's height when hidden. The
// geometry code and the click screen read that state through isBarShown, so it counts from the
// start of a slide. The positioners must exist before setContent, which applies all three.
PatcherFrameBarContainerComponent::PatcherFrameBarContainerComponent(PatcherFrameComponent *f,
                                                                     juce::Component *reference,
                                                                     juce::Component *c)
    : frame(f)
{
    juce::Component *left = f ? f->getToolbar(2) : nullptr;
    juce::Component *right = f ? f->getToolbar(3) : nullptr;
    leftPositioner = std::make_unique<ComponentPositioner>(left, this, 1, 0, 0);
    leftPositioner->apply();
    stackPositioner = std::make_unique<ComponentPositioner>(reference, this, 3, 1, 0);
    stackPositioner->apply();
    rightPositioner = std::make_unique<ComponentPositioner>(right, this, 0, 0, 0);
    rightPositioner->apply();
    setContent(c);
}

PatcherFrameBarContainerComponent::~PatcherFrameBarContainerComponent()
{
    // The content is detached, not deleted, and only if it has not moved to another parent
    // meanwhile.
    if (content && content->getParentComponent() == this) removeChildComponent(content.getComponent());
}

bool PatcherFrameBarContainerComponent::isBarShown() const
{
    return content != nullptr && stackPositioner->offset == 0;
}

void PatcherFrameBarContainerComponent::setContent(juce::Component *component)
{
    // Taken while the old content is still a child, so that paint can go on showing its picture
    // once it is gone.
    if (content && !component) snapshot = createComponentSnapshot(getLocalBounds(), true, 1.0f);
    if (content && content->getParentComponent() == this) removeChildComponent(content.getComponent());
    content = component;
    if (content) {
        snapshot = juce::Image();
        setSize(content->getWidth(), content->getHeight());
        addAndMakeVisible(content.getComponent());
    }
    // Must follow setSize, because the hidden offset depends on the new height.
    stackPositioner->offset = shown ? 0 : -getHeight();
    stackPositioner->apply();
    if (content) content->setBounds(0, 0, getWidth(), getHeight());
    leftPositioner->apply();
    stackPositioner->apply();
    rightPositioner->apply();
}

// The positioner is applied with the new offset just to read the target, then the old bounds
// return as the start of the slide. A bar 30 high gets offset -30 to hide. Speeds 3.0 and 0.0 make
// it start fast and slow to a stop.
void PatcherFrameBarContainerComponent::setShown(bool show, int milliseconds)
{
    if (shown == show) return;
    shown = show;
    const juce::Rectangle<int> old = getBounds();
    stackPositioner->offset = show ? 0 : -getHeight();
    stackPositioner->apply();
    const juce::Rectangle<int> target = getBounds();
    setBounds(old);
    juce::Desktop::getInstance().getAnimator().animateComponent(this, target, 1.0f, milliseconds,
                                                                false, 3.0, 0.0);
}

// Reapplies the current offset, so a hidden bar stays hidden and a shown one lands under its
// reference's present place.
void PatcherFrameBarContainerComponent::settle()
{
    stackPositioner->apply();
}

void PatcherFrameBarContainerComponent::resized()
{
    if (content) content->setBounds(getLocalBounds());
}

void PatcherFrameBarContainerComponent::paint(juce::Graphics &g)
{
    if (!content && snapshot.isValid()) g.drawImageAt(snapshot, 0, 0);
}

PatcherFrameClickScreenComponent::PatcherFrameClickScreenComponent(PatcherFrameComponent *f,
                                                                   t_object *t)
    : frame(f), target(t)
{
}

void PatcherFrameClickScreenComponent::mouseDown(const juce::MouseEvent &)
{
    if (target) object_method(target, gensym("clickinscreen"));
}

// The entries of leaves stand for top, left, bottom and right; a nonzero one keeps that toolbar
// uncovered. An earlier click screen is replaced.
void PatcherFrameComponent::showClickScreen(t_object *target, const std::array<int32_t, 4> &leaves)
{
    clickScreenLeaves = leaves;
    clickScreen = std::make_unique<PatcherFrameClickScreenComponent>(this, target);
    placeClickScreen();
    addAndMakeVisible(clickScreen.get());
}

void PatcherFrameComponent::placeClickScreen()
{
    if (!clickScreen) return;
    const int x = clickScreenLeaves[1] && leftToolbar ? leftToolbar->getWidth() : 0;
    int y = clickScreenLeaves[0] && topToolbar ? topToolbar->getHeight() : 0;
    const int width = getWidth() - x - (clickScreenLeaves[3] && rightToolbar ? rightToolbar->getWidth() : 0);
    int height = getHeight() - y - (clickScreenLeaves[2] && bottomToolbar ? bottomToolbar->getHeight() : 0);
    // Shown bars stay clickable too: in a frame 600 high, a left-out top toolbar of 40 and a find
    // bar of 30 give y 70 and height 530.
    for (const PatcherFrameBarContainerComponent *bar :
         {findBarContainer.get(), messageBarContainer.get(), topAnchorContainer.get()}) {
        if (!bar || !bar->isBarShown()) continue;
        y += bar->getHeight();
        height -= bar->getHeight();
    }
    clickScreen->setBounds(x, y, width, std::max(0, height));
}
