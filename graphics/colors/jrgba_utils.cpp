// SPDX-License-Identifier: GPL-3.0-or-later
/* Small colour utilities: setting, copying and comparing colours, colours in atoms, clamping,
   and colour attributes read and written as four doubles. Main thread. */
#include <algorithm>

#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_sysmem.h"

// Works on t_jrgba field by field and carries it to and from atoms and attribute values, with the
// channels in the order red, green, blue, alpha. Values pass through as given; only
// jgraphics_clip_rgba limits them to 0..1. Null colours are tested before use, but the answer
// differs: some functions do nothing, others return an error.
void jrgba_set(t_jrgba *c, double red, double green, double blue, double alpha) noexcept
{
    if (c) *c = {red, green, blue, alpha};
}

void jrgba_copy(t_jrgba *dst, const t_jrgba *src) noexcept
{
    if (dst && src) *dst = *src;
}

// Exact comparison without tolerance, so 0.1 + 0.2 does not match 0.3. A null on either side, or
// on both, counts as different.
int32_t jrgba_compare(const t_jrgba *a, const t_jrgba *b) noexcept
{
    if (!a || !b) return 0;
    return a->red == b->red && a->green == b->green && a->blue == b->blue &&
           a->alpha == b->alpha;
}

void jrgba_to_atoms(const t_jrgba *c, t_atom *av) noexcept
{
    if (!c || !av) return;
    atom_setfloat(av, c->red);
    atom_setfloat(av + 1, c->green);
    atom_setfloat(av + 2, c->blue);
    atom_setfloat(av + 3, c->alpha);
}

// Three atoms are enough: 1 0 0 gives opaque red. Fewer fail and leave c untouched.
t_zol_err atoms_to_jrgba(int32_t ac, const t_atom *av, t_jrgba *c) noexcept
{
    if (ac < 3 || !av || !c) return ZOL_ERR_GENERIC;
    *c = {atom_getfloat(av), atom_getfloat(av + 1), atom_getfloat(av + 2),
          ac > 3 ? atom_getfloat(av + 3) : 1.0};
    return ZOL_ERR_NONE;
}

t_zol_err jgraphics_clip_rgba(t_jrgba *c) noexcept
{
    if (!c) return ZOL_ERR_NONE;
    for (double *v : {&c->red, &c->green, &c->blue, &c->alpha}) *v = std::clamp(*v, 0.0, 1.0);
    return ZOL_ERR_NONE;
}

t_zol_err object_attr_setjrgba(void *x, t_symbol *name, const t_jrgba *c) noexcept
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    const double values[4] = {c->red, c->green, c->blue, c->alpha};
    return object_attr_setdouble_array(x, name, 4, values);
}

t_zol_err object_attr_getjrgba(void *x, t_symbol *name, t_jrgba *c) noexcept
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_zol_err err = object_attr_getvalueof(x, name, &ac, &av);
    if (err == ZOL_ERR_NONE && av) {
        // Channels the attribute doesn't supply become 0, alpha included, unlike atoms_to_jrgba,
        // where a missing alpha is 1.
        double channels[4] = {0.0, 0.0, 0.0, 0.0};
        for (int32_t i = 0; i < std::min<int32_t>(ac, 4); ++i) channels[i] = atom_getfloat(av + i);
        *c = {channels[0], channels[1], channels[2], channels[3]};
    }
    // Freed on the error path too, since the atoms may be set even then.
    if (av) sysmem_freeptr(av);
    return err;
}
