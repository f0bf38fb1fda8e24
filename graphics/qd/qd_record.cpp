// SPDX-License-Identifier: GPL-3.0-or-later
/* The record of the older drawing calls: its class, its defaults and the pen's size. The
   class has no destructor of its own, so freeing a record leaves its context alone. Main
   thread. */
#include <cstring>

#include "graphics/qd/qd_internal.h"
#include "kernel/object/classes/method_cast.h"

namespace {

t_class *qd_class = nullptr;  // main thread; never freed

// What qd_new and qd_initialize both set; the reserved fields are each caller's own.
void set_defaults(t_qd *x, t_jgraphics *g)
{
    x->pen_h = 0.0;
    x->pen_v = 0.0;
    x->context = g;
    x->fore = {0.0, 0.0, 0.0, 1.0};
    x->back = {0.0, 0.0, 0.0, 1.0};
    x->pen_width = 1.0;
    x->pen_height = 1.0;
    x->recording = QD_RECORDING_NONE;
    x->reserved[0] = 0;
    x->reserved[1] = 0;
    x->reserved_lone = 0;
}

}  // namespace

void qd_initclass(void) noexcept
{
    if (qd_class) return;
    t_class *c = class_new("qd", as_method(qd_new), nullptr, sizeof(t_qd), nullptr, 0);
    if (!c) return;
    class_register(gensym("nobox"), c);
    qd_class = c;
}

t_qd *qd_new(t_jgraphics *g) noexcept
{
    if (!qd_class) return nullptr;
    auto *x = static_cast<t_qd *>(object_alloc(qd_class));
    if (!x) return nullptr;
    set_defaults(x, g);
    std::memset(x->reserved_words, 0, sizeof x->reserved_words);
    std::memset(x->reserved_block, 0, sizeof x->reserved_block);
    return x;
}

void qd_initialize(t_qd *x, t_jgraphics *g) noexcept
{
    if (!x) return;
    set_defaults(x, g);
    std::memset(x->reserved_block, 0, sizeof x->reserved_block - 8);
}

void qd_copystate(t_qd *dst, const t_qd *src) noexcept
{
    if (!dst || !src || dst == src) return;
    dst->pen_h = src->pen_h;
    dst->pen_v = src->pen_v;
    dst->fore = src->fore;
    dst->back = src->back;
    dst->pen_width = src->pen_width;
    dst->pen_height = src->pen_height;
    dst->recording = src->recording;
    dst->reserved[0] = src->reserved[0];
    dst->reserved[1] = src->reserved[1];
    std::memcpy(dst->reserved_words, src->reserved_words, sizeof dst->reserved_words);
    std::memcpy(dst->reserved_block, src->reserved_block, sizeof dst->reserved_block);
}

void qd_PenSize(t_qd *x, double width, double height) noexcept
{
    if (!x) return;
    x->pen_width = width;
    x->pen_height = height;
}

void qd_PenNormal(t_qd *x) noexcept
{
    qd_PenSize(x, 1.0, 1.0);
}

void qd_GetPenLoc(t_qd *x, double *h, double *v) noexcept
{
    if (!x) return;
    if (h) *h = x->pen_h;
    if (v) *v = x->pen_v;
}
