// SPDX-License-Identifier: GPL-3.0-or-later
/* The older drawing calls, kept so older box code goes on drawing: integer rectangles given by
   their edges, colours of three 16-bit components, a pen with a location and a size, a fore
   and a back colour, angles in degrees clockwise from twelve o'clock, and polygons and regions
   recorded between an open and a close call. A record ("qd" of "nobox") wraps a graphics
   context it neither owns nor references, so the context must outlive every call made with it;
   each call is carried out with the drawing calls of zol_jgraphics.h on that context. No call
   reports an error; a null record or context draws nothing. Main thread. */
#pragma once

#include "zol_geometry.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Edges in the order top, left, bottom, right; width is right - left, height bottom - top.
   Fields only grow at the end. */
typedef struct qd_rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
} Rect;

/* 65535 is full intensity. */
typedef struct qd_rgbcolor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
} RGBColor;

typedef struct qd t_qd;

/* A new record on g with the pen at 0, 0, size 1, 1, fore and back colour opaque black, not
   recording. Freed with freeobject, which leaves g alone. Null before the class is set up. */
ZOL_API t_qd *qd_new(t_jgraphics *g) ZOL_NOEXCEPT;
/* Puts x on g with the defaults of qd_new. */
ZOL_API void qd_initialize(t_qd *x, t_jgraphics *g) ZOL_NOEXCEPT;
/* Copies the pen, the colours and what is being recorded from src to dst, not the context. */
ZOL_API void qd_copystate(t_qd *dst, const t_qd *src) ZOL_NOEXCEPT;

/* The pen: only its width is drawn with. */
ZOL_API void qd_PenSize(t_qd *x, double width, double height) ZOL_NOEXCEPT;
ZOL_API void qd_PenNormal(t_qd *x) ZOL_NOEXCEPT;
ZOL_API void qd_GetPenLoc(t_qd *x, double *h, double *v) ZOL_NOEXCEPT;
/* Move the pen; while a polygon or region is recorded, the moves start sub-paths and the lines
   add to the context's path, else the lines draw (qd_LineSegment). */
ZOL_API void qd_MoveTo(t_qd *x, double h, double v) ZOL_NOEXCEPT;
ZOL_API void qd_Move(t_qd *x, double dh, double dv) ZOL_NOEXCEPT;
ZOL_API void qd_LineTo(t_qd *x, double h, double v) ZOL_NOEXCEPT;
ZOL_API void qd_Line(t_qd *x, double dh, double dv) ZOL_NOEXCEPT;
/* A line drawn with the pen's width offset by half of it, square capped when level or plumb,
   else round; the context keeps that width and cap. Leaves the pen where it is. */
ZOL_API void qd_LineSegment(t_qd *x, double x1, double y1, double x2, double y2) ZOL_NOEXCEPT;

/* Colours. The fore-colour calls also make the fore colour the context's source; the
   back-colour calls leave the source alone. */
ZOL_API void qd_RGBForeColor(t_qd *x, const RGBColor *color) ZOL_NOEXCEPT;
ZOL_API void qd_RGBBackColor(t_qd *x, const RGBColor *color) ZOL_NOEXCEPT;
ZOL_API void qd_GetForeColor(t_qd *x, RGBColor *color) ZOL_NOEXCEPT;
ZOL_API void qd_GetBackColor(t_qd *x, RGBColor *color) ZOL_NOEXCEPT;
ZOL_API void qd_SetForeJColor(t_qd *x, const t_jrgba *color) ZOL_NOEXCEPT;
ZOL_API void qd_SetBackJColor(t_qd *x, const t_jrgba *color) ZOL_NOEXCEPT;
ZOL_API void qd_GetForeJColor(t_qd *x, t_jrgba *color) ZOL_NOEXCEPT;
ZOL_API void qd_GetBackJColor(t_qd *x, t_jrgba *color) ZOL_NOEXCEPT;
ZOL_API void qd_White(t_qd *x) ZOL_NOEXCEPT;
ZOL_API void qd_Black(t_qd *x) ZOL_NOEXCEPT;
/* The box colour of index 1 to 16, white for any other. */
ZOL_API void qd_BoxcolorIndexForeColor(t_qd *x, int16_t index) ZOL_NOEXCEPT;
/* 16-bit components divided by 65535, alpha 1; back: times 65535 plus 0.5, truncated and kept
   in 16 bits, unclamped (1.5 wraps), alpha dropped. */
ZOL_API void qd_RGBColorToJRGBA(const RGBColor *color, t_jrgba *rgba) ZOL_NOEXCEPT;
ZOL_API void qd_JRGBAToRGBColor(const t_jrgba *rgba, RGBColor *color) ZOL_NOEXCEPT;

/* Pixels of an image surface: the pixel at h, v truncated; a set pixel is opaque. */
ZOL_API void qd_GetCPixel(t_jsurface *s, double h, double v, RGBColor *color) ZOL_NOEXCEPT;
ZOL_API void qd_SetCPixel(t_jsurface *s, int16_t h, int16_t v,
                          const RGBColor *color) ZOL_NOEXCEPT;

/* Rectangles, ovals and arcs in the fore colour (qd_EraseRect in the back colour, leaving the
   source at the fore colour). Frames are inset by half the pen width and stroked at it, except
   qd_FrameRect's, which is drawn inside the rectangle; qd_PaintRoundRect outlines its fill at
   the context's own line width. The oval, rounded-rectangle and arc calls leave the context's
   path empty; the rectangle calls leave it alone. Arc angles are degrees clockwise from twelve
   o'clock; qd_PaintArc fills a pie wedge. */
ZOL_API void qd_FrameRect(t_qd *x, const Rect *r) ZOL_NOEXCEPT;
ZOL_API void qd_PaintRect(t_qd *x, const Rect *r) ZOL_NOEXCEPT;
ZOL_API void qd_PaintTRect(t_qd *x, const t_rect *r) ZOL_NOEXCEPT;
ZOL_API void qd_EraseRect(t_qd *x, const Rect *r) ZOL_NOEXCEPT;
ZOL_API void qd_FrameRoundRect(t_qd *x, const Rect *r, int16_t ovalwidth,
                               int16_t ovalheight) ZOL_NOEXCEPT;
ZOL_API void qd_PaintRoundRect(t_qd *x, const Rect *r, int16_t ovalwidth,
                               int16_t ovalheight) ZOL_NOEXCEPT;
ZOL_API void qd_FrameOval(t_qd *x, const Rect *r) ZOL_NOEXCEPT;
ZOL_API void qd_PaintOval(t_qd *x, const Rect *r) ZOL_NOEXCEPT;
ZOL_API void qd_FrameArc(t_qd *x, const Rect *r, double startangle,
                         double arcangle) ZOL_NOEXCEPT;
ZOL_API void qd_PaintArc(t_qd *x, const Rect *r, double startangle,
                         double arcangle) ZOL_NOEXCEPT;

/* Polygons and regions are paths (context coordinates). An open call starts recording into a
   cleared path unless something is already recorded; the matching close call closes the
   sub-path and answers a copy the caller frees with qd_KillPoly or qd_DisposeRgn; the other
   close call, or one with nothing recorded, answers null and changes nothing. */
ZOL_API void qd_OpenPoly(t_qd *x) ZOL_NOEXCEPT;
ZOL_API t_jpath *qd_ClosePoly(t_qd *x) ZOL_NOEXCEPT;
ZOL_API void qd_OpenRgn(t_qd *x) ZOL_NOEXCEPT;
ZOL_API t_jpath *qd_CloseRgn(t_qd *x) ZOL_NOEXCEPT;
/* The path drawn under the user transform: polygons framed at the pen width, regions at the
   context's line width; the context's path is left empty. */
ZOL_API void qd_FramePoly(t_qd *x, t_jpath *poly) ZOL_NOEXCEPT;
ZOL_API void qd_PaintPoly(t_qd *x, t_jpath *poly) ZOL_NOEXCEPT;
ZOL_API void qd_FrameRgn(t_qd *x, t_jpath *region) ZOL_NOEXCEPT;
ZOL_API void qd_PaintRgn(t_qd *x, t_jpath *region) ZOL_NOEXCEPT;
/* Frees the path (null ignored); x is not used. */
ZOL_API void qd_KillPoly(t_qd *x, t_jpath *poly) ZOL_NOEXCEPT;
ZOL_API void qd_DisposeRgn(t_qd *x, t_jpath *region) ZOL_NOEXCEPT;

/* Rectangle arithmetic; 16-bit results wrap around. Each does nothing for a null rectangle
   (and answers 0). */
ZOL_API void qd_SetRect(Rect *r, int16_t left, int16_t top, int16_t right,
                        int16_t bottom) ZOL_NOEXCEPT;
ZOL_API void qd_OffsetRect(Rect *r, int16_t dh, int16_t dv) ZOL_NOEXCEPT;
ZOL_API void qd_InsetRect(Rect *r, int16_t dh, int16_t dv) ZOL_NOEXCEPT;
ZOL_API void qd_RectToTRect(const Rect *r, t_rect *tr) ZOL_NOEXCEPT;
/* Edges truncated toward zero. */
ZOL_API void qd_TRectToRect(const t_rect *tr, Rect *r) ZOL_NOEXCEPT;
/* Top and left 0, right the width and bottom the height truncated toward zero. */
ZOL_API void qd_TRectToRectZero(const t_rect *tr, Rect *r) ZOL_NOEXCEPT;
ZOL_API void qd_OffsetTRect(t_rect *tr, double dx, double dy) ZOL_NOEXCEPT;
ZOL_API void qd_InsetTRect(t_rect *tr, double dx, double dy) ZOL_NOEXCEPT;
/* 1 when pt lies in tr, all four edges included; else 0. */
ZOL_API int32_t qd_TPtInTRect(t_pt pt, t_rect tr) ZOL_NOEXCEPT;
/* 1 when the four values are equal; else 0. */
ZOL_API int32_t qd_EqualTRect(t_rect a, t_rect b) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
