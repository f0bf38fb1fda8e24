// SPDX-License-Identifier: GPL-3.0-or-later
/* The headerless sample-file format: a reader of big-endian 32-bit words into one channel and
   a writer of interleaved big-endian samples at 8, 16, 24 or 32 bits. Reads and writes go
   through one reused block of bytes, so a long request never needs memory of its size. */
#include "hosting/audioformats/Q58RawAudioFormat.h"

#include <algorithm>

#include "kernel/files/sound/sndfile_samples.h"

namespace {

// The largest number of samples readSamples takes from the stream at once: 16384 samples of 4
// bytes make a block of 65536 bytes, however long the request.
constexpr int block_samples = 16384;

// The one width rule, shared by both ways of making a writer and by the writer's own isValid(), so
// they cannot disagree. Each accepted width is a whole number of bytes, which write() relies on
// when it divides by 8.
bool valid_width(unsigned int bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

const char *const Q58RawAudioFormat::formatName = "Q58 Raw file";

Q58RawAudioFormat::Q58RawAudioFormat()
    : juce::AudioFormat(juce::String(formatName), juce::StringArray(".data", ".raw"))
{
}

// Out of line, so objects made here are also destroyed here, under one leak count.
Q58RawAudioFormat::~Q58RawAudioFormat() = default;

juce::Array<int> Q58RawAudioFormat::getPossibleSampleRates()
{
    return {22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
}

juce::Array<int> Q58RawAudioFormat::getPossibleBitDepths()
{
    return {32};
}

juce::AudioFormatReader *Q58RawAudioFormat::createReaderFor(juce::InputStream *stream, bool)
{
    return new Q58RawAudioFormatReader(stream);
}

juce::AudioFormatWriter *Q58RawAudioFormat::createWriterFor(juce::OutputStream *stream,
                                                            double sampleRate,
                                                            unsigned int channels,
                                                            int bitsPerSample,
                                                            const juce::StringPairArray &, int)
{
    // Checked before the writer exists, because the writer takes over the stream as soon as it is
    // constructed; returning null here leaves the stream untouched.
    if (!stream || bitsPerSample <= 0 || !valid_width(static_cast<unsigned int>(bitsPerSample)))
        return nullptr;
    return new Q58RawAudioFormatWriter(stream, sampleRate, channels,
                                       static_cast<unsigned int>(bitsPerSample), false);
}

Q58RawAudioFormatReader::Q58RawAudioFormatReader(juce::InputStream *stream)
    : juce::AudioFormatReader(stream, juce::String(Q58RawAudioFormat::formatName))
{
    sampleRate = 44100;
    bitsPerSample = 32;
    numChannels = 1;
    usesFloatingPointData = false;
    // Until the caller sets a length, every sample counts as past the end, and readSamples gives
    // only zeros.
    lengthInSamples = 0;
}

Q58RawAudioFormatReader::~Q58RawAudioFormatReader() = default;

bool Q58RawAudioFormatReader::readSamples(int *const *destChannels, int numDestChannels,
                                          int startOffsetInDestBuffer,
                                          juce::int64 startSampleInFile, int numSamples)
{
    // Zeroes what lies past the end and lowers numSamples to what remains: with a length of 100,
    // asking for 20 samples from 90 leaves 10 to read.
    clearSamplesBeyondAvailableLength(destChannels, numDestChannels, startOffsetInDestBuffer,
                                      startSampleInFile, numSamples, lengthInSamples);
    if (numSamples <= 0) return true;
    int *out = numDestChannels > 0 ? destChannels[0] : nullptr;
    if (!out) return true;
    out += startOffsetInDestBuffer;
    // No header to skip, so sample 100 starts at byte 400. This is the only seek; later blocks
    // carry on where the last read stopped.
    input->setPosition(startSampleInFile * 4);
    // Sized for the first block, which is the largest: 10 samples need 40 bytes, 20000 need 65536,
    // and the remaining 3616 fit in the same buffer.
    bytes.resize(static_cast<size_t>(std::min(numSamples, block_samples)) * 4);
    while (numSamples > 0) {
        const int count = std::min(numSamples, block_samples);
        const int want = count * 4;
        // A failed read may return a negative count; taken as 0, it keeps the fill below from
        // starting before the buffer.
        const int got = std::max(0, input->read(bytes.data(), want));
        std::fill(bytes.begin() + got, bytes.begin() + want, 0);  // a short read gives zeros
        for (int i = 0; i < count; ++i) {
            const unsigned char *b = bytes.data() + 4 * i;
            // The bytes are widened to unsigned first, since shifting a set top bit in a signed
            // int could overflow. Bytes 00 00 01 00 give 256; FF FF FF FF give -1.
            out[i] = static_cast<int>(static_cast<juce::uint32>(b[0]) << 24 |
                                      static_cast<juce::uint32>(b[1]) << 16 |
                                      static_cast<juce::uint32>(b[2]) << 8 | b[3]);
        }
        out += count;
        numSamples -= count;
    }
    return true;
}

Q58RawAudioFormatWriter::Q58RawAudioFormatWriter(juce::OutputStream *stream, double rate,
                                                 unsigned int channels,
                                                 unsigned int bits, bool isFloat)
    : juce::AudioFormatWriter(stream, juce::String(Q58RawAudioFormat::formatName), rate,
                              channels, bits)
{
    usesFloatingPointData = isFloat;
}

Q58RawAudioFormatWriter::~Q58RawAudioFormatWriter() = default;

bool Q58RawAudioFormatWriter::isValid() const
{
    return valid_width(bitsPerSample);
}

bool Q58RawAudioFormatWriter::write(const int **samples, int numSamples)
{
    if (!isValid() || numSamples < 0 || !output) return false;
    // The division turns bits into bytes per sample, 24 into 3. A negative result is reported as
    // false.
    return sndfile_writesamples_be(*output, samples, numChannels, numSamples, bitsPerSample / 8,
                                   conversion) >= 0;
}

juce::AudioFormat *rawaudioformat_new() noexcept
{
    // An exception leaving a noexcept function would end the process, so a failed allocation
    // becomes null.
    try {
        return new Q58RawAudioFormat();
    } catch (...) {
        return nullptr;
    }
}

juce::AudioFormatWriter *rawaudioformat_newwriter(juce::OutputStream *stream, double sampleRate,
                                                  uint32_t channels, int32_t bits,
                                                  int32_t isFloat) noexcept
{
    if (!stream || bits <= 0 || !valid_width(static_cast<unsigned int>(bits))) return nullptr;
    try {
        return new Q58RawAudioFormatWriter(stream, sampleRate, channels,
                                           static_cast<unsigned int>(bits), isFloat != 0);
    } catch (...) {
        return nullptr;
    }
}
