// SPDX-License-Identifier: GPL-3.0-or-later
/* What the kernel's sound files reach up to the hosting layer for: the headerless sample-file
   format and its writer. The kernel never includes the hosting layer; it calls through this
   table. Every entry starts as the plain thing (no such format), is set once by the hosting
   layer when the library loads, before start-up runs, and is read without a lock afterwards. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"

namespace juce {
class AudioFormat;
class AudioFormatWriter;
class OutputStream;
}  // namespace juce

typedef struct audioformat_hooks {
    /* A new format the caller owns (null: there is none), and its writer, marked float or not,
       which owns stream (null when none is made; the stream is then still the caller's). */
    juce::AudioFormat *(*rawaudioformat_new)(void);
    juce::AudioFormatWriter *(*rawaudioformat_newwriter)(juce::OutputStream *stream,
                                                         double samplerate, uint32_t channels,
                                                         int32_t bits, int32_t isfloat);
} t_audioformat_hooks;

ZOL_INTERNAL extern t_audioformat_hooks audioformat_hooks;
