// SPDX-License-Identifier: GPL-3.0-or-later
/* Lifting a box out of the cords it sits in: every source that fed it is joined to every
   destination it fed, each new cord taking the colour of the cord in and the bends of both,
   and the old cords go, all as one undo step. Main thread. */
#include <vector>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

// The cords that end at a box and those that start from it. A cord from the box to itself would be
// in both lists, because the two tests in cordsOf are independent.
struct BoxCords {
    std::vector<t_object *> in, out;
};

BoxCords cordsOf(t_object *patcher, t_object *box)
{
    BoxCords found;
    for (t_object *cord : jpatcher_box_cordlist(patcher, box)) {
        if (jpatchline_get_box2(cord) == box) found.in.push_back(cord);
        if (jpatchline_get_box1(cord) == box) found.out.push_back(cord);
    }
    return found;
}

long outletOf(t_object *cord)
{
    return long(object_attr_getlong(cord, gensym("outletnum")));
}

long inletOf(t_object *cord)
{
    return long(object_attr_getlong(cord, gensym("inletnum")));
}

// Copies the bends out as a flat list of numbers and frees the attribute's atoms. A cord without
// bends, or a failed read, gives an empty list.
std::vector<double> midpointsOf(t_object *cord)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::vector<double> values;
    if (object_attr_getvalueof(cord, gensym("midpoints"), &ac, &av) == ZOL_ERR_NONE && av) {
        for (int32_t i = 0; i < ac; ++i) values.push_back(atom_getfloat(av + i));
        sysmem_freeptr(av);
    }
    return values;
}

// Finds a cord by its exact ends, outlet and inlet included, since two boxes can be joined by
// several cords. extractBox uses it to get hold of the cord it has just asked the controller to
// make.
t_object *cordBetween(t_object *patcher, t_object *from, long outlet, t_object *to, long inlet)
{
    for (t_object *cord : jpatcher_box_cordlist(patcher, from))
        if (jpatchline_get_box1(cord) == from && jpatchline_get_box2(cord) == to &&
            outletOf(cord) == outlet && inletOf(cord) == inlet)
            return cord;
    return nullptr;
}

// Sends all the cords in one message; an empty list sends nothing.
void removeCords(t_object *controller, const std::vector<t_object *> &cords)
{
    std::vector<t_atom> atoms(cords.size());
    for (size_t i = 0; i < cords.size(); ++i) atom_setobj(&atoms[i], cords[i]);
    t_atom rv;
    if (!atoms.empty())
        object_method_typed(controller, gensym("removelines"), long(atoms.size()), atoms.data(), &rv);
}

}  // namespace

// Tells whether lifting the box out would leave a plain joint. The box needs an inlet and an
// outlet, cords on both sides, and all of those cords on its first inlet and first outlet, as the
// new cords could not keep apart what came through the others. Every pair must also be
// connectable: 2 cords in and 3 out means 6 checks, and one refusal is enough for false.
bool PatcherComponent::canExtractBox(t_object *p, t_object *box)
{
    int32_t inlets = 0, outlets = 0;
    jpatcher_box_countlets(box, &inlets, &outlets);
    if (inlets < 1 || outlets < 1) return false;
    const BoxCords cords = cordsOf(p, box);
    if (cords.in.empty() || cords.out.empty()) return false;
    for (t_object *in : cords.in)
        if (inletOf(in) > 0) return false;
    for (t_object *out : cords.out)
        if (outletOf(out) > 0) return false;
    for (t_object *in : cords.in)
        for (t_object *out : cords.out)
            if (!jpatcher_box_canconnect(jpatchline_get_box1(in), int32_t(outletOf(in)),
                                         jpatchline_get_box2(out), int32_t(inletOf(out))))
                return false;
    return true;
}

// Does not ask canExtractBox itself, so the caller decides whether the box qualifies. Without a
// patcher, controller or box it does nothing.
void PatcherComponent::extractBox(t_object *p, t_object *box)
{
    t_object *c = p ? jpatcher_get_controller(p) : nullptr;
    if (!c || !box) return;
    const BoxCords cords = cordsOf(p, box);
    // Lives until the function returns, so the new cords, their colours and bends and the removals
    // all fall inside it.
    const EditTransaction step(c, "extract box");
    for (t_object *in : cords.in) {
        t_object *source = jpatchline_get_box1(in);
        const long outlet = outletOf(in);
        double colour[4] = {};
        object_attr_getdouble_array(in, gensym("patchlinecolor"), 4, colour);
        // Whether the colour is the cord's own or comes from elsewhere is passed on with the
        // colour below: 0 for its own, 1 otherwise.
        const bool localColour = object_attr_islocal(in, gensym("patchlinecolor")) != 0;
        const std::vector<double> inPoints = midpointsOf(in);
        for (t_object *out : cords.out) {
            t_object *destination = jpatchline_get_box2(out);
            const long inlet = inletOf(out);
            const std::vector<double> outPoints = midpointsOf(out);
            jpatchercontroller_connectobjects(c, source, outlet, destination, inlet, "extract box");
            t_object *made = cordBetween(p, source, outlet, destination, inlet);
            // No cord was found for this pair, so there is nothing to colour or bend; the other
            // pairs go on.
            if (!made) continue;
            jpatchercontroller_setpatchlinecolor(c, made, localColour ? 0 : 1, colour);
            // Bends run from source to destination, so those of the cord in come before those of
            // the cord out. The lifted box's own place adds no bend.
            std::vector<double> points = inPoints;
            points.insert(points.end(), outPoints.begin(), outPoints.end());
            // Fewer than two numbers cannot make one x, y pair, so the new cord stays straight.
            if (points.size() < 2) continue;
            // Bends are always the cord's own value, never one taken from a style.
            std::vector<t_atom> atoms(points.size() & ~size_t(1));
            // The list was cut to an even length to hold whole pairs: 5 numbers would give 4
            // atoms.
            for (size_t i = 0; i < atoms.size(); ++i) atom_setfloat(&atoms[i], points[i]);
            t_atom target;
            atom_setobj(&target, made);
            jpatchercontroller_setattr(c, 1, &target, gensym("midpoints"), 0, int32_t(atoms.size()),
                                       atoms.data());
        }
    }
    // The old cords go last because the loops above still read their ends, colours and midpoints.
    removeCords(c, cords.in);
    removeCords(c, cords.out);
}
