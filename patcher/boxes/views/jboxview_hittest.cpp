// SPDX-License-Identifier: GPL-3.0-or-later
/* Which box of a held patcher lies under a point of the box that holds it: the point leaves
   the box's coordinates through its scroll offset, the held patcher is hit-tested in the view
   the box holds, and a box found there that holds a view of its own takes the point on, as
   often as boxes nest. Main thread. */
#include "patcher/boxes/views/jboxview_internal.h"

#include "patcher/boxes/jbox_internal.h"
#include "zol_attr.h"

namespace {

// Boxes nest only as deep as patchers do; a box holding a view of itself stops here.
constexpr int deepest = 64;

}  // namespace

void jboxview_hittest(t_object *box, t_object *patcherview, t_pt *point, t_atom_long *result,
                      t_object **hitbox, t_atom_long *index) noexcept
{
    if (result) *result = 0;
    if (hitbox) *hitbox = nullptr;
    if (index) *index = 0;
    if (!point) return;
    static t_symbol *const hittest = gensym("hittest");
    static t_symbol *const patcher_name = gensym("patcher");
    static t_symbol *const presentation = gensym("presentation");
    t_object *view = patcherview;
    for (int depth = 0; depth < deepest; ++depth) {
        t_jboxview *x = jboxview_record(box);
        if (!x) return;
        point->x -= x->offset[0];
        point->y -= x->offset[1];
        t_object *contained = jboxview_findview(x, view);
        auto *patcher =
            contained ? static_cast<t_object *>(object_attr_getobj(contained, patcher_name))
                      : nullptr;
        if (!patcher || !zgetfn(patcher, hittest)) return;
        int32_t part = 0, extra = 0;
        t_object *found = nullptr;
        object_method(patcher, hittest, contained, point, &part, &found, &extra);
        if (result) *result = part;
        if (hitbox) *hitbox = found;
        if (index) *index = extra;
        t_jbox *inner = found ? jbox_record(found) : nullptr;
        if (!inner || !jboxview_record(found)) return;
        const double *r = object_attr_getlong(contained, presentation) != 0
                              ? inner->b_presentation_rect
                              : inner->b_patching_rect;
        point->x -= r[0];
        point->y -= r[1];
        box = found;
        view = contained;
    }
}
