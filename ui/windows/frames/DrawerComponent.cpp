// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/frames/DrawerComponent.h"

#include "graphics/colors/themecolour.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "zol_attr.h"

namespace {

// The view's controller, read as an object attribute; null when the view has none.
namespace DrawerComponent_local {
// Keeps a drawer's width in step with the view's controller and reports divider drags to a
// listener. The width is read once at construction and written back by storeWidth(). A press
// records the drawer's bounds, each drag derives a width from them, and the listener does the
// resizing.
t_object *controller_of(PatcherFrameComponent *frame)
{
    t_object *view = frame ? frame->getPatcherView() : nullptr;
    return view ? static_cast<t_object *>(object_attr_getobj(view, gensym("drawercontroller")))
                : nullptr;
}
}  // namespace DrawerComponent_local

}  // namespace

DrawerComponent::DrawerComponent(PatcherFrameComponent *f)
    : frame(f), controller(DrawerComponent_local::controller_of(f))
{
    // A missing controller reads as 0: the frame then gives the drawer its width.
    storedWidth = controller ? static_cast<int>(object_attr_getlong(controller, gensym("drawerwidth")))
                             : 0;
    setBounds(getX(), getY(), storedWidth, frame ? frame->getHeight() : 0);
}

void DrawerComponent::storeWidth()
{
    // Kept even without a controller; the width then lasts only as long as this drawer.
    storedWidth = getWidth();
    if (controller) object_attr_setlong(controller, gensym("drawerwidth"), storedWidth);
}

void DrawerComponent::setContent(juce::Component *component)
{
    if (content == component) return;
    // The old content is detached, not deleted, and only if it is still a child here; it may have
    // been given to another parent.
    if (content && content->getParentComponent() == this) removeChildComponent(content.getComponent());
    content = component;
    if (content) {
        content->setTopLeftPosition(0, 0);
        content->setVisible(true);
        // addChildComponent leaves the visible flag alone, which is why it is set beforehand.
        addChildComponent(content.getComponent());
    }
    // Called by hand because the drawer's own bounds have not changed, so nothing else would size
    // the new content.
    resized();
}

void DrawerComponent::resized()
{
    if (content) content->setBounds(getLocalBounds());
}

DividerComponent::DividerComponent(DrawerComponent *d) : drawer(d)
{
    setBounds(0, 0, thickness, 0);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void DividerComponent::mouseEnter(const juce::MouseEvent &)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void DividerComponent::mouseExit(const juce::MouseEvent &)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void DividerComponent::mouseDown(const juce::MouseEvent &)
{
    // The listener comes first, so a width it changes in dividerPressed() is already in the bounds
    // the drag starts from.
    if (listener) listener->dividerPressed();
    if (drawer) pressBounds = drawer->getBounds();
}

void DividerComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!drawer || !listener) return;
    // Dragging left widens the drawer: 300 at the press and an offset of -40 give 340.
    int width = pressBounds.getWidth() - juce::roundToInt(e.getOffsetFromDragStart().x);
    const int most = getParentComponent() ? getParentComponent()->getWidth() - getWidth() : width;
    // A parent 800 wide allows 797, leaving room for the strip. If the parent is narrower than the
    // strip, most is negative and the max in the next call brings the width back to 0.
    width = std::min(std::max(0, width), most);
    listener->dividerDragged(std::max(0, width));
}

void DividerComponent::mouseUp(const juce::MouseEvent &)
{
    if (listener) listener->dividerReleased();
}

void DividerComponent::paint(juce::Graphics &g)
{
    g.fillAll(jcolor_themecolour(
        isInActiveWindow(this) ? "toolbar_divider_active" : "toolbar_divider_inactive",
        juce::Colour()));
}
