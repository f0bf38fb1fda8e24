// SPDX-License-Identifier: GPL-3.0-or-later
/* The events of a patcher canvas. Every operation does nothing unless a listener overrides
   it; the canvas owns its listeners and calls them from the last added to the first. */
#pragma once

#include "platform/internal_api.h"

class PatcherComponent;
class CordComponent;

// Each event passes the canvas it comes from, and most pass nothing else, so a listener that needs
// the box or cord concerned has to ask the canvas. The operations are virtual with empty bodies
// rather than pure, so an event can be added without touching the listeners that ignore it. Mark
// overrides with override: a handler whose parameters differ compiles as a new function and is
// never called.
class ZOL_INTERNAL PatcherComponentListener {
public:
    virtual void outletEntered(PatcherComponent *) {}
    virtual void outletLeft(PatcherComponent *) {}
    virtual void inletEntered(PatcherComponent *) {}
    virtual void inletLeft(PatcherComponent *) {}
    virtual void cordDrawingBegun(PatcherComponent *) {}
    virtual void cordDrawingFinished(PatcherComponent *) {}
    virtual void boxEntered(PatcherComponent *) {}
    virtual void boxLeft(PatcherComponent *) {}
    virtual void spareEvent1(PatcherComponent *) {}
    virtual void boxPressedWithoutDrag(PatcherComponent *) {}
    virtual void spareEvent2(PatcherComponent *) {}
    virtual void boxReleased(PatcherComponent *) {}
    virtual void cordEntered(PatcherComponent *) {}
    virtual void movedOverCord(PatcherComponent *) {}
    virtual void cordPressed(PatcherComponent *) {}
    virtual void releasedOverCord(PatcherComponent *) {}
    virtual void cordLeft(PatcherComponent *) {}
    virtual void lockedCordEntered(PatcherComponent *) {}
    virtual void lockedCordLeft(PatcherComponent *) {}
    virtual void boxMoveBegun(PatcherComponent *, int) {}
    virtual void boxesMoved(PatcherComponent *) {}
    virtual void boxMoveEnded(PatcherComponent *) {}
    virtual void boxSizingBegun(PatcherComponent *, int) {}
    virtual void boxesSized(PatcherComponent *) {}
    virtual void boxSizingEnded(PatcherComponent *) {}
    // The cord class is only declared in this header, so a listener that looks inside the cord has
    // to include its definition.
    virtual void cordComponentRemoved(PatcherComponent *, CordComponent *) {}
    virtual void openRectDragBegun(PatcherComponent *) {}
    virtual void openRectDragged(PatcherComponent *) {}
    virtual void openRectDragEnded(PatcherComponent *) {}
    virtual void cordWatchpointMessage(PatcherComponent *, CordComponent *) {}
    // Virtual because the canvas destroys listeners it knows by this base type; otherwise the
    // derived part would not be destroyed properly.
    virtual ~PatcherComponentListener() = default;
};
