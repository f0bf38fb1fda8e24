// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas as a drop target: its patcher hears the drag with the view, at patcher points;
   while an item is dragged over an unlocked view its position snaps to the grid or lines up
   with a box, shown by a guide. The edit controller works from this view during a drop. Main
   thread. */
#include <cmath>

#include "patcher/document/drag/jdrag.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "ui/patcherview/overlays/AlignmentGuideComponent.h"
#include "ui/patcherview/box/boxsnap.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {

constexpr double alignThreshold = 3.0;

namespace PatcherComponent_drop_local {
juce::Rectangle<double> rectOf(t_object *box, t_symbol *which)
{
    double r[4] = {};
    object_attr_getdouble_array(box, which, 4, r);
    return {r[0], r[1], r[2], r[3]};
}
}  // namespace PatcherComponent_drop_local

t_object *align(t_object *patcher, t_object *view, int mode, double *x, double *y)
{
    t_jpatcher_alignquery q{};
    q.mode = mode;
    q.tolerance = alignThreshold;
    return jpatcher_findalignmentboxes(patcher, view, x, y, &q);
}

}  // namespace

void PatcherComponent::deleteAlignmentGuides()
{
    alignmentGuides[0].reset();
    alignmentGuides[1].reset();
}

void PatcherComponent::adjustDropPosition(const SourceDetails &details, juce::Point<int> &position)
{
    adjustDropPoint(dragOf(details.description), position);
}

void PatcherComponent::adjustDropPoint(t_object *drag, juce::Point<int> &position)
{
    if (drag && jdrag_matchdragrole(drag, gensym("color"), 1)) return;
    deleteAlignmentGuides();
    if (mode().locked) return;
    const auto start = mapToPatcher(layerHost->getLocalPoint(this, position));
    double x = start.x, y = start.y;
    const Snap snap = snapModes();
    t_symbol *which = boxsnap::rectAttribute(view);
    if (snap.object) {
        double vx = x, vy = y, hx = x, hy = y;
        // Lined up with a left edge: x moves; then with a top edge: y moves.
        t_object *v = align(patcher, view, 1, &vx, &vy);
        t_object *h = align(patcher, view, 2, &hx, &hy);
        if (v) {
            x = vx;
            const double top = PatcherComponent_drop_local::rectOf(v, which).getY();
            alignmentGuideReplace(alignmentGuides[1], this, x, std::min(top, y), x,
                                  std::max(top, y));
        }
        if (h) {
            y = hy;
            const double left = PatcherComponent_drop_local::rectOf(h, which).getX();
            alignmentGuideReplace(alignmentGuides[0], this, std::min(left, x), y,
                                  std::max(left, x), y);
        }
        if (!v && !h && snap.grid) jpatcher_snappoint_togrid(patcher, &x, &y);
    } else if (snap.grid) {
        jpatcher_snappoint_togrid(patcher, &x, &y);
    }
    position = viewTransform->mapToComponent({x, y}, this);
}

t_object *PatcherComponent::getRecipientObject()
{
    setDragComponent(this);
    return patcher;
}

juce::Point<int> PatcherComponent::recipientPoint(t_object *drag, juce::Point<int> p)
{
    adjustDropPoint(drag, p);
    const auto at = mapToPatcher(layerHost->getLocalPoint(this, p));
    return {juce::roundToInt(at.x), juce::roundToInt(at.y)};
}

void PatcherComponent::itemDragExit(const SourceDetails &details)
{
    DragRecipient::itemDragExit(details);
    deleteAlignmentGuides();
}

void PatcherComponent::itemDropped(const SourceDetails &details)
{
    t_object *c = controller();
    if (c) object_method(c, gensym("setpatcherview"), view);
    DragRecipient::itemDropped(details);
    if (c) object_method(c, gensym("setpatcherview"), nullptr);
    deleteAlignmentGuides();
}
