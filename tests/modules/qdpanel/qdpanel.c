/* SPDX-License-Identifier: GPL-3.0-or-later */
/* A panel painted the way older box code paints one, in C, through the older drawing calls
   only: zol_qdpanel.zxt64. The tests call qdpanel_paint with a context, as a box's paint
   method would be given one, and read the pixels back. */
#include <math.h>

#include "zol_qd.h"

/* Paints a panel of rect's size at the context's origin: the fill inside the border (and,
   for rounded corners, clear of their curve), then the border bordersize wide with corners of
   the given size (0: square). */
ZOL_API void qdpanel_paint(t_jgraphics *g, const t_rect *rect, const t_jrgba *fill,
                           const t_jrgba *border, double bordersize, int16_t rounded);
ZOL_API void ext_main(void *module);

void qdpanel_paint(t_jgraphics *g, const t_rect *rect, const t_jrgba *fill,
                   const t_jrgba *border, double bordersize, int16_t rounded)
{
    t_qd *x = qd_new(g);
    Rect outline, inside;
    int16_t margin = (int16_t)ceil(bordersize + rounded / 2.0 * 0.3);
    if (!x) return;
    qd_TRectToRectZero(rect, &outline);
    inside = outline;
    qd_InsetRect(&inside, margin, margin);
    qd_PenSize(x, bordersize, bordersize);
    qd_SetForeJColor(x, fill);
    qd_PaintRect(x, &inside);
    qd_SetForeJColor(x, border);
    if (rounded > 0)
        qd_FrameRoundRect(x, &outline, rounded, rounded);
    else
        qd_FrameRect(x, &outline);
    freeobject((t_object *)x);
}

void ext_main(void *module)
{
    (void)module;
}
