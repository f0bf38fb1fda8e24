// SPDX-License-Identifier: GPL-3.0-or-later
/* Polygons and regions of the older drawing calls: recorded into the context's own path
   between an open and a close call, answered as path objects, and drawn back through the user
   transform. A record records one thing at a time: an open call while anything is recorded
   does nothing, and a close call of the other kind answers null and leaves recording on.
   Drawing a path clears the context's path first and after, recorded or not. Main thread. */
#include "graphics/qd/qd_internal.h"

namespace {

void open_recording(t_qd *x, uint16_t kind)
{
    if (!x || qd_recording(x)) return;
    x->recording = kind;
    jgraphics_new_path(x->context);
}

t_jpath *close_recording(t_qd *x, uint16_t kind)
{
    if (!x || x->recording != kind) return nullptr;
    jgraphics_close_path(x->context);
    t_jpath *recorded = jgraphics_copy_path(x->context);
    x->recording = QD_RECORDING_NONE;
    return recorded;
}

// Puts path alone in the context's path; the context, or null when there is nothing to draw.
namespace qd_polygons_local {
t_jgraphics *load(t_qd *x, t_jpath *path)
{
    if (!x || !path || !x->context) return nullptr;
    jgraphics_new_path(x->context);
    jgraphics_append_path(x->context, path);
    return x->context;
}
}  // namespace qd_polygons_local

}  // namespace

void qd_OpenPoly(t_qd *x) noexcept
{
    open_recording(x, QD_RECORDING_POLYGON);
}

t_jpath *qd_ClosePoly(t_qd *x) noexcept
{
    if (!x || x->recording != QD_RECORDING_POLYGON) return nullptr;
    x->reserved_lone = 0;
    return close_recording(x, QD_RECORDING_POLYGON);
}

void qd_OpenRgn(t_qd *x) noexcept
{
    open_recording(x, QD_RECORDING_REGION);
}

t_jpath *qd_CloseRgn(t_qd *x) noexcept
{
    return close_recording(x, QD_RECORDING_REGION);
}

void qd_FramePoly(t_qd *x, t_jpath *poly) noexcept
{
    t_jgraphics *g = qd_polygons_local::load(x, poly);
    if (!g) return;
    jgraphics_set_line_width(g, x->pen_width);
    jgraphics_stroke_with_alpha(g, 1.0);
    jgraphics_new_path(g);
}

void qd_FrameRgn(t_qd *x, t_jpath *region) noexcept
{
    t_jgraphics *g = qd_polygons_local::load(x, region);
    if (!g) return;
    jgraphics_stroke_with_alpha(g, 1.0);  // at the context's own line width
    jgraphics_new_path(g);
}

void qd_PaintPoly(t_qd *x, t_jpath *poly) noexcept
{
    t_jgraphics *g = qd_polygons_local::load(x, poly);
    if (!g) return;
    jgraphics_fill(g);
    jgraphics_new_path(g);
}

void qd_PaintRgn(t_qd *x, t_jpath *region) noexcept
{
    qd_PaintPoly(x, region);
}

void qd_KillPoly(t_qd *, t_jpath *poly) noexcept
{
    jgraphics_path_destroy(poly);
}

void qd_DisposeRgn(t_qd *, t_jpath *region) noexcept
{
    jgraphics_path_destroy(region);
}
