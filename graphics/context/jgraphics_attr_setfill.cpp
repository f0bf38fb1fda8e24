// SPDX-License-Identifier: GPL-3.0-or-later
/* The context's source from an object's fill attribute: a fill dictionary (plain colour or
   gradient) or four numbers of a plain colour. Main thread. */
#include "graphics/context/jfill_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

t_jpattern *jgraphics_attr_setfill(t_object *x, t_jgraphics *g, t_symbol *name,
                                   const t_rect *rect) noexcept
{
    if (!x || !g || !name || !rect) return nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(x, name, &ac, &av) != ZOL_ERR_NONE) return nullptr;
    t_jfill fill;
    bool found = true;
    if (ac >= 1 && atom_gettype(&av[0]) == atomtype_obj &&
        object_classname(atom_getobj(&av[0])) == gensym("dictionary")) {
        object_fill_fromdictionary(static_cast<t_dictionary *>(atom_getobj(&av[0])), &fill);
    } else if (ac >= 4) {
        object_fill_fromdictionary(nullptr, &fill);
        fill.color = {atom_getfloat(&av[0]), atom_getfloat(&av[1]), atom_getfloat(&av[2]),
                      atom_getfloat(&av[3])};
    } else {
        found = false;
    }
    if (av) sysmem_freeptr(av);
    return found ? jgraphics_set_source_fill(g, &fill, *rect) : nullptr;
}
