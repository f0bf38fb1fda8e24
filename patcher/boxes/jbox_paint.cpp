// SPDX-License-Identifier: GPL-3.0-or-later
/* The context a box paints in: the view answers "getjgraphics" with the context it is drawing
   through, so a box draws only while its view paints. The rectangle is the one the view shows.
   Main thread. */
#include "patcher/boxes/jbox_paint_internal.h"

#include <cstring>

#include "patcher/boxes/jbox_internal.h"
#include "zol_attr.h"

t_jgraphics *jbox_paint_context(t_jbox *b, t_object *view, double *rect) noexcept
{
    if (!b || !view || !rect) return nullptr;
    auto *g = static_cast<t_jgraphics *>(object_method(view, gensym("getjgraphics")));
    if (!g) return nullptr;
    bool presentation = object_attr_getlong(view, gensym("presentation")) != 0;
    std::memcpy(rect, presentation ? b->b_presentation_rect : b->b_patching_rect,
                4 * sizeof(double));
    return g;
}
