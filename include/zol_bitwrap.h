// SPDX-License-Identifier: GPL-3.0-or-later
/* The image resampler: scales an 8-bit, four-plane image into another size with a separable
   filter, a horizontal pass into a buffer of floats and then a vertical pass into the
   destination. Seven reconstruction filters come with it, each a function of one double that
   is even and vanishes past its support. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* An image the resampler reads or writes. Fields only grow at the end. */
typedef struct bitwrap_image {
    void *data;              /* the first byte of the first row */
    int32_t width;           /* pixels */
    int32_t height;          /* rows */
    int32_t rowbytes;        /* distance between rows in bytes */
    int32_t planes;          /* bytes per pixel; only 4 is taken */
    int32_t bitsperplane;    /* 8; source and destination must agree */
    void *reserved;          /* null */
} t_bitwrap_image;

typedef double (*t_bitwrap_filter)(double x);

/* Supports: lanczos3 3, mitchell 2, bspline 2, bell 1.5, triangle 1, box 0.5 (1 for
   -0.5 < x <= 0.5), filter (a cubic) 1. */
ZOL_API double bitwrap_lanczos3_filter(double x) ZOL_NOEXCEPT;
ZOL_API double bitwrap_mitchell_filter(double x) ZOL_NOEXCEPT;
ZOL_API double bitwrap_bspline_filter(double x) ZOL_NOEXCEPT;
ZOL_API double bitwrap_bell_filter(double x) ZOL_NOEXCEPT;
ZOL_API double bitwrap_triangle_filter(double x) ZOL_NOEXCEPT;
ZOL_API double bitwrap_box_filter(double x) ZOL_NOEXCEPT;
ZOL_API double bitwrap_filter_filter(double x) ZOL_NOEXCEPT;
/* bitwrap_mitchell_filter. */
ZOL_API t_bitwrap_filter bitwrap_filter_default(void) ZOL_NOEXCEPT;

/* Scales src into dst with filter: 0 when dst was written. -1 (ZOL_ERR_GENERIC), dst left
   untouched, unless both images have 4 planes, the same bits per plane, data, and a width and
   height of at least 2, the filter is not null and its sampled table can be had. One of the
   seven filters keeps its own support (support is ignored); any other filter takes support
   as its own and gets a table for the call. Edge pixels are mirrored, again and again for a
   filter wider than the source. */
ZOL_API t_zol_err bitwrap_interp(const t_bitwrap_image *src, const t_bitwrap_image *dst,
                                 t_bitwrap_filter filter, double support) ZOL_NOEXCEPT;
/* No longer supported: posts a bug line saying so and answers 1. */
ZOL_API int32_t bitwrap_wrap_gworld(void *a, void *b, void *c) ZOL_NOEXCEPT;
/* Start-up and quit: make the seven filters' sampled tables available, and free them. */
ZOL_API void bitwrap_init(void) ZOL_NOEXCEPT;
ZOL_API void bitwrap_free(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
