// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernel/files/sound/audioformat_writer.h"

#include <juce_audio_formats/juce_audio_formats.h>

// Asks the format for a writer and turns an exception into null, so callers have one failure to
// test and nothing is thrown out of a noexcept function.
juce::AudioFormatWriter *audioformat_newwriter(juce::AudioFormat &format,
                                               juce::OutputStream *stream, double samplerate,
                                               uint32_t channels, int32_t bits) noexcept
{
    try {
        return format.createWriterFor(stream, samplerate, channels, bits, {}, 0);
    } catch (...) {
        return nullptr;
    }
}
