// SPDX-License-Identifier: GPL-3.0-or-later
/* The mouse over the canvas without a press: hover and the initial window's edge cursors; and
   a canvas shown inside a box tells the outer patcher's box listeners when the mouse comes and
   goes, and empties the clue window as it goes. Main thread. */
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/box/BoxComponentMouseListener.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/canvas_mouse_rules.h"
#include "zol_attr.h"
#include "zol_linklist.h"
#include "zol_windows.h"

void PatcherComponent::mouseMove(const juce::MouseEvent &e)
{
    if (pressIsTracked || e.source.isTouch()) return;
    const juce::Point<int> at = hostPixel(e);
    mouseEdit.lastMousePosition = at;
    pushMouseTrail(at);
    deleteInspectorButton();
    if (drawingCords()) {
        updateDragCords(at);
        return;
    }
    const bool locked = mode().locked;
    long segment = -1;
    if (CordComponent *cord = hitCord(at, &segment)) {
        setHoverPart(locked ? hoverLockedCord : hoverCord, cord, int(segment));
        if (!locked) callListeners([this](PatcherComponentListener &l) { l.movedOverCord(this); });
        return;
    }
    setHoverPart(hoverNone, nullptr, 0);
    if (locked || !content) return;
    double r[4] = {};
    object_attr_getdouble_array(patcher, gensym("openrect"), 4, r);
    const auto hit = canvas_mouse_rules::openRectEdges(mapToPatcher(at), r[2], r[3], true, true);
    content->setMouseCursor(hit.right && hit.bottom ? juce::MouseCursor::BottomRightCornerResizeCursor
                            : hit.right             ? juce::MouseCursor::RightEdgeResizeCursor
                            : hit.bottom            ? juce::MouseCursor::BottomEdgeResizeCursor
                                                    : juce::MouseCursor::NormalCursor);
}

// The box that shows this canvas in an outer canvas, with that canvas.
static BoxComponent *holdingBox(PatcherComponent *inner, PatcherComponent **outer)
{
    auto *box = inner->findParentComponentOfClass<BoxComponent>();
    *outer = box ? box->getCanvas() : nullptr;
    return *outer ? box : nullptr;
}

void PatcherComponent::mouseEnter(const juce::MouseEvent &e)
{
    if (pressIsTracked || e.source.isTouch()) return;
    PatcherComponent *outer = nullptr;
    if (BoxComponent *box = holdingBox(this, &outer)) {
        // With the point and modifiers, as the box's own listener tells every other event.
        BoxComponentMouseListener::tell(box, "boxmouseenter", e);
        if (outer->mode().locked) box->getProperties().set("mouseover", true);
    }
}

void PatcherComponent::mouseExit(const juce::MouseEvent &e)
{
    if (pressIsTracked || e.source.isTouch()) return;
    PatcherComponent *outer = nullptr;
    if (BoxComponent *box = holdingBox(this, &outer)) {
        BoxComponentMouseListener::tell(box, "boxmouseleave", e);
        box->getProperties().remove("mouseover");
        // What the clue window said about this canvas no longer stands once the mouse is out.
        jclue_settext(-1, "", "");
    }
    setHoverPart(hoverNone, nullptr, 0);
}
