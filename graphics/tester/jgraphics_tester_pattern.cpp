// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's pattern: a solid colour, or a linear or radial gradient rebuilt from
   its stored geometry and colour stops whenever either changes. A gradient needs two stops;
   with fewer the box has no pattern. Main thread. */
#include "graphics/tester/jgraphics_tester_internal.h"

#include "zol_atom.h"
#include "zol_sysmem.h"

namespace {

// Message atoms are turned into stored gradient geometry and colour stops, and the box's single
// pattern is built from those. The message functions change the fields first and then call
// jgraphics_tester_rebuildgradient, which drops the old pattern before making a new one; a solid
// colour is made directly and does not touch the stored gradient. Atoms left out of a message get
// their defaults here, with i checked against ac before av is read.
double value_or(int32_t ac, t_atom *av, int32_t i, double missing)
{
    return i < ac ? atom_getfloat(&av[i]) : missing;
}

void release_pattern(t_jgraphics_tester *x)
{
    jgraphics_pattern_destroy(x->pattern);
    // Cleared at once, so that a later release cannot give up the same reference twice.
    x->pattern = nullptr;
}

}  // namespace

void jgraphics_tester_rebuildgradient(t_jgraphics_tester *x) noexcept
{
    release_pattern(x);
    if (x->stopcount < 2) return;
    const double *q = x->gradient;
    // A linear gradient has no radii, so it skips slots 2 and 5.
    x->pattern = x->radial ? jgraphics_pattern_create_radial(q[0], q[1], q[2], q[3], q[4], q[5])
                           : jgraphics_pattern_create_linear(q[0], q[1], q[3], q[4]);
    for (int32_t i = 0; x->pattern && i < x->stopcount; ++i) {
        const t_jgraphics_tester_stop &s = x->stops[i];
        jgraphics_pattern_add_color_stop_rgba(x->pattern, s.offset, s.red, s.green, s.blue,
                                              s.alpha);
    }
}

void jgraphics_tester_setpattern(t_jgraphics_tester *x, t_symbol *, int32_t ac,
                                 t_atom *av) noexcept
{
    if (ac <= 0 || !av) return;
    // The old pattern goes before the first atom is examined, so an unknown word leaves the box
    // without one, while an empty message changes nothing.
    release_pattern(x);
    if (atom_gettype(av) == atomtype_float) {
        x->pattern = jgraphics_pattern_create_rgba(atom_getfloat(av), value_or(ac, av, 1, 0),
                                                   value_or(ac, av, 2, 0), value_or(ac, av, 3, 1));
        return;
    }
    if (atom_gettype(av) != atomtype_sym) return;  // an integer first atom makes none
    t_symbol *kind = atom_getsym(av);
    double *q = x->gradient;
    if (kind == gensym("linear")) {
        q[0] = value_or(ac, av, 1, 0);
        q[1] = value_or(ac, av, 2, 0);
        q[3] = value_or(ac, av, 3, 0);
        q[4] = value_or(ac, av, 4, 0);
        x->radial = 0;
        // The geometry is kept even with fewer than two stops; the gradient then appears when a
        // later message adds the second.
        jgraphics_tester_rebuildgradient(x);
    } else if (kind == gensym("radial")) {
        q[0] = value_or(ac, av, 1, 0);
        q[1] = value_or(ac, av, 2, 0);
        q[2] = value_or(ac, av, 3, 1);
        q[3] = value_or(ac, av, 4, 0);
        q[4] = value_or(ac, av, 5, 0);
        q[5] = value_or(ac, av, 6, 1);
        x->radial = 1;
        jgraphics_tester_rebuildgradient(x);
    }
}

void jgraphics_tester_addcolorstop(t_jgraphics_tester *x, t_symbol *, int32_t ac,
                                   t_atom *av) noexcept
{
    const t_ptr_size size = sizeof(t_jgraphics_tester_stop) * static_cast<t_ptr_size>(x->stopcount + 1);
    auto *grown = reinterpret_cast<t_jgraphics_tester_stop *>(
        x->stops ? sysmem_resizeptr(x->stops, size) : sysmem_newptr(size));
    // The box's pointer and count are updated only after the allocation succeeds.
    if (!grown) return;
    x->stops = grown;
    x->stops[x->stopcount++] = {value_or(ac, av, 0, 0), value_or(ac, av, 1, 0),
                                value_or(ac, av, 2, 0), value_or(ac, av, 3, 0),
                                value_or(ac, av, 4, 1)};
    // This also replaces a solid colour, by the stored gradient or, with a single stop, by
    // nothing.
    jgraphics_tester_rebuildgradient(x);
}

void jgraphics_tester_clearcolorstops(t_jgraphics_tester *x) noexcept
{
    if (x->stops) sysmem_freeptr(x->stops);
    x->stops = nullptr;
    x->stopcount = 0;
    const int32_t type = x->pattern ? jgraphics_pattern_get_type(x->pattern) : -1;
    // Types 2 and 3 are the linear and radial gradients; a solid colour does not depend on the
    // stops and stays.
    if (type == 2 || type == 3) jgraphics_tester_rebuildgradient(x);
}
