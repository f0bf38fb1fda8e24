// SPDX-License-Identifier: GPL-3.0-or-later
/* Cord hit tests: rectangles compared in pixels first, the cord asked only when the rectangle
   touches its bounds without covering them. */
#include <cmath>

#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "zol_atom.h"
#include "zol_object.h"

// Decides whether a rectangle or a mouse position touches the cord. hitTest and hitTestAt both end
// in cordHitsRect, which works in the parent layer's pixels and changes to patcher units only to
// ask the cord itself.
bool CordComponent::cordHitsRect(juce::Rectangle<int> r, long *segment)
{
    const juce::Rectangle<int> c = getBounds();
    if (r.getWidth() <= 0 || r.getHeight() <= 0 || c.getWidth() <= 0 || c.getHeight() <= 0)
        return false;
    // Rectangles that merely share an edge do not meet: one ending at x = 10 misses a cord
    // starting at 10.
    if (r.getX() >= c.getRight() || r.getY() >= c.getBottom() || c.getX() >= r.getRight() ||
        c.getY() >= r.getBottom())
        return false;
    if (r.contains(c)) return true;
    if (!cord || !liveobject_check(cord)) return false;
    // The parent layer shares the layer host's pixels.
    juce::Component *host = viewTransform()->host();
    juce::Component *parent = getParentComponent();
    auto toPatcher = [&](juce::Point<int> p) {
        if (parent && host && parent != host) p = host->getLocalPoint(parent, p);
        return viewTransform()->mapToPatcher(p);
    };
    const juce::Point<double> a = toPatcher(r.getTopLeft());
    const juce::Point<double> b = toPatcher(r.getBottomRight());
    t_atom args[4];
    atom_setfloat(args, a.x);
    atom_setfloat(args + 1, a.y);
    atom_setfloat(args + 2, b.x - a.x);
    atom_setfloat(args + 3, b.y - a.y);
    t_atom reply;
    // Preset to a miss, in case the cord leaves the reply unset.
    atom_setlong(&reply, -1);
    if (object_method_typed(cord, gensym("hittest"), 4, args, &reply) != ZOL_ERR_NONE) return false;
    const long hit = static_cast<long>(atom_getlong(&reply));
    // Written only once the cord has replied; the earlier returns leave the caller's value as it
    // was.
    if (segment) *segment = hit;
    return hit >= 0;
}

bool CordComponent::hitTestAt(int x, int y, long *segment)
{
    // The probe square grows with the zoom: 3.5 becomes 4 pixels at zoom 1, and 10.5 becomes 10 at
    // zoom 3. The minimum of 1 keeps it from being empty when zoomed far out.
    const double side = std::nearbyint(3.5 * viewTransform()->getZoom());  // halves to even
    const int d = std::max(1, static_cast<int>(side));
    return cordHitsRect({getX() + x - d / 2, getY() + y - d / 2, d, d}, segment);
}

bool CordComponent::hitTest(int x, int y)
{
    return hitTestAt(x, y);
}
