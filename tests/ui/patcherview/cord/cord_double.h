// SPDX-License-Identifier: GPL-3.0-or-later
/* A stand-in patch cord for the cord component tests: given points and bounds, a "hittest"
   that records its arguments and answers a set segment (or fails), a "paint" that records what
   it was handed, and the attributes the component reads. */
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_patcherview.h"
#include "cord_points_bounds.h"

namespace cord_double {

// Imitates a patch cord as an object whose answers a test sets in advance and whose calls it can
// read back. make_cord allocates one from the class that cord_class registers on first use, fills
// its vectors and computes its bounds. The component under test then reaches it through attributes
// and the "hittest", "getbounds" and "paint" methods, which read these fields or record their
// arguments in them. The vectors belong to the cord and are deleted by cord_free; the object
// pointers are borrowed.
struct Cord {
    t_object ob;
    double bounds[4];
    std::vector<double> *points;  // all points: x, y pairs
    std::vector<double> *mids;    // midpoints: x, y pairs
    std::vector<double> *hitArgs;
    long hitAnswer;
    char hitFails;
    long hitCalls;
    char disabled;
    t_object *wiretap;
    t_atom_long outletnum, inletnum;
    t_object *box1, *box2;
    long paints;
    long paintSelected, paintHighlighted;
    t_object *paintView;
    t_jgraphics *paintContext;
};

// Turns the doubles into float atoms and copies them out through ac and av. The local atoms end
// with this call, so the result must be a copy.
inline t_zol_err give(int32_t *ac, t_atom **av, const std::vector<double> &v)
{
    std::vector<t_atom> atoms(v.size());
    for (size_t i = 0; i < v.size(); ++i) atom_setfloat(&atoms[i], v[i]);
    return atom_copytooutarray(static_cast<int32_t>(atoms.size()), atoms.data(), ac, av);
}

inline t_zol_err allpoints_get(Cord *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give(ac, av, *x->points);
}

inline t_zol_err midpoints_get(Cord *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give(ac, av, *x->mids);
}

// Counted from the coordinates, two to a midpoint: mids of {10, 20, 30, 40} give 2.
inline t_zol_err nummidpoints_get(Cord *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_atom a;
    atom_setlong(&a, static_cast<t_atom_long>(x->mids->size() / 2));
    return atom_copytooutarray(1, &a, ac, av);
}

// Keeps the arguments of the latest call alone, while hitCalls goes on adding up. Both are updated
// before the failure check, so a failing call is recorded too.
inline t_zol_err cord_hittest(Cord *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    ++x->hitCalls;
    x->hitArgs->clear();
    for (int32_t i = 0; i < ac; ++i) x->hitArgs->push_back(atom_getfloat(av + i));
    // Leaves rv unwritten, so a caller has to look at the error before it reads the answer.
    if (x->hitFails) return ZOL_ERR_GENERIC;
    atom_setlong(rv, x->hitAnswer);
    return ZOL_ERR_NONE;
}

// The caller provides room for four doubles.
inline void *cord_getbounds(Cord *x, double *r) noexcept
{
    for (int i = 0; i < 4; ++i) r[i] = x->bounds[i];
    return nullptr;
}

// Counts the call and keeps what it was handed, whether or not the view has a graphics context;
// drawing needs a context and at least two points.
inline void *cord_paint(Cord *x, t_object *view, long selected, long highlighted) noexcept
{
    ++x->paints;
    x->paintView = view;
    x->paintSelected = selected;
    x->paintHighlighted = highlighted;
    x->paintContext = patcherview_get_jgraphics(view);
    // With a context (a real view), the line through the points: blue when selected.
    if (t_jgraphics *g = x->paintContext; g && x->points->size() >= 4) {
        jgraphics_set_source_rgba(g, 0.1, 0.1, selected ? 0.9 : 0.1, 1.0);
        jgraphics_set_line_width(g, 2.0);
        jgraphics_move_to(g, (*x->points)[0], (*x->points)[1]);
        // Starts at the second point, as the first was the move. Points {50, 20, 50, 80} give one
        // line to (50, 80), and an odd number left at the end is skipped.
        for (size_t i = 2; i + 1 < x->points->size(); i += 2)
            jgraphics_line_to(g, (*x->points)[i], (*x->points)[i + 1]);
        jgraphics_stroke(g);
    }
    return nullptr;
}

// Deletes just the three vectors made in make_cord. The boxes and the wiretap belong to whoever
// set them.
inline void cord_free(Cord *x) noexcept
{
    delete x->points;
    delete x->mids;
    delete x->hitArgs;
}

// Built once and kept in a static, so every cord shares one class and the name is registered a
// single time.
inline t_class *cord_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolcorddouble", nullptr, as_method(cord_free), sizeof(Cord),
                                  nullptr, 0, 0);
        class_addmethod(made, as_method(cord_hittest), "hittest", ZOL_ARG_GIMMEBACK, 0);
        class_addmethod(made, as_method(cord_getbounds), "getbounds", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(cord_paint), "paint", ZOL_ARG_CANT, 0);
        t_symbol *f64 = gensym("float64");
        // These attributes are computed by getters and have no setter of their own; the ones made
        // with an offset below read the struct's fields directly.
        class_addattr(made, attribute_new("allpoints", f64, 0, as_method(allpoints_get), nullptr));
        class_addattr(made, attribute_new("midpoints", f64, 0, as_method(midpoints_get), nullptr));
        class_addattr(made, attribute_new("nummidpoints", gensym("long"), 0,
                                          as_method(nummidpoints_get), nullptr));
        class_addattr(made, attr_offset_new("disabled", gensym("char"), 0, nullptr, nullptr,
                                            long(offsetof(Cord, disabled))));
        t_symbol *obj = gensym("object");
        class_addattr(made, attr_offset_new("wiretap", obj, 0, nullptr, nullptr, long(offsetof(Cord, wiretap))));
        class_addattr(made, attr_offset_new("box1", obj, 0, nullptr, nullptr, long(offsetof(Cord, box1))));
        class_addattr(made, attr_offset_new("box2", obj, 0, nullptr, nullptr, long(offsetof(Cord, box2))));
        t_symbol *al = gensym("atom_long");
        class_addattr(made, attr_offset_new("outletnum", al, 0, nullptr, nullptr, long(offsetof(Cord, outletnum))));
        class_addattr(made, attr_offset_new("inletnum", al, 0, nullptr, nullptr, long(offsetof(Cord, inletnum))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A cord through points (x, y pairs) whose bounds are the points' box.
inline Cord *make_cord(const std::vector<double> &points, const std::vector<double> &mids = {})
{
    auto *x = static_cast<Cord *>(object_alloc(cord_class()));
    x->points = new std::vector<double>(points);
    x->mids = new std::vector<double>(mids);
    x->hitArgs = new std::vector<double>();
    // The answer until a test sets another segment.
    x->hitAnswer = -1;
    cord_points_bounds(points, x->bounds);
    return x;
}

}  // namespace cord_double
