// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup holder's placement at the toolbar item, keeping on screen, showing (followed,
   animated, modal), closing and dragging by the view's background. Main thread. */
#include <cmath>

#include "graphics/popups/jpopupholder_internal.h"
#include "zol_attr.h"
#include "zol_jdisplay.h"
#include "zol_patcher.h"

namespace {

constexpr double grow_start_speed = 3.0;
constexpr double grow_end_speed = 0.0;

namespace jpopupholder_show_local {
juce::Rectangle<int> whole(const t_rect &r)
{
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
            static_cast<int>(r.height)};
}
}  // namespace jpopupholder_show_local

// The view names a toolbar's edge 1 top, 0 bottom, 2 left, 3 right; placement counts 0 top,
// 1 bottom.
int32_t popup_side_of_toolbar_edge(t_atom_long edge)
{
    if (edge == 1) return 0;
    if (edge == 0) return 1;
    return static_cast<int32_t>(edge);
}

}  // namespace

juce::Rectangle<int> JPopupHolderComponent::itemBounds(int32_t *side) const
{
    t_rect item{0, 0, 0, 0};
    t_atom_long bar = 0;
    t_symbol *ask = gensym("gettoolbaritemscreenboundsandbar");
    if (owner_view && toolbar_command && zgetfn(owner_view, ask))
        object_method(owner_view, ask, toolbar_command, &item, &bar);
    if (!(item.width > 0 && item.height > 0)) {
        *side = 0;
        return {};
    }
    *side = popup_side_of_toolbar_edge(bar);
    return jpopupholder_show_local::whole(item);
}

void JPopupHolderComponent::placeAtToolbarItem()
{
    t_rect owner{0, 0, 0, 0};
    if (owner_view) object_attr_get_rect(owner_view, gensym("rect"), &owner);
    if (!toolbar_command) return;
    PopupPlaceInput in;
    in.owner = jpopupholder_show_local::whole(owner);
    in.item = itemBounds(&in.toolbar_side);
    in.size = {getWidth(), getHeight()};
    in.arrow = draw_arrow;
    in.arrow_size = arrow_size;
    in.inside_toolbar = position_inside_toolbar;
    in.toolbar_offset = toolbar_offset;
    PopupPlace place = popupholder_place(in);
    arrow_side = place.arrow_side;
    arrow_tip = place.tip;
    setBounds(place.bounds);
    resized();  // the arrow side may have moved the insets
    repaint();
}

void JPopupHolderComponent::keepOnScreen()
{
    int32_t side = 0;
    juce::Rectangle<int> item = itemBounds(&side);
    const juce::Point<int> centre = getBounds().getCentre();
    t_rect work{0, 0, 0, 0};
    jmonitor_getdisplayrect_forpoint(1, t_pt{double(centre.x), double(centre.y)}, &work);
    if (!(work.width > 0 && work.height > 0)) return;  // no display to keep it on
    setBounds(popupholder_keep_on_screen(getBounds(), item, jpopupholder_show_local::whole(work)));
}

void JPopupHolderComponent::attachFollower()
{
    juce::Component *view = nullptr;
    t_symbol *ask = gensym("getcomponent");
    if (zgetfn(owner_view, ask)) object_method(owner_view, ask, &view);
    juce::Component *window = view ? view->getTopLevelComponent() : nullptr;
    if (!window) return;
    if (follower && follower->getWindow() == window) return;
    follower = std::make_unique<WindowFollower>(*this, *window,
                                                static_cast<uint8_t>(follow_edges));
}

void JPopupHolderComponent::dropFollower()
{
    if (follower && follower->getWindow()) follower.reset();
}

void JPopupHolderComponent::followOwnerView()
{
    if (owner_view && follow_owner_view) {
        follower.reset();  // a fresh one takes the window's new place as its offset
        attachFollower();
    }
}

void JPopupHolderComponent::show(bool modal_flag)
{
    if (owner_view && follow_owner_view) attachFollower();
    keepOnScreen();
    if (animation_time > 0) {
        juce::Rectangle<int> full = getBounds();
        setBounds(popupholder_grow_line(full, grow_edge));
        setVisible(true);
        juce::Desktop::getInstance().getAnimator().animateComponent(
            this, full, 1.0f, animation_time, false, grow_start_speed, grow_end_speed);
    } else {
        setVisible(true);
    }
    const int style = ignore_key_presses ? juce::ComponentPeer::windowIsTemporary |
                                               juce::ComponentPeer::windowIgnoresKeyPresses
                                         : juce::ComponentPeer::windowIsTemporary;
    // Not attached to the followed window's native window: here that would embed the popup
    // inside the window and clip it there; the follower keeps it with the window instead.
    addToDesktop(style);
    if (getWantsKeyboardFocus() && isVisible()) grabKeyboardFocus();
    modal = modal_flag;
    if (modal) enterModalState(true);
}

void JPopupHolderComponent::close()
{
    if (shown_view) object_attr_setlong(shown_view, gensym("visible"), 0);
    if (follower && follower->getWindow()) follower.reset();
    if (animation_time > 0 && isVisible()) {
        juce::Desktop::getInstance().getAnimator().animateComponent(
            this, popupholder_grow_line(getBounds(), grow_edge), 1.0f, animation_time, true,
            grow_start_speed, grow_end_speed);
    }
    setVisible(false);
    if (isOnDesktop()) removeFromDesktop();
}

void JPopupHolderComponent::inputAttemptWhenModal()
{
    closing = true;
    exitModalState(0);
    close();
    closing = false;
}

void JPopupHolderComponent::mouseDown(const juce::MouseEvent &e)
{
    if (e.eventComponent != content_component.getComponent()) return;
    if (follower)
        if (juce::Component *window = follower->getWindow()) window->toFront(false);
    drag_origin = getPosition();
}

void JPopupHolderComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!can_drag_background || e.eventComponent != content_component.getComponent()) return;
    // Screen points: the popup moves under the mouse, so the view's own points would drift.
    const juce::Point<float> moved =
        e.getScreenPosition().toFloat() - e.getMouseDownScreenPosition().toFloat();
    setTopLeftPosition(drag_origin + juce::Point<int>(static_cast<int>(std::lround(moved.x)),
                                                      static_cast<int>(std::lround(moved.y))));
}
