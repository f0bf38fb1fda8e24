// SPDX-License-Identifier: GPL-3.0-or-later
/* A stand-in "stage.line" box ("box"), filed only where no module gives the class: a line
   two pixels thick along the box's top edge in its "linecolor" (its left edge when the box is
   higher than wide).
   Windows the runtime assembles from box lines (the inspector's tab line) draw it. It has no
   inlet, no outlet and no other behaviour. Main thread. */
#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "outside/boxes/uibox_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"

namespace {
namespace stageline_local {

constexpr int32_t line_new_flags = ZOL_JBOX_NODRAWBOX;

typedef struct stageline_box {
    t_jbox box;
    double linecolor[4];
} t_stageline_box;

t_class *line_class = nullptr;

void *line_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<t_stageline_box *>(object_alloc(line_class));
    if (!x) return nullptr;
    x->linecolor[0] = x->linecolor[1] = x->linecolor[2] = 0.5;
    x->linecolor[3] = 1.0;
    if (uibox_start(&x->box, line_new_flags, d) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    uibox_finish(&x->box, d);
    return x;
}

void line_free(t_stageline_box *x) noexcept
{
    jbox_free(&x->box);
}

void *line_paint(t_stageline_box *x, t_object *view) noexcept
{
    double rect[4];
    t_jgraphics *g = jbox_paint_context(&x->box, view, rect);
    if (!g) return nullptr;
    jgraphics_set_source_rgba(g, x->linecolor[0], x->linecolor[1], x->linecolor[2],
                              x->linecolor[3]);
    // Along the top or left edge, two pixels thick: a box kept taller than its line still
    // draws it where the line was placed.
    if (rect[2] >= rect[3]) jgraphics_rectangle(g, 0, 0, rect[2], rect[3] < 2 ? rect[3] : 2);
    else jgraphics_rectangle(g, 0, 0, rect[2] < 2 ? rect[2] : 2, rect[3]);
    jgraphics_fill(g);
    return nullptr;
}

}  // namespace stageline_local
}  // namespace

void stageline_box_initclass(void) noexcept
{
    using namespace stageline_local;
    if (line_class || class_findbyname(gensym("box"), gensym("stage.line"))) return;
    t_class *c = uibox_class_new("stage.line", as_method(line_new), as_method(line_free),
                                 sizeof(t_stageline_box), 0, 100.0, 2.0);
    if (!c) return;
    class_addcodemethod(c, as_method(line_paint), "paint");
    uibox_addcolor(c, "linecolor", "\"Line Color\"", offsetof(t_stageline_box, linecolor));
    class_register(gensym("box"), c);
    line_class = c;
}
