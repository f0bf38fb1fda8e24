// SPDX-License-Identifier: GPL-3.0-or-later
/* The headerless sample-file format: what the format offers, the reader over bytes written
   one by one (the length its caller sets, silence past it, a start inside the file), and the
   bytes its writers write at each width, for missing channels and for float samples. */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hosting/audioformats/Q58RawAudioFormat.h"
#include "kernel/files/sound/audioformat_writer.h"

namespace {

// The bytes have no header to give a length, so the caller's length is set on the reader
// afterwards. The stream keeps its own copy of the bytes and belongs to the reader, so the result
// may outlive both the string and the local format. Null comes back when the format makes no
// reader.
std::unique_ptr<juce::AudioFormatReader> reader_over(const std::string &bytes, juce::int64 length)
{
    Q58RawAudioFormat format;
    auto *stream = new juce::MemoryInputStream(bytes.data(), bytes.size(), true);
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(stream, true));
    if (reader) reader->lengthInSamples = length;
    return reader;
}

/* The samples read into one channel of count, which starts filled with 7s. */
std::vector<int> read(juce::AudioFormatReader &reader, juce::int64 start, int count)
{
    // With 7s in place, a sample the reader leaves unwritten cannot pass for silence.
    std::vector<int> out(static_cast<size_t>(count), 7);
    int *channels[1] = {out.data()};
    EXPECT_TRUE(reader.read(channels, 1, start, count, false));
    return out;
}

// The length is given because the first byte is zero, and a plain C string would end there. The
// same holds for the expected strings below.
const std::string three = std::string("\x00\x00\x00\x01\xFF\xFF\xFF\xFE\x40\x00\x00\x00", 12);

TEST(Q58RawAudioFormat, WhatTheFormatOffers)
{
    Q58RawAudioFormat format;
    EXPECT_EQ(juce::String("Q58 Raw file"), format.getFormatName());
    EXPECT_EQ(juce::Array<int>({22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000}),
              format.getPossibleSampleRates());
    EXPECT_EQ(juce::Array<int>({32}), format.getPossibleBitDepths());
    EXPECT_TRUE(format.canDoMono());
    // One channel is all the format offers, though its writer class, built directly as in the
    // tests below, also takes two or three.
    EXPECT_FALSE(format.canDoStereo());
    EXPECT_FALSE(format.isCompressed());
    // No such file needs to exist: the name's ending decides.
    EXPECT_TRUE(format.canHandleFile(juce::File("/x/take.raw")));
    EXPECT_TRUE(format.canHandleFile(juce::File("/x/take.data")));
    EXPECT_FALSE(format.canHandleFile(juce::File("/x/take.wav")));
}

TEST(Q58RawAudioFormat, ReaderStartsAsOneChannelOf32BitWords)
{
    auto reader = reader_over(three, 0);
    ASSERT_NE(nullptr, reader);
    EXPECT_EQ(juce::String("Q58 Raw file"), reader->getFormatName());
    EXPECT_EQ(44100.0, reader->sampleRate);
    EXPECT_EQ(1u, reader->numChannels);
    EXPECT_EQ(32u, reader->bitsPerSample);
    EXPECT_FALSE(reader->usesFloatingPointData);
    EXPECT_EQ(0, reader->lengthInSamples);
    // The bytes of three words are there, but with a length of 0 the samples come back as silence
    // and not as the 7s they started with.
    EXPECT_EQ(std::vector<int>({0, 0}), read(*reader, 0, 2));  // no length: nothing to read
}

TEST(Q58RawAudioFormat, ReadsBigEndianWordsUpToTheLength)
{
    struct Case {
        const char *name;
        std::string bytes;
        juce::int64 length, start;
        int count;
        std::vector<int> want;
    };
    // Two limits are tested, the length and the bytes. In "length past the bytes" sample 2 is
    // real, sample 3 is inside the length but has no bytes, and sample 4 is past both; the last
    // two read as 0. In "short word" only two bytes of the third word remain, and the missing low
    // bytes count as zero, which still gives 0x40000000.
    const Case cases[] = {
        {"three words", three, 3, 0, 3, {1, -2, 0x40000000}},
        {"ten from three", three, 3, 0, 10, {1, -2, 0x40000000, 0, 0, 0, 0, 0, 0, 0}},
        {"from the third", three, 3, 2, 2, {0x40000000, 0}},
        {"past the end", three, 3, 5, 2, {0, 0}},
        {"length past the bytes", three, 4, 2, 3, {0x40000000, 0, 0}},
        {"short word", three.substr(0, 10), 3, 2, 1, {0x40000000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = reader_over(c.bytes, c.length);
        ASSERT_NE(nullptr, reader);
        EXPECT_EQ(c.want, read(*reader, c.start, c.count));
    }
}

// Samples arrive as full 32-bit numbers, whatever the width written, and a narrower width keeps
// their high bytes, the highest first.
TEST(Q58RawAudioFormat, WritersKeepTheTopBytesInterleaved)
{
    const int left[] = {0x12345678, -2};
    const int right[] = {0x7FFFFFFF, 0x00010203};
    struct Case {
        const char *name;
        unsigned int bits;
        std::string want;
    };
    // The order is left then right for each sample in time. At 8 bits 0x12345678 becomes 12, and
    // -2, which is FFFFFFFE, becomes FF: the low bytes are cut off, not rounded, since rounding
    // would give 00.
    const Case cases[] = {
        {"8 bits", 8, std::string("\x12\x7F\xFF\x00", 4)},
        {"16 bits", 16, std::string("\x12\x34\x7F\xFF\xFF\xFF\x00\x01", 8)},
        {"24 bits", 24, std::string("\x12\x34\x56\x7F\xFF\xFF\xFF\xFF\xFF\x00\x01\x02", 12)},
        {"32 bits", 32,
         std::string("\x12\x34\x56\x78\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFE\x00\x01\x02\x03", 16)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        juce::MemoryBlock block;
        {
            // The writer owns the stream and both end with this inner block. Only then is the
            // memory block trimmed to the bytes written, so its size can be compared.
            Q58RawAudioFormatWriter writer(new juce::MemoryOutputStream(block, false), 44100, 2,
                                           c.bits, false);
            // A null pointer ends the list of channels.
            const int *channels[] = {left, right, nullptr};
            ASSERT_TRUE(writer.write(channels, 2));
        }
        EXPECT_EQ(c.want, std::string(static_cast<const char *>(block.getData()),
                                      block.getSize()));
    }
}

TEST(Q58RawAudioFormat, MissingChannelsAreSilenceAndFloatsKeepTheirBits)
{
    const int left[] = {0x01020304};
    juce::MemoryBlock block;
    {
        Q58RawAudioFormatWriter writer(new juce::MemoryOutputStream(block, false), 48000, 3, 16,
                                       false);
        // The writer has three channels but the list ends after one. The frame is still six bytes
        // long: 01 02 from the left channel, then two zero bytes for each of the other two.
        const int *channels[] = {left, nullptr};
        ASSERT_TRUE(writer.write(channels, 1));
    }
    EXPECT_EQ(std::string("\x01\x02\x00\x00\x00\x00", 6),
              std::string(static_cast<const char *>(block.getData()), block.getSize()));

    const float value = -0.75f;
    int pattern;
    // The writer takes int pointers even for float samples, so the float's bits are copied
    // unchanged into an int; a cast would turn -0.75 into 0. Its bits are BF400000, written high
    // byte first.
    std::memcpy(&pattern, &value, 4);
    juce::MemoryBlock floats;
    {
        Q58RawAudioFormatWriter writer(new juce::MemoryOutputStream(floats, false), 48000, 1, 32,
                                       true);
        EXPECT_TRUE(writer.isFloatingPoint());
        const int *channels[] = {&pattern, nullptr};
        ASSERT_TRUE(writer.write(channels, 1));
    }
    EXPECT_EQ(std::string("\xBF\x40\x00\x00", 4),
              std::string(static_cast<const char *>(floats.getData()), floats.getSize()));
}

TEST(Q58RawAudioFormat, NoWriterForAWidthItCannotWrite)
{
    Q58RawAudioFormat format;
    juce::MemoryBlock block;
    auto stream = std::make_unique<juce::MemoryOutputStream>(block, false);
    // One stream serves all four refusals and then the writer below, so a refused call must leave
    // the stream alone and still owned here.
    for (int bits : {0, 12, -8, 64}) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(nullptr, audioformat_newwriter(format, stream.get(), 44100, 1, bits));
    }
    std::unique_ptr<juce::AudioFormatWriter> writer(
        audioformat_newwriter(format, stream.release(), 44100, 1, 32));
    ASSERT_NE(nullptr, writer);
    // Asked for by width alone, a 32-bit writer holds whole numbers; the float writer above was
    // built with its flag set.
    EXPECT_FALSE(writer->isFloatingPoint());
    EXPECT_EQ(juce::String("Q58 Raw file"), writer->getFormatName());
}

}  // namespace
