// SPDX-License-Identifier: GPL-3.0-or-later
/* The image resampler's sampled filter tables. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_bitwrap.h"

ZOL_EXTERN_C_BEGIN

/* 1 + 16384 * support samples of filter, entry i being filter(i / 16384); the caller frees it
   with free. Null when memory is short or support is not positive. */
ZOL_INTERNAL double *bitwrap_sample_filter(t_bitwrap_filter filter, double support) ZOL_NOEXCEPT;
/* The sampled table of filter, its entry count in *count (may be null); null for a filter
   that is not one of the seven or before bitwrap_init. */
ZOL_INTERNAL const double *bitwrap_table(t_bitwrap_filter filter, int32_t *count) ZOL_NOEXCEPT;
/* The support of one of the seven filters; 0 for any other function. */
ZOL_INTERNAL double bitwrap_known_support(t_bitwrap_filter filter) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
