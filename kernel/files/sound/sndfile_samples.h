// SPDX-License-Identifier: GPL-3.0-or-later
/* Samples as big-endian bytes, for the sample-file writers that store the top bytes of each
   32-bit sample, most significant first (AIFF-C and headerless files). */
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/internal_api.h"

/* Writes count frames of channels 32-bit sample arrays to out, interleaved, each sample as
   its top width bytes (1 to 4); a float's bit pattern travels the same way. The arrays end
   at the first null (or samples null): the channels from there on are silence. Works in
   blocks through buffer. The bytes written, or -1 when the stream refused some. */
ZOL_INTERNAL int64_t sndfile_writesamples_be(juce::OutputStream &out, const int *const *samples,
                                             size_t channels, int count, size_t width,
                                             std::vector<unsigned char> &buffer);
