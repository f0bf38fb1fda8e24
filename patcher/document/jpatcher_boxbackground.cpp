// SPDX-License-Identifier: GPL-3.0-or-later
/* The background of a patcher shown inside its box: the holding box's view settings choose
   between the patcher's own locked colour, the box's "bgcolor" and no colour at all. The box
   keeps "viewvisibility" and "bgmode" as attributes of its own. Main thread. */
#include "zol_patcheraccess.h"

#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace {

enum BackgroundMode : t_atom_long { transparent = 0, patcherColour = 1, boxColour = 2 };

// The attribute's first value, or false when the object lacks it.
bool read_long(t_object *o, const char *name, t_atom_long *value)
{
    t_atom one;
    t_atom *av = &one;
    int32_t ac = 1;
    if (object_attr_getvalueof(o, gensym(name), &ac, &av) != ZOL_ERR_NONE || !av) return false;
    const bool read = ac > 0;
    if (read) *value = atom_getlong(av);
    if (av != &one) sysmem_freeptr(av);
    return read;
}

}  // namespace

t_zol_err jpatcher_get_bpatcher_bgcolor(t_object *patcher, t_jrgba *color) noexcept
{
    if (!patcher || !color) return ZOL_ERR_GENERIC;
    t_jrgba own = {1.0, 1.0, 1.0, 1.0};
    const t_zol_err read = jpatcher_get_bgcolor(patcher, &own);
    t_object *box = jpatcher_get_box(patcher);
    t_atom_long shown = 0, mode = patcherColour;
    // Not shown in its box (no box, no view settings, view hidden): its own colour.
    if (!box || !read_long(box, "viewvisibility", &shown) || !shown ||
        !read_long(box, "bgmode", &mode))
        mode = patcherColour;
    if (mode == transparent) {
        *color = {0.0, 0.0, 0.0, 0.0};
        return ZOL_ERR_NONE;
    }
    t_jrgba over;
    if (mode == boxColour && object_attr_getcolor(box, gensym("bgcolor"), &over) == ZOL_ERR_NONE) {
        *color = over;
        return ZOL_ERR_NONE;
    }
    // Other modes (only 0, 1 and 2 mean anything) keep the patcher's colour.
    if (read != ZOL_ERR_NONE) return read;
    *color = own;
    return ZOL_ERR_NONE;
}
