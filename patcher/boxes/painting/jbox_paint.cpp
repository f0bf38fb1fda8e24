// SPDX-License-Identifier: GPL-3.0-or-later
/* The context a box paints in: the view answers "getjgraphics" with the context it is drawing
   through, so a box draws only while its view paints. The rectangle is the one the view shows.
   The frame parameters the box components draw with. Main thread. */
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "patcher/boxes/painting/jbox_drawing.h"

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

void jbox_get_frameparams(t_object *box, t_jbox_frameparams *params) noexcept
{
    if (!params) return;
    *params = {};
    t_jbox *b = jbox_is(box) ? reinterpret_cast<t_jbox *>(box) : nullptr;
    if (!b) return;
    t_jbox_drawparams p{};
    jbox_getdrawparams(b, &p);
    params->cornersize = p.cornersize;
    params->borderthickness = p.borderthickness;
    for (int i = 0; i < 4; ++i) {
        params->bordercolor[i] = p.bordercolor[i];
        params->fillcolor[i] = p.fillcolor[i];
    }
}
