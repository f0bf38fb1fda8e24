// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's gesture state for tests that set up or check a moment of a gesture directly,
   past the methods the product uses: each call returns the field itself. */
#pragma once

#include "ui/patcherview/canvas/PatcherComponent.h"

// Opens the gesture fields of PatcherComponent to tests, one static accessor for each field and no
// state of its own. A write through an accessor runs none of the component's methods, so whatever
// those methods would do beside the change does not happen, and a test that sets up a moment must
// set each field that moment needs. The references are good only while the component lives.
struct PatcherComponentTestAccess {
    // auto & takes its type from the field, so a change of type there needs no edit here. A test
    // that wants to follow the field must bind a reference as well: "auto &t = fadeTime(c)" sees
    // later changes, "auto t = fadeTime(c)" keeps the value of that moment.
    static auto &fadeTime(PatcherComponent &c) { return c.fadeTime; }
    static auto &canvasSizeFrozen(PatcherComponent &c) { return c.canvasSizeFrozen; }
    static auto &lastDuplicateRect(PatcherComponent &c) { return c.lastDuplicateRect; }
    static auto &dragging(PatcherComponent &c) { return c.dragging; }
    static auto &cordDrawingEnded(PatcherComponent &c) { return c.cordDrawingEnded; }
    static auto &boxesMoving(PatcherComponent &c) { return c.boxesMoving; }
    static auto &draggedHandle(PatcherComponent &c) { return c.draggedHandle; }
    static auto &hoveredCordHandle(PatcherComponent &c) { return c.hoveredCordHandle; }
    static auto &cordHandlesHidden(PatcherComponent &c) { return c.cordHandlesHidden; }
    static auto &dragFromOutlet(PatcherComponent &c) { return c.dragFromOutlet; }
    static auto &dragSourceBox(PatcherComponent &c) { return c.dragSourceBox; }
    static auto &dragSourceIndex(PatcherComponent &c) { return c.dragSourceIndex; }
    static auto &portSpacing(PatcherComponent &c) { return c.portSpacing; }
    static auto &removeReconnectedCords(PatcherComponent &c) { return c.removeReconnectedCords; }
    static auto &segmentedCordDrawing(PatcherComponent &c) { return c.segmentedCordDrawing; }
    static auto &continuedCordDrawing(PatcherComponent &c) { return c.continuedCordDrawing; }
    static auto &insertionCord(PatcherComponent &c) { return c.insertionCord; }
    static auto &insertionSegment(PatcherComponent &c) { return c.insertionSegment; }
    static auto &moveBegun(PatcherComponent &c) { return c.moveBegun; }
    static auto &duplicatedInDrag(PatcherComponent &c) { return c.duplicatedInDrag; }
    static auto &singlyClickedGroupMember(PatcherComponent &c)
    {
        return c.singlyClickedGroupMember;
    }
    static auto &mouseEdit(PatcherComponent &c) { return c.mouseEdit; }
    static auto &boxPress(PatcherComponent &c) { return c.boxPress; }
    static auto &alignmentGuides(PatcherComponent &c) { return c.alignmentGuides; }
};
