// SPDX-License-Identifier: GPL-3.0-or-later
/* The AIFF-C writer of the jsoundfile object, beside the toolkit's plain AIFF writer: big-endian
   integer samples of 8, 16, 24 or 32 bits under the compression "NONE" ("not compressed"), or
   32-bit floats under "fl32" ("32-bit floating point"). The header is written first with no
   frames and written again with the real sizes when the writer is destroyed. */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

class AiffcAudioFormatWriter : public juce::AudioFormatWriter {
public:
    /* Null (the stream still the caller's) for a width the compression cannot hold: floats are
       32 bits, integers 8, 16, 24 or 32. Otherwise the writer owns the stream. */
    static AiffcAudioFormatWriter *create(juce::OutputStream *stream, double sampleRate,
                                          unsigned int channels, unsigned int bitsPerSample,
                                          bool isFloat);
    ~AiffcAudioFormatWriter() override;

    bool write(const int **samples, int numSamples) override;

    static const char *const formatName;

private:
    AiffcAudioFormatWriter(juce::OutputStream *stream, double sampleRate, unsigned int channels,
                           unsigned int bitsPerSample, bool isFloat);
    bool writeHeader();

    juce::int64 headerStart = 0;  // where the stream stood when the writer was made
    juce::uint64 dataBytes = 0;   // sample bytes written so far
    bool failed = false;          // a write did not take all its bytes
    std::vector<unsigned char> conversion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AiffcAudioFormatWriter)
};
