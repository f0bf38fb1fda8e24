// SPDX-License-Identifier: GPL-3.0-or-later
/* Samples as big-endian bytes: the one interleaving loop of the sample-file writers that store
   the top bytes of each 32-bit sample, most significant first (AIFF-C and headerless files;
   a float's bit pattern travels the same way). */
#include "kernel/files/sndfile_internal.h"

void sndfile_interleave_be(const int *const *sources, size_t channels, size_t first,
                           size_t count, size_t width, unsigned char *out) noexcept
{
    // The arrays end at the first null, as writers are handed them: from there on, silence.
    size_t present = 0;
    while (sources && present < channels && sources[present]) present++;
    for (size_t i = first; i < first + count; ++i) {
        for (size_t k = 0; k < channels; ++k) {
            const uint32_t word = k < present ? static_cast<uint32_t>(sources[k][i]) : 0u;
            for (size_t b = 0; b < width; ++b)
                *out++ = static_cast<unsigned char>(word >> (24 - 8 * b));
        }
    }
}
