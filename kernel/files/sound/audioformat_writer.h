// SPDX-License-Identifier: GPL-3.0-or-later
/* Writers of the toolkit's audio formats made inside the library. The toolkit's object counts
   live in the library: an object it makes there and a program frees (the empty metadata a
   writer is asked for) would count as leaked there and as freed twice in the program. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"

namespace juce {
class AudioFormat;
class AudioFormatWriter;
class OutputStream;
}  // namespace juce

/* A writer of format with no metadata and the format's first quality, which owns stream; null
   when none is made (the stream is then still the caller's). */
ZOL_INTERNAL juce::AudioFormatWriter *audioformat_newwriter(juce::AudioFormat &format,
                                                            juce::OutputStream *stream,
                                                            double samplerate, uint32_t channels,
                                                            int32_t bits) noexcept;
