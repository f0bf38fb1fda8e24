// SPDX-License-Identifier: GPL-3.0-or-later
/* The headerless sample-file format, "Q58 Raw file" (".data", ".raw"): samples follow one
   another from the first byte. Its reader takes every stream and reads one channel of
   big-endian 32-bit integers; the length is the caller's to set, since nothing in the file
   says it. Its writer writes interleaved frames, each sample big-endian at the writer's width
   (the top bytes of the 32-bit sample), or a float's four bytes when it is marked float. */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

#include "platform/internal_api.h"

class ZOL_INTERNAL Q58RawAudioFormat : public juce::AudioFormat {
public:
    Q58RawAudioFormat();
    ~Q58RawAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return false; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return false; }

    /* Always a reader; it owns the stream. */
    juce::AudioFormatReader *createReaderFor(juce::InputStream *stream,
                                             bool deleteStreamIfOpeningFails) override;
    /* An integer writer owning the stream, or null (the stream still the caller's) for a
       width other than 8, 16, 24 or 32 bits. */
    juce::AudioFormatWriter *createWriterFor(juce::OutputStream *stream, double sampleRate,
                                             unsigned int channels, int bitsPerSample,
                                             const juce::StringPairArray &metadata,
                                             int qualityIndex) override;
    using juce::AudioFormat::createWriterFor;

    static const char *const formatName;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Q58RawAudioFormat)
};

class ZOL_INTERNAL Q58RawAudioFormatReader : public juce::AudioFormatReader {
public:
    explicit Q58RawAudioFormatReader(juce::InputStream *stream);
    ~Q58RawAudioFormatReader() override;

    bool readSamples(int *const *destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override;

private:
    std::vector<unsigned char> bytes;  // one block of file bytes, reused

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Q58RawAudioFormatReader)
};

class ZOL_INTERNAL Q58RawAudioFormatWriter : public juce::AudioFormatWriter {
public:
    /* Owns stream from here on. A width other than 8, 16, 24 or 32 bits writes nothing;
       isValid() tells. */
    Q58RawAudioFormatWriter(juce::OutputStream *stream, double sampleRate, unsigned int channels,
                            unsigned int bitsPerSample, bool isFloat);
    ~Q58RawAudioFormatWriter() override;

    bool isValid() const;
    bool write(const int **samples, int numSamples) override;

private:
    std::vector<unsigned char> conversion;  // the interleaved bytes of one block

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Q58RawAudioFormatWriter)
};

/* For the kernel's hooks: a new format the caller owns, and a writer that owns stream, marked
   float or not (null, the stream still the caller's, for a width other than 8, 16, 24, 32). */
juce::AudioFormat *rawaudioformat_new() noexcept;
juce::AudioFormatWriter *rawaudioformat_newwriter(juce::OutputStream *stream, double sampleRate,
                                                  uint32_t channels, int32_t bits,
                                                  int32_t isFloat) noexcept;
