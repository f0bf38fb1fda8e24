// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/cord/CordPatcherComponentListener.h"

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "zol_attr.h"

namespace {

// The drag direction of inner segment i (between midpoints i - 1 and i); none elsewhere.
bool segment_cursor(t_object *cord, int i, juce::MouseCursor *cursor)
{
    // With n midpoints, segment 0 runs from the cord's start to the first midpoint and segment n
    // from the last one to its end. For n = 3 the inner segments are therefore 1 and 2.
    const long n = static_cast<long>(object_attr_getlong(cord, gensym("nummidpoints")));
    if (!(0 < i && i < n)) return false;
    std::vector<double> xy(static_cast<size_t>(2 * n));
    if (object_attr_getdouble_array(cord, gensym("midpoints"), 2 * n, xy.data()) < 2 * n) return false;
    const double x1 = xy[2 * (i - 1)], y1 = xy[2 * (i - 1) + 1], x2 = xy[2 * i], y2 = xy[2 * i + 1];
    // A vertical segment, such as (100, 40) to (100, 90), moves sideways, a horizontal one up and
    // down, and a slanted one both ways. Two equal midpoints count as vertical.
    if (x1 == x2)
        *cursor = juce::MouseCursor::LeftRightResizeCursor;
    else if (y1 != y2)
        *cursor = juce::MouseCursor::UpDownLeftRightResizeCursor;
    else
        *cursor = juce::MouseCursor::UpDownResizeCursor;
    return true;
}

}  // namespace

void CordPatcherComponentListener::reset(PatcherComponent *canvas)
{
    // The safe pointer is null once the component is deleted, so a dead cord is not touched. The
    // canvas may be null too, as owner is before the first cordEntered.
    if (CordComponent *c = hovered.getComponent()) {
        c->setHighlighted(false);
        hovered = nullptr;
        if (canvas && canvas->getContent()) canvas->getContent()->setMouseCursor(juce::MouseCursor());
    }
    hovered = nullptr;
    stopTimer();
}

void CordPatcherComponentListener::cordEntered(PatcherComponent *canvas)
{
    owner = canvas;
    // The previous cord must lose its highlight before hovered is overwritten. This also restores
    // the plain cursor, which stays unless an inner segment is found below.
    reset(canvas);
    CordComponent *c = canvas->getHoverCord();
    if (!c) return;
    hovered = c;
    c->setHighlighted(true);
    juce::MouseCursor cursor;
    if (canvas->getContent() && segment_cursor(c->getObject(), canvas->getHoverIndex(), &cursor))
        canvas->getContent()->setMouseCursor(cursor);
}

void CordPatcherComponentListener::cordLeft(PatcherComponent *canvas)
{
    if (hovered.getComponent()) reset(canvas);
}

void CordPatcherComponentListener::cordComponentRemoved(PatcherComponent *canvas,
                                                        CordComponent *cord)
{
    // The component is on its way out: forget it without touching it.
    if (hovered.getComponent() != cord) return;
    hovered = nullptr;
    // The cursor is restored here and not through reset, which would call setHighlighted on the
    // component being removed.
    if (canvas->getContent()) canvas->getContent()->setMouseCursor(juce::MouseCursor());
    stopTimer();
}
