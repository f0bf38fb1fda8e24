// SPDX-License-Identifier: GPL-3.0-or-later
/* The port a cord being drawn would join: boxes near the mouse, ahead of its movement, on the
   side the mouse is on, able to take every drawn cord; the nearest port wins. Main thread. */
#include <cmath>
#include <vector>

#include "patcher/boxes/jbox_letqueries.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

constexpr double searchSide = 200.0;
constexpr double segmentedSearchSide = 2.0;
constexpr double trailMinimumSquared = 16.0;
constexpr double aheadDistance = 200.0;

namespace PatcherComponent_cord_target_local {
t_symbol *sym(const char *s)
{
    return gensym(s);
}
}  // namespace PatcherComponent_cord_target_local

struct BoxSet {
    t_atom_long count = 0;
    t_atom *av = nullptr;
    ~BoxSet()
    {
        if (av) sysmem_freeptr(av);
    }
    bool has(t_object *box) const
    {
        for (t_atom_long i = 0; i < count; ++i)
            if (atom_getobj(&av[i]) == box) return true;
        return false;
    }
    void remove(t_object *patcher, t_object *box)
    {
        t_atom a;
        atom_setobj(&a, box);
        jpatcher_removeboxes(patcher, &count, av, 1, &a);
    }
};

}  // namespace

bool PatcherComponent::trailDirection(juce::Point<double> *newest, juce::Point<double> *ahead) const
{
    const auto &trail = mouseEdit.mouseTrail;
    if (trail.size() < 2) return false;
    const juce::Point<double> n = trail.front().toDouble();
    const juce::Point<double> o = trail.back().toDouble();
    const juce::Point<double> d = n - o;
    const double squared = d.x * d.x + d.y * d.y;
    if (squared < trailMinimumSquared) return false;
    if (newest) *newest = n;
    if (ahead) *ahead = n + d * (aheadDistance / std::sqrt(squared));
    return true;
}

void PatcherComponent::chooseCordTarget(double x, double y)
{
    if (dragCords.empty()) return;
    t_object *first = dragCords.front().cord;
    auto endOf = [this](t_object *cord, long *port) {
        if (port)
            *port = long(object_attr_getlong(
                cord, PatcherComponent_cord_target_local::sym(
                          dragFromOutlet ? "outletnum" : "inletnum")));
        return static_cast<t_object *>(object_attr_getobj(
            cord, PatcherComponent_cord_target_local::sym(dragFromOutlet ? "box1" : "box2")));
    };
    long fixedPort = -1;
    t_object *fixedBox = endOf(first, &fixedPort);
    t_pt point{x, y};
    int32_t part = 0, extra = 0;
    t_object *under = nullptr;
    object_method(patcher, PatcherComponent_cord_target_local::sym("hittest"), view, &point, &part,
                  &under, &extra);
    if (under && under == fixedBox) {
        setHoverPart(hoverBox, findBoxComponent(fixedBox), 0);
        return;
    }
    const int partUnder = part;
    const double side = segmentedCordDrawing ? segmentedSearchSide : searchSide;
    const double square[4] = {x - side / 2, y - side / 2, side, side};
    BoxSet set;
    jpatcher_allboxes(patcher, &set.count, &set.av);
    jpatcher_filterboxes_inrect(&set.count, set.av, square,
                                PatcherComponent_cord_target_local::sym("patching_rect"));
    juce::Point<double> n, a;
    if (set.count > 0 && fixedBox && trailDirection(&n, &a)) {
        juce::Point<double> d = a - n;
        d /= std::sqrt(d.x * d.x + d.y * d.y);
        const double back = 30.0 * d.y * d.y + 50.0 * d.x * d.x;
        const juce::Point<double> apex = n - d * back;
        const juce::Point<double> g = apex + d * 200.0;
        const juce::Point<double> p(-d.y, d.x);
        const juce::Point<double> e1 = apex + d * 20.0 + p * 200.0;
        const juce::Point<double> e2 = apex + d * 20.0 - p * 200.0;
        t_jpatcher_corddirection wedge{};
        wedge.view = view;
        wedge.box = fixedBox;
        wedge.let = int32_t(fixedPort);
        wedge.toinlets = dragFromOutlet ? 1 : 0;
        wedge.reference = {g.x, g.y};
        const double l1[4] = {apex.x, apex.y, e1.x, e1.y}, l2[4] = {apex.x, apex.y, e2.x, e2.y};
        std::copy(l1, l1 + 4, wedge.line1);
        std::copy(l2, l2 + 4, wedge.line2);
        jpatcher_filterboxes_corddirection(&set.count, set.av, &wedge);
    }
    for (const DragCord &dc : dragCords)
        if (t_object *b = endOf(dc.cord, nullptr)) set.remove(patcher, b);
    if (object_attr_getlong(patcher, PatcherComponent_cord_target_local::sym("bglocked"))) {
        t_atom zero;
        atom_setlong(&zero, 0);
        t_jpatcher_attrquery foreground{
            PatcherComponent_cord_target_local::sym("background"), 0, 0, 1, &zero};
        jpatcher_filterboxes_byquery(&set.count, set.av, &foreground);
    }
    for (const DragCord &dc : dragCords) {
        long port = -1;
        t_object *b = endOf(dc.cord, &port);
        if (!b) continue;
        if (dragFromOutlet)
            jpatcher_filterboxes_connectableoutlet(&set.count, set.av, b, int32_t(port));
        else jpatcher_filterboxes_connectableinlet(&set.count, set.av, b, int32_t(port));
    }
    if (fixedBox) {
        t_rect r{};
        jbox_get_rect_for_view(fixedBox, view, &r);
        const double line = dragFromOutlet ? r.y + r.height : r.y;
        const bool wasCandidate = under && set.has(under);
        const bool above = y < line;
        jpatcher_filterboxes_horizontal(&set.count, set.av, line, dragFromOutlet ? 0 : 1,
                                        above ? 1 : 0);
        if (wasCandidate && !set.has(under)) {
            // The box under the mouse stays: it goes back in front of the others.
            t_atom *grown = reinterpret_cast<t_atom *>(
                sysmem_resizeptr(set.av, sizeof(t_atom) * size_t(set.count + 1)));
            if (grown) {
                set.av = grown;
                atom_setobj(&set.av[set.count++], under);
            }
        }
    }
    int32_t let = 0;
    t_object *target = set.count > 0 ? jpatcher_findletnearpoint(view, x, y, set.count, set.av,
                                                                 dragFromOutlet ? 1 : 0,
                                                                 dragFromOutlet ? 0 : 1, &let)
                                     : nullptr;
    if (target) {
        for (const DragCord &dc : dragCords) {
            long port = let;
            if (mouseEdit.reconnectingCords) port += dc.reconnectIndex - dragSourceIndex;
            long fixed = -1;
            t_object *b = endOf(dc.cord, &fixed);
            const int32_t from = int32_t(dragFromOutlet ? fixed : port);
            const int32_t to = int32_t(dragFromOutlet ? port : fixed);
            const bool allowed =
                port >= 0 && b &&
                (dragFromOutlet ? jbox_canconnectlets(b, from, target, to)
                                : jbox_canconnectlets(target, from, b, to));
            if (!allowed) {
                target = nullptr;
                break;
            }
        }
    }
    if (target)
        setHoverPart(dragFromOutlet ? hoverInlet : hoverOutlet, findBoxComponent(target), let);
    else
        setHoverPart(partUnder, nullptr, -1);
}
