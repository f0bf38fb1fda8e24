// SPDX-License-Identifier: GPL-3.0-or-later
/* The image resampler's reconstruction filters and their sampled tables. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef double (*t_bitwrap_filter)(double x);

ZOL_INTERNAL double bitwrap_lanczos3_filter(double x) ZOL_NOEXCEPT;
ZOL_INTERNAL double bitwrap_mitchell_filter(double x) ZOL_NOEXCEPT;
ZOL_INTERNAL double bitwrap_bspline_filter(double x) ZOL_NOEXCEPT;
ZOL_INTERNAL double bitwrap_bell_filter(double x) ZOL_NOEXCEPT;
ZOL_INTERNAL double bitwrap_triangle_filter(double x) ZOL_NOEXCEPT;
ZOL_INTERNAL double bitwrap_box_filter(double x) ZOL_NOEXCEPT;
ZOL_INTERNAL double bitwrap_filter_filter(double x) ZOL_NOEXCEPT;

/* 1 + 16384 * support samples of filter, entry i being filter(i / 16384); the caller frees it
   with free. Null when memory is short or support is not positive. */
ZOL_INTERNAL double *bitwrap_sample_filter(t_bitwrap_filter filter, double support) ZOL_NOEXCEPT;
/* Start-up: makes the sampled tables of the seven filters available, each sampled when first
   asked for. Quit: frees them. */
ZOL_INTERNAL void bitwrap_init(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void bitwrap_free(void) ZOL_NOEXCEPT;
/* The sampled table of filter, its entry count in *count (may be null); null for a filter
   that is not one of the seven or before bitwrap_init. */
ZOL_INTERNAL const double *bitwrap_table(t_bitwrap_filter filter, int32_t *count) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
