// SPDX-License-Identifier: GPL-3.0-or-later
/* The mouse on and around a patcher toolbar: the zone that reveals an unpinned toolbar and the
   delays before it slides in or away, and the right-click menu that removes and adds entries. */
#include <string>
#include <vector>

#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_attr.h"
#include "zol_jpopupmenu.h"

// Follows the mouse over the whole frame to slide an unpinned toolbar in or out, and turns right
// clicks into a menu that edits its entries. Moves go through trackMouse, which compares the
// pointer with getRevealZone and starts a delay; timerCallback then checks again and acts. One
// timer serves both directions, and revealPending says which of them is waiting. A menu choice is
// sent to the patcher, after which the items are rebuilt.
PatcherToolbarPatcherComponentMouseListener::PatcherToolbarPatcherComponentMouseListener(
    PatcherToolbarComponent *t)
    : toolbar(t)
{
    if (PatcherFrameComponent *frame = toolbar->getFrame()) {
        // The flag true also delivers events from nested children, so handlers must convert
        // positions to frame coordinates before using them.
        frame->addMouseListener(this, true);
        frame->addComponentListener(this);
    }
}

// The frame keeps plain pointers to its listeners, so this object has to unregister while toolbar
// can still return that frame.
PatcherToolbarPatcherComponentMouseListener::~PatcherToolbarPatcherComponentMouseListener()
{
    stopTimer();
    if (PatcherFrameComponent *frame = toolbar->getFrame()) {
        frame->removeMouseListener(this);
        frame->removeComponentListener(this);
    }
}

// The result is in frame coordinates. It is empty outside mode 2 and for a pinned toolbar, and an
// empty zone contains no point, so the pointer then counts as outside.
juce::Rectangle<int> PatcherToolbarPatcherComponentMouseListener::getRevealZone() const
{
    PatcherFrameComponent *frame = toolbar->getFrame();
    if (!frame || frame->getToolbarMode() != 2 || toolbar->isPinned()) return {};
    const int margin = toolbar->revealMargin;
    juce::Rectangle<int> zone = toolbar->getTargetBounds(true).expanded(margin);
    zone.setSize(juce::jmax(0, zone.getWidth()), juce::jmax(0, zone.getHeight()));
    // On edge 1 the zone also covers the bars, so moving from the toolbar onto them does not start
    // the hide delay. With a margin of 10, a toolbar 30 high gives a zone of 50; bars of 24 make
    // it 74.
    if (toolbar->getEdge() == 1) {
        if (toolbar->isShown()) {
            zone.setHeight(zone.getHeight() + frame->getAllBarsHeight());
        } else if (auto *anchor = frame->getTopAnchorContainer(); anchor && anchor->isBarShown()) {
            zone.setHeight(zone.getHeight() + anchor->getHeight());
        }
    }
    return zone.getIntersection(frame->getToolbarArea().expanded(margin));
}

// Inside the zone a hidden toolbar gets a 150 ms reveal delay and a shown one loses its pending
// hide. Outside, a shown toolbar gets a 400 ms hide delay. While anything is animating nothing
// changes, as the bounds are still in motion.
void PatcherToolbarPatcherComponentMouseListener::trackMouse(juce::Point<int> at, bool leftDown)
{
    PatcherFrameComponent *frame = toolbar->getFrame();
    if (!frame || toolbar->isPinned() || frame->isWindowAnimating() || toolbar->isAnimating()) return;
    if (getRevealZone().contains(at)) {
        if (toolbar->isShown()) {
            // The timer can still hold a hide delay from a short trip outside; coming back cancels
            // it.
            stopTimer();
        } else if (!leftDown && !isTimerRunning()) {
            revealPending = true;
            startTimer(150);
        }
        return;
    }
    // A running timer is left alone, so the delay counts from the first move outside and further
    // moves don't extend it.
    if (!toolbar->isShown() || isTimerRunning()) return;
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    // Keyboard focus in the toolbar or in a bar keeps the toolbar open, so it does not vanish
    // while someone types there.
    if (focused && (focused == toolbar || toolbar->isParentOf(focused))) return;
    if (frame->barHasKeyboardFocus()) return;
    revealPending = false;
    startTimer(400);
}

// Tests the toolbar's bounds rather than the event's component, so going from one button to the
// next still counts as inside.
void PatcherToolbarPatcherComponentMouseListener::noteMouseInside(const juce::MouseEvent &e)
{
    PatcherFrameComponent *frame = toolbar->getFrame();
    if (!frame) return;
    const juce::Point<int> at = e.getEventRelativeTo(frame).getPosition();
    toolbar->setMouseInside(toolbar->getBounds().contains(at));
}

void PatcherToolbarPatcherComponentMouseListener::mouseMove(const juce::MouseEvent &e)
{
    if (PatcherFrameComponent *frame = toolbar->getFrame())
        trackMouse(e.getEventRelativeTo(frame).getPosition(), e.mods.isLeftButtonDown());
}

// Also tracks the position, so a pointer that enters and then rests still starts the delay.
void PatcherToolbarPatcherComponentMouseListener::mouseEnter(const juce::MouseEvent &e)
{
    noteMouseInside(e);
    mouseMove(e);
}

void PatcherToolbarPatcherComponentMouseListener::mouseExit(const juce::MouseEvent &e)
{
    noteMouseInside(e);
}

void PatcherToolbarPatcherComponentMouseListener::timerCallback()
{
    PatcherFrameComponent *frame = toolbar->getFrame();
    if (revealPending) {
        // Leaving the zone does not cancel a reveal delay, so the pointer is looked up again here
        // and a brief crossing has no effect.
        if (frame && getRevealZone().contains(frame->getMouseXYRelative())) toolbar->slideIn();
        revealPending = false;
    } else if (frame) {
        const int mode = frame->getToolbarMode();
        // Mode 0 hides even a pinned toolbar, mode 1 hides none, and other modes hide unpinned
        // ones. A hold count above zero blocks hiding in every mode.
        if (toolbar->isShown() && (mode == 0 || (mode != 1 && !toolbar->isPinned())) &&
            toolbar->getHoldCount() == 0) {
            toolbar->shown = false;
            toolbar->animateToTarget(250);
        }
    }
    // A juce timer repeats until stopped; this makes each delay fire once.
    stopTimer();
}

void PatcherToolbarPatcherComponentMouseListener::componentMovedOrResized(juce::Component &, bool,
                                                                          bool wasResized)
{
    PatcherFrameComponent *frame = toolbar->getFrame();
    if (wasResized && frame && frame->getToolbarMode() == 2 && !frame->isWindowAnimating())
        toolbar->hideIfUnneeded();
}

PatcherToolbarEditorMouseListener::PatcherToolbarEditorMouseListener(PatcherToolbarComponent *t)
    : toolbar(t)
{
}

void PatcherToolbarEditorMouseListener::mouseDown(const juce::MouseEvent &e)
{
    if (!e.mods.isRightButtonDown()) return;
    PatcherToolbarItemComponent *item = nullptr;
    // Climbs from the clicked component, which may be a child of an item, up to the toolbar. A
    // click on the background ends with item null, and the menu then has no remove entry.
    for (juce::Component *c = e.eventComponent; c && c != toolbar; c = c->getParentComponent())
        if ((item = dynamic_cast<PatcherToolbarItemComponent *>(c)) != nullptr) break;
    toolbar->showCustomiseMenu(e.getScreenPosition(), item);
}

// Every '&' goes, so "&Save" becomes "Save" and "A && B" loses both.
static std::string withoutAmpersands(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

static std::string labelOf(toolbaritem *entry)
{
    t_symbol *label = nullptr;
    toolbaritem_getlabel(entry, &label);
    return label ? label->s_name : "";
}

// With withExclusions 0 the view answers as if nothing had been excluded, with 1 it counts
// exclusions. A view lacking the method shows everything, so no entry is addable there.
static bool visibleInView(t_object *view, t_symbol *name, t_ptr_int withExclusions)
{
    if (!view || !zgetfn(view, gensym("toolbarcommandvisible"))) return true;
    return object_method(view, gensym("toolbarcommandvisible"), name,
                         reinterpret_cast<void *>(withExclusions)) != nullptr;
}

void PatcherToolbarComponent::showCustomiseMenu(juce::Point<int> screenPoint,
                                                PatcherToolbarItemComponent *item)
{
    t_object *view = getCurrentView();
    if (view) {
        auto *owner = static_cast<t_object *>(object_attr_getobj(view, gensym("owner")));
        // A view whose owner is of another class gets no menu; one without an owner does.
        if (owner && object_classname(owner) != gensym("stageowner")) return;
    }
    toolbaritem *removable = item ? item->getEntry() : nullptr;
    if (removable && jcommandgroup_contains(gensym("permanent"), removable->name)) removable = nullptr;
    std::vector<toolbaritem *> addable;
    if (itemFactory)
        for (toolbaritem *entry : itemFactory->getItems())
            if (visibleInView(view, entry->name, 0) && !visibleInView(view, entry->name, 1))
                addable.push_back(entry);
    if (!removable && addable.empty()) return;
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu) return;
    jpopupmenu_setstandardstyle(menu, 1, 11, 0);
    if (removable) {
        const std::string text =
            withoutAmpersands(juce::String::formatted("Remove %s from Toolbar", labelOf(removable).c_str()).toStdString());
        jpopupmenu_additem(menu, 5000, text.c_str(), nullptr, 0, 0, nullptr);
        if (!addable.empty()) jpopupmenu_addseparator(menu);
    }
    for (size_t i = 0; i < addable.size(); ++i) {
        const std::string text = withoutAmpersands("Add " + labelOf(addable[i]));
        // Ids start at 1 because 0 is the initial result and stands for no choice; addable[result
        // - 1] undoes the shift. Removal has 5000 to itself.
        jpopupmenu_additem(menu, static_cast<int32_t>(i) + 1, text.c_str(), nullptr, 0, 0, nullptr);
    }
    const juce::Rectangle<int> bounds = getScreenBounds();
    int32_t result = 0;
    // The menu opens beside the toolbar's edge rather than at the pointer, which only sets the
    // position along the toolbar.
    switch (edge) {
    case 1:
        result = jpopupmenu_popup_belowrect(menu, t_rect{double(screenPoint.x), double(bounds.getBottom()), 1, 1}, -1);
        break;
    case 2:
        result = jpopupmenu_popup_belowrect(menu, t_rect{double(bounds.getRight()), double(screenPoint.y), 50, 1}, -1);
        break;
    case 3:
        result = jpopupmenu_popup_leftofpt(menu, t_pt{double(bounds.getX() - 2), double(screenPoint.y)}, -1, 0);
        break;
    default:
        result = jpopupmenu_showinrect(menu, t_rect{double(screenPoint.x), double(bounds.getY()), 1, 1}, -1);
        break;
    }
    jpopupmenu_destroy(menu);
    t_object *patcher = view ? static_cast<t_object *>(object_attr_getobj(view, gensym("patcher"))) : nullptr;
    if (result == 5000 && removable) {
        if (patcher) object_method(patcher, gensym("excludetoolbaritem"), removable->name);
    } else if (result >= 1 && static_cast<size_t>(result) <= addable.size()) {
        if (patcher) object_method(patcher, gensym("includetoolbaritem"), addable[result - 1]->name);
    } else {
        // A dismissed menu leaves the items as they are, without a rebuild.
        return;
    }
    rebuildItems();
}
