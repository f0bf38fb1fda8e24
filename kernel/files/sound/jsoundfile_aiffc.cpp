// SPDX-License-Identifier: GPL-3.0-or-later
/* AIFF-C files from the jsoundfile object: "FORM" "AIFC", a version chunk, "COMM" with the
   compression type and its Pascal-string name, then "SSND". Sizes that are unknown until the
   end (frames, chunk sizes) are written as 0 at first and filled in when the writer goes, as
   the toolkit's own writers do; an odd sample count gets its pad byte then. */
#include "kernel/files/sound/jsoundfile_aiffc.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "kernel/files/sound/sndfile_internal.h"
#include "kernel/files/sound/sndfile_samples.h"

namespace {

// Writes big-endian samples behind a header that the constructor puts out at once and the
// destructor puts out again over itself. `write` adds up the sample bytes in dataBytes, and the
// second writeHeader derives the frame count and chunk sizes from that sum. The header's length
// depends only on the compression name, so both passes take the same room and the samples stay in
// place. A failed header or block sets `failed`, after which `write` refuses further blocks.
constexpr juce::uint32 version_timestamp = 0xA2805140;

struct Compression {
    const char *type;
    const char *name;
};

const Compression integer_samples = {"NONE", "not compressed"};
const Compression float_samples = {"fl32", "32-bit floating point"};

// Most significant byte first: 0x0102 in 2 bytes goes out as 01, then 02.
void put_be(juce::MemoryOutputStream &out, juce::uint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) out.writeByte(static_cast<char>(value >> (8 * i)));
}

}  // namespace

const char *const AiffcAudioFormatWriter::formatName = "AIFF file";

AiffcAudioFormatWriter *AiffcAudioFormatWriter::create(juce::OutputStream *stream,
                                                       double sampleRate, unsigned int channels,
                                                       unsigned int bits, bool isFloat)
{
    const bool fits = isFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    // COMM holds the channel count as a signed 16-bit number, hence the limit of 0x7FFF.
    if (!stream || !fits || channels == 0 || channels > 0x7FFF) return nullptr;
    return new AiffcAudioFormatWriter(stream, sampleRate, channels, bits, isFloat);
}

AiffcAudioFormatWriter::AiffcAudioFormatWriter(juce::OutputStream *stream, double rate,
                                               unsigned int channels, unsigned int bits,
                                               bool isFloat)
    : juce::AudioFormatWriter(stream, juce::String(formatName), rate, channels, bits)
{
    usesFloatingPointData = isFloat;
    // Taken before anything is written, so the header need not start at position 0 of the stream.
    headerStart = output->getPosition();
    failed = !writeHeader();
}

AiffcAudioFormatWriter::~AiffcAudioFormatWriter()
{
    // The pad goes out before `end` is read, so the stream is left standing after it. Three mono
    // 24-bit frames make 9 bytes and get one.
    if (dataBytes & 1) output->writeByte(0);
    const juce::int64 end = output->getPosition();
    if (output->setPosition(headerStart)) {
        writeHeader();
        output->setPosition(end);
    }
}

bool AiffcAudioFormatWriter::writeHeader()
{
    const Compression &compression = usesFloatingPointData ? float_samples : integer_samples;
    const auto namelength = static_cast<juce::uint32>(std::strlen(compression.name));
    // Rounds up to even: 14 characters give 16 bytes with a pad, 21 give 22 without. The test
    // before the pad byte below must agree with this.
    const juce::uint32 name_bytes = (1 + namelength + 1) & ~1u;  // count byte, text, pad
    const juce::uint32 comm_size = 18 + 4 + name_bytes;
    const juce::uint64 frame_bytes = static_cast<juce::uint64>(numChannels) * bitsPerSample / 8;
    // The 128 bytes held back exceed the 85 at most that `form` adds to the data, so no size wraps
    // at 32 bits.
    constexpr juce::uint64 most = std::numeric_limits<juce::uint32>::max() - 64 - 64;
    const juce::uint64 data = std::min<juce::uint64>(dataBytes, most);  // sizes are 32 bits
    const juce::uint64 form = 4 + 12 + (8 + comm_size) + 16 + data + (data & 1);

    juce::MemoryOutputStream h;
    h.write("FORM", 4);
    put_be(h, static_cast<juce::uint32>(form), 4);
    h.write("AIFCFVER", 8);
    put_be(h, 4, 4);
    put_be(h, version_timestamp, 4);
    h.write("COMM", 4);
    put_be(h, comm_size, 4);
    put_be(h, numChannels, 2);
    // Whole frames only: 4000 bytes of 16-bit stereo are 4000 / 4 = 1000 frames.
    put_be(h, static_cast<juce::uint32>(frame_bytes ? data / frame_bytes : 0), 4);
    put_be(h, bitsPerSample, 2);
    unsigned char extended[10];
    sndfile_toextended(sampleRate, extended);
    h.write(extended, sizeof extended);
    h.write(compression.type, 4);
    h.writeByte(static_cast<char>(namelength));
    h.write(compression.name, namelength);
    if ((1 + namelength) & 1) h.writeByte(0);
    h.write("SSND", 4);
    put_be(h, static_cast<juce::uint32>(data + 8), 4);
    put_be(h, 0, 4);  // offset
    put_be(h, 0, 4);  // block size
    return output->write(h.getData(), h.getDataSize());
}

bool AiffcAudioFormatWriter::write(const int **samples, int numSamples)
{
    if (failed || numSamples < 0) return false;
    const int64_t written = sndfile_writesamples_be(*output, samples, numChannels, numSamples,
                                                    bitsPerSample / 8, conversion);
    if (written < 0) {
        failed = true;
        return false;
    }
    dataBytes += static_cast<juce::uint64>(written);
    return true;
}
