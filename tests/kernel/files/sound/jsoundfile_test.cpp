// SPDX-License-Identifier: GPL-3.0-or-later
/* The jsoundfile object: what it tells of WAVE, AIFF, FLAC, Ogg Vorbis and headerless files,
   samples read as floats (mixed down, copied, past the end, as float bit patterns), files
   written in each format and read back, the bytes of the AIFF-C and WAVE files it writes, the
   errors of writing and the old file kept when a write cannot be made, files read from a
   memory copy, the AIFF instrument and markers, and playback from a thread of its own.
   Fixtures are written field by field; the Ogg Vorbis file comes from the toolkit's encoder. */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kernel/files/sound/audioformat_writer.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/sound/jsoundfile_internal.h"
#include "kernel/files/sound/sound_bytes.h"
#include "support/console_capture.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sndfile.h"
#include "zol_sysmem.h"

namespace {
namespace jsoundfile_test {

namespace {

// Builds small sound files byte by byte, opens them with a jsoundfile object and checks its
// answers, or lets the object write a file and checks the bytes or reads them back. Calls go by
// selector with pointer-sized arguments, which the fixture's helpers wrap. Order matters: open by
// folder keeps the name even when it fails, format and sr set up the next write, and the tests
// reopen a written file before asking about it. Playback also needs a buffer size given to open,
// then a prepare and a start.
constexpr t_fourcc FLAC = ZOL_FOURCC('F', 'L', 'A', 'C');
constexpr t_fourcc WAVE = ZOL_FOURCC('W', 'A', 'V', 'E');
constexpr t_fourcc AIFF = ZOL_FOURCC('A', 'I', 'F', 'F');
constexpr t_fourcc RAW = ZOL_FOURCC('D', 'A', 'T', 'A');
// The answer for a file that can be read but has no code of its own, such as Ogg Vorbis.
constexpr t_fourcc UNKNOWN = ZOL_FOURCC('?', '?', '?', '?');

// Widening to pointer size first keeps the sign, so a channel count of -1 or a bit depth of -16 is
// still negative once the method narrows it again.
void *word(t_ptr_int value)
{
    return reinterpret_cast<void *>(value);
}

/* A PCM WAVE of 16-bit frames, interleaved as given. */
std::string wave16(uint32_t channels, uint32_t rate, const std::vector<int16_t> &samples)
{
    // The RIFF size is 36 + data: 4 bytes of "WAVE", 24 of the "fmt " chunk and 8 of the data
    // header. Twenty samples give 40 data bytes, a size field of 76 and a file of 84 bytes. The
    // header takes 44 bytes, which the tests that cut a file rely on. Zero channels are written as
    // given, to make a bad header.
    const auto data = static_cast<uint32_t>(samples.size() * 2);
    Bytes b;
    b.text("RIFF").le32(36 + data).text("WAVE").text("fmt ").le32(16).le16(1).le16(channels)
        .le32(rate).le32(rate * channels * 2).le16(channels * 2).le16(16)
        .text("data").le32(data);
    for (int16_t s : samples) b.le16(static_cast<uint16_t>(s));
    return b.data;
}

// Counts samples, not frames: 20 of them make 10 stereo frames.
std::vector<int16_t> constant(size_t count, int16_t value)
{
    return std::vector<int16_t>(count, value);
}

/* A plain AIFF of 16-bit mono frames at 44,100 Hz, with the chunks given before "SSND". */
std::string aiff16(const std::vector<int16_t> &samples, const std::string &chunks = "")
{
    Bytes b;
    // The FORM size is 0 until the length is known. COMM holds 18 bytes: channels 2, frames 4,
    // bits 2 and the rate as a 10-byte extended float, where exponent 0x400E stands for 2 to the
    // 15th and the mantissa starts with 0xAC44, which is 44,100. The sample count serves as the
    // frame count because the file is mono.
    b.text("FORM").be32(0).text("AIFF").text("COMM").be32(18).be16(1)
        .be32(static_cast<uint32_t>(samples.size())).be16(16)
        .raw({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});
    // Copied in as they are, with no padding or size check, so a caller can pass a chunk whose
    // size field is wrong.
    b.data += chunks;
    // The chunk size counts the 8 bytes of offset and block size, both 0 here, besides the
    // samples.
    b.text("SSND").be32(static_cast<uint32_t>(samples.size() * 2 + 8)).be32(0).be32(0);
    for (int16_t s : samples) b.be16(static_cast<uint16_t>(s));
    // The size leaves out "FORM" and the field itself, and goes into bytes 4 to 7, highest first.
    // Five samples and no extra chunks make 64 bytes, so the field holds 56, bytes 0, 0, 0, 0x38.
    const auto form = static_cast<uint32_t>(b.data.size() - 8);
    for (int i = 0; i < 4; ++i) b.data[4 + i] = static_cast<char>(form >> (24 - 8 * i));
    return b.data;
}

// Keeps the bit pattern of each float and does not convert its value: 0.25 becomes the bytes 3E 80
// 00 00.
std::string float_be(const std::vector<float> &values)
{
    Bytes b;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        b.be32(bits);
    }
    return b.data;
}

/* One jsoundfile object per test, and calls of its methods with machine words. */
class JSoundfile : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first, as the tests use its folder and path id.
        TempFolderTest::SetUp();
        // Must come before object_new can find the class. It runs for each test, so it has to bear
        // being called again.
        jsoundfile_initclass();
        x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jsoundfile")));
        ASSERT_NE(nullptr, x);
    }
    void TearDown() override { object_free(x); }

    t_ptr_int ask(const char *selector)
    {
        return reinterpret_cast<t_ptr_int>(object_method(x, gensym(selector)));
    }
    // The result is 0 for an opened file. A buffer size of 0, the default, gives an object that
    // reads samples but plays silence.
    int16_t open(int16_t path, const std::string &name, int32_t channels = -1,
                 int32_t buffersize = 0)
    {
        return static_cast<int16_t>(reinterpret_cast<t_ptr_int>(
            object_method(x, gensym("open"), word(path), name.c_str(), word(channels),
                          word(buffersize))));
    }
    // A name used twice replaces the earlier file, which the tables rely on when they open
    // "read.wav" for each row.
    int16_t open_in_folder(const std::string &name, const std::string &bytes,
                           int32_t channels = -1, int32_t buffersize = 0)
    {
        folder.addFile(name, bytes);
        return open(path, name, channels, buffersize);
    }
    std::vector<float> read(uint32_t start, uint32_t count, int32_t channels)
    {
        // Filled with 9, which no fixture holds as a sample, so a buffer the method left alone can
        // be told from one it filled with silence.
        std::vector<float> out(static_cast<size_t>(count) * channels, 9.0f);
        object_method(x, gensym("readfloats"), out.data(), word(start), word(count),
                      word(channels));
        return out;
    }
    int32_t write(const std::vector<float> &in, uint32_t channels, int32_t bits, bool isfloat)
    {
        // Zero channels would divide by zero, so that case passes 0 frames along with the 0
        // channels.
        const auto frames = static_cast<uint32_t>(channels ? in.size() / channels : 0);
        return static_cast<int32_t>(reinterpret_cast<t_ptr_int>(
            object_method(x, gensym("writefloats"), in.data(), word(frames), word(channels),
                          word(bits), word(isfloat ? 1 : 0))));
    }
    // Sets the code for the next write. A successful open replaces it with the format of the file,
    // and a failed open leaves it.
    void format(t_fourcc code) { object_method(x, gensym("format"), word(code)); }
    t_ptr_int rate(double sr)
    {
        // The rate goes as a float atom in a typed message. The answer is the rate as a whole
        // number, so 48000.9 gives 48000.
        t_atom a;
        atom_setfloat(&a, sr);
        return reinterpret_cast<t_ptr_int>(typedmess(x, gensym("sr"), 1, &a));
    }
    /* A new file in the folder written in format by the object, which it then reopens. */
    void write_file(const std::string &name, t_fourcc code, const std::vector<float> &in,
                    uint32_t channels, int32_t bits, bool isfloat)
    {
        // Expected to fail, since the file must not exist yet; the call is there to give the
        // object the name it will write to.
        EXPECT_EQ(-1, open(path, name));
        format(code);
        rate(44100);
        // A failed ASSERT in a helper returns from the helper alone, so the calling test would go
        // on.
        ASSERT_EQ(0, write(in, channels, bits, isfloat));
        ASSERT_EQ(0, open(path, name));
    }

    t_object *x = nullptr;
};

TEST_F(JSoundfile, NewObjectAnswersFlacAndNothingOfAReader)
{
    // FLAC is the code a new object starts with; the zeros below are the answers without an open
    // file.
    EXPECT_EQ(static_cast<t_ptr_int>(FLAC), ask("getformat"));
    EXPECT_EQ(0, ask("getlength"));
    EXPECT_EQ(0, ask("getchannelcount"));
    EXPECT_EQ(0, ask("searchmarkers"));
    std::vector<float> out = read(0, 4, 1);
    EXPECT_EQ(std::vector<float>(4, 9.0f), out);  // no reader: untouched
}

TEST_F(JSoundfile, OpenTellsTheFormat)
{
    struct Case {
        const char *name;
        std::string bytes;
        int16_t result;
        t_fourcc format;
        t_ptr_int channels, bits, isfloat, length, rate;
    };
    // Built by hand because wave16 writes format tag 1 only; tag 3 marks float samples. The RIFF
    // size is 36 + 8, and 48000 frames of 4 bytes give 192000 bytes a second.
    std::string wav_float = Bytes().text("RIFF").le32(44).text("WAVE").text("fmt ").le32(16)
                                .le16(3).le16(1).le32(48000).le32(192000).le16(4).le16(32)
                                .text("data").le32(8).data + float_be({0, 0});
    // Headerless bytes open under .raw and .data names, as mono 32-bit words at 44,100 Hz, but are
    // refused under .wav. Twelve bytes make 3 frames, and so do 14, as the last two fill no word.
    // In the refused rows FLAC is just the code set before the open, and the zeros show that the
    // reader of the row before is gone.
    const Case cases[] = {
        {"stereo.wav", wave16(2, 44100, constant(20, 100)), 0, WAVE, 2, 16, 0, 10, 44100},
        {"float.wav", wav_float, 0, WAVE, 1, 32, 1, 2, 48000},
        {"mono.aif", aiff16(constant(5, 1)), 0, AIFF, 1, 16, 0, 5, 44100},
        {"words.raw", std::string(12, '\1'), 0, RAW, 1, 32, 0, 3, 44100},
        {"odd.data", std::string(14, '\1'), 0, RAW, 1, 32, 0, 3, 44100},
        {"junk.wav", "not a sound file", -1, FLAC, 0, 0, 0, 0, 0},
        {"empty.wav", "", -1, FLAC, 0, 0, 0, 0, 0},
        {"cut.wav", wave16(2, 44100, constant(20, 1)).substr(0, 20), -1, FLAC, 0, 0, 0, 0, 0},
        {"no channels.wav", wave16(0, 44100, {}), -1, FLAC, 0, 0, 0, 0, 0},
        {"mark past the end.aif",
         aiff16(constant(4, 1), Bytes().text("MARK").be32(5000).be16(300).data), 0, AIFF, 1,
         16, 0, 4, 44100},
        // The header's length; the frames that are not there read as silence.
        {"data cut.wav", wave16(1, 8000, constant(10, 1)).substr(0, 44 + 8), 0, WAVE, 1, 16, 0,
         10, 8000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, so that the code of the row before cannot show up in a row whose
        // open fails.
        format(FLAC);
        ASSERT_EQ(c.result, open_in_folder(c.name, c.bytes));
        EXPECT_EQ(static_cast<t_ptr_int>(c.format), ask("getformat"));
        EXPECT_EQ(c.channels, ask("getchannelcount"));
        EXPECT_EQ(c.bits, ask("getbitspersample"));
        EXPECT_EQ(c.isfloat, ask("getisfloatdata"));
        EXPECT_EQ(c.length, ask("getlength"));
        EXPECT_EQ(c.rate, ask("getsr"));
    }
    // The cut keeps 44 header bytes and 8 data bytes, which is 4 of the 10 frames. Frame 3 is the
    // last one present; 4 and 5 are silence.
    EXPECT_EQ(std::vector<float>({1.0f / 32768, 0, 0}), read(3, 3, 1));  // the last row's file
    EXPECT_EQ(-1, open(path, "missing.wav"));
}

TEST_F(JSoundfile, OggVorbisIsReadButHasNoCode)
{
    const std::string name = folder.at("tone.ogg");
    {
        // The block around the writer ends its life before the object opens the file, as a JUCE
        // writer finishes its file when it is deleted. The writer also deletes its stream, hence
        // the bare new.
        juce::OggVorbisAudioFormat ogg;
        auto *stream = new juce::FileOutputStream(juce::File(name));
        std::unique_ptr<juce::AudioFormatWriter> writer(
            audioformat_newwriter(ogg, stream, 44100, 1, 16));
        ASSERT_NE(nullptr, writer);
        juce::AudioBuffer<float> tone(1, 4410);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample(0, i, 0.5f * std::sin(0.1f * static_cast<float>(i)));
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples()));
    }
    ASSERT_EQ(0, open(path, "tone.ogg"));
    // The open succeeds all the same, so this code must not be taken as a sign of failure.
    EXPECT_EQ(static_cast<t_ptr_int>(UNKNOWN), ask("getformat"));
    EXPECT_EQ(1, ask("getchannelcount"));
    EXPECT_EQ(44100, ask("getsr"));
}

TEST_F(JSoundfile, ReadfloatsMixesCopiesAndPadsWithSilence)
{
    std::vector<int16_t> stereo;
    for (int i = 0; i < 8; ++i) {
        stereo.push_back(16384);   // 0.5
        stereo.push_back(-16384);  // -0.5
    }
    std::vector<int16_t> mono = {8192, -8192, 16384, 0};  // 0.25, -0.25, 0.5, 0
    struct Case {
        const char *name;
        std::string bytes;
        uint32_t start, count;
        int32_t channels;
        std::vector<float> want;
    };
    // Start and count are in frames, not samples. The stereo channels are opposite, so mixing
    // gives 0 where taking just the left one would give 0.5. "past the end" starts on the last
    // frame, itself 0, and asks for three more that do not exist.
    const Case cases[] = {
        {"stereo to one", wave16(2, 44100, stereo), 0, 4, 1, {0, 0, 0, 0}},
        {"stereo as it is", wave16(2, 44100, stereo), 6, 2, 2, {0.5f, -0.5f, 0.5f, -0.5f}},
        {"mono twice", wave16(1, 44100, mono), 0, 4, 2,
         {0.25f, 0.25f, -0.25f, -0.25f, 0.5f, 0.5f, 0, 0}},
        {"from the third frame", wave16(1, 44100, mono), 2, 2, 1, {0.5f, 0}},
        {"past the end", wave16(1, 44100, mono), 3, 4, 1, {0, 0, 0, 0}},
        {"far past the end", wave16(2, 44100, stereo), 100, 2, 2, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, open_in_folder("read.wav", c.bytes));
        // Compared exactly, which works because the samples are fractions such as 16384 / 32768
        // that a float holds without rounding.
        EXPECT_EQ(c.want, read(c.start, c.count, c.channels));
    }
}

TEST_F(JSoundfile, CloseLetsGoOfTheFileAndItsName)
{
    ASSERT_EQ(0, open_in_folder("a.wav", wave16(1, 44100, constant(8, 16384))));
    // Unlike a failed open, close drops the name too, so the write below has no target and the
    // file keeps its bytes.
    object_method(x, gensym("close"));
    EXPECT_EQ(0, ask("getchannelcount"));
    EXPECT_EQ(std::vector<float>(2, 9.0f), read(0, 2, 1));
    // Made late, so it holds just the output of the write that follows.
    ConsoleCapture console;
    format(WAVE);
    EXPECT_EQ(-1, write({0.5f}, 1, 16, false));  // no file left to write
    EXPECT_EQ(1u, console.count("jsoundfile_writefloats: could not create output stream. "
                                "check permissions of output directory."));
    EXPECT_EQ(wave16(1, 44100, constant(8, 16384)), file_contents(folder.at("a.wav")));
}

TEST_F(JSoundfile, ForcefloatReadsIntegerDataAsFloatBits)
{
    const std::vector<float> values = {0.25f, -1.5f, 3.0f};
    // Headerless data counts as 32-bit integers, whatever was stored. The bits of 0.25 are
    // 0x3E800000, or 1,048,576,000, which divided by 2,147,483,648 reads as 0.48828125.
    ASSERT_EQ(0, open_in_folder("floats.raw", float_be(values)));
    EXPECT_EQ(0, ask("getisfloatdata"));
    std::vector<float> scaled = read(0, 3, 1);
    EXPECT_NE(values, scaled);
    uint32_t bits;
    std::memcpy(&bits, &values[0], 4);
    EXPECT_FLOAT_EQ(static_cast<float>(static_cast<int32_t>(bits)) / 2147483648.0f, scaled[0]);
    // Takes effect on the file already open: the same words are now handed over as float bits, so
    // they match exactly.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setchar(x, gensym("forcefloat"), 1));
    EXPECT_EQ(values, read(0, 3, 1));
}

TEST_F(JSoundfile, WrittenFilesReadBack)
{
    // The channels differ, so a swap or a mix-up would show: the left one climbs from -0.15 to
    // 0.149, the right one runs from -0.5 to -0.402 and repeats every 50 frames.
    std::vector<float> stereo;
    for (int i = 0; i < 300; ++i) {
        stereo.push_back(0.001f * static_cast<float>(i) - 0.15f);
        stereo.push_back(-0.5f + 0.002f * static_cast<float>(i % 50));
    }
    struct Case {
        const char *name;
        t_fourcc format;
        int32_t bits;
        bool isfloat;
        t_fourcc reads_as;
        t_ptr_int bits_read, float_read;
        float tolerance;
    };
    // A bit depth of 0 asks for the default, which reads back as 24 in the three formats. The
    // tolerance is one step of the stored depth, 1 / 2^(bits - 1), so 1/128 for 8 bits. Float
    // files must match exactly and have none.
    const Case cases[] = {
        {"flac16.flac", FLAC, 16, false, FLAC, 16, 0, 1.0f / 32768},
        {"flac24.flac", FLAC, 0, false, FLAC, 24, 0, 1.0f / 8388608},
        {"wave16.wav", WAVE, 16, false, WAVE, 16, 0, 1.0f / 32768},
        {"wave24.wav", WAVE, 0, false, WAVE, 24, 0, 1.0f / 8388608},
        {"wave32.wav", WAVE, 32, false, WAVE, 32, 1, 0},  // floats whatever the flag
        {"wave32float.wav", WAVE, 32, true, WAVE, 32, 1, 0},
        {"aiffc16.aif", AIFF, 16, false, AIFF, 16, 0, 1.0f / 32768},
        {"aiffc24.aif", AIFF, 0, false, AIFF, 24, 0, 1.0f / 8388608},
        {"aiffc8.aif", AIFF, 8, false, AIFF, 8, 0, 1.0f / 128},
        {"aiffcfl32.aif", AIFF, 32, true, AIFF, 32, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(c.name, c.format, stereo, 2, c.bits, c.isfloat);
        EXPECT_EQ(static_cast<t_ptr_int>(c.reads_as), ask("getformat"));
        EXPECT_EQ(2, ask("getchannelcount"));
        EXPECT_EQ(300, ask("getlength"));
        EXPECT_EQ(44100, ask("getsr"));
        EXPECT_EQ(c.bits_read, ask("getbitspersample"));
        EXPECT_EQ(c.float_read, ask("getisfloatdata"));
        std::vector<float> back = read(0, 300, 2);
        ASSERT_EQ(stereo.size(), back.size());
        for (size_t i = 0; i < back.size(); ++i) ASSERT_NEAR(stereo[i], back[i], c.tolerance) << i;
    }
}

TEST_F(JSoundfile, RawFilesRoundTripAsBigEndianWords)
{
    const std::vector<float> values = {0.5f, -0.25f, 1.0f, -1.0f};
    write_file("out.raw", RAW, values, 1, 32, true);
    // No header at all: the file is the four float patterns and nothing else, 16 bytes, which is
    // why the length below is 4.
    EXPECT_EQ(float_be(values), file_contents(folder.at("out.raw")));
    EXPECT_EQ(static_cast<t_ptr_int>(RAW), ask("getformat"));
    EXPECT_EQ(4, ask("getlength"));
    // Needed before reading, since a reopened raw file does not know that its words were written
    // as floats.
    object_attr_setchar(x, gensym("forcefloat"), 1);
    EXPECT_EQ(values, read(0, 4, 1));

    // 0.5 scales to 0x3FFFFFFF and -0.5 to 0xC0000001, and the top 16 bits of each are kept. The
    // file is 4 bytes long and would read back as one 32-bit word, so its bytes are checked
    // instead.
    write_file("ints.raw", RAW, {0.5f, -0.5f}, 1, 16, false);
    EXPECT_EQ(Bytes().raw({0x3F, 0xFF, 0xC0, 0x00}).data, file_contents(folder.at("ints.raw")));
}

TEST_F(JSoundfile, AiffcHeadersNameTheirCompression)
{
    struct Case {
        const char *name;
        int32_t bits;
        bool isfloat;
        const char *compression;
        std::string pascal;  // count byte, text, pad
        uint64_t samplesize;
        uint32_t sampleformat;
    };
    // The count byte and the text together must have an even length. "not compressed" has 14
    // letters, 15 bytes with the count, so a zero follows, and the explicit length 16 keeps that
    // zero in the string. The other name has 21 letters and needs none. Its literal is split
    // because "\x15" would otherwise take the digits 32 into the escape.
    const Case cases[] = {
        {"int.aif", 16, false, "NONE", std::string("\x0enot compressed\0", 16), 2,
         ZOL_SAMPLE_PCM},
        {"float.aif", 32, true, "fl32", "\x15" "32-bit floating point", 4,
         ZOL_SAMPLE_FLOAT32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(c.name, AIFF, {0.5f, -0.5f, 0.25f}, 1, c.bits, c.isfloat);
        const std::string bytes = file_contents(folder.at(c.name));
        // 22 bytes come before the name: channels 2, frames 4, bits 2, rate 10 and compression
        // code 4. The chunk size is 38 for the integer row and 44 for the float row.
        const uint32_t comm = static_cast<uint32_t>(22 + c.pascal.size());
        const std::string head = Bytes().text("FORM").be32(static_cast<uint32_t>(bytes.size() - 8))
                                     .text("AIFCFVER").be32(4).be32(0xA2805140)
                                     .text("COMM").be32(comm).be16(1).be32(3)
                                     .be16(static_cast<uint32_t>(c.bits))
                                     .raw({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0})
                                     .text(c.compression).data + c.pascal;
        EXPECT_EQ(head, bytes.substr(0, head.size()));
        t_sndinfo info{};
        ASSERT_EQ(0, sndfile_info(c.name, path, AIFF, &info));
        EXPECT_EQ(1u, info.channels);
        EXPECT_EQ(44100u, info.samplerate);
        EXPECT_EQ(c.samplesize, info.samplesize);
        EXPECT_EQ(c.sampleformat, info.sampleformat);
        EXPECT_EQ(3u, static_cast<uint64_t>(info.frames));
        // The samples are the last thing in the file, with one pad byte if their size is odd. Both
        // rows are even, 6 and 12 bytes.
        EXPECT_EQ(bytes.size() - info.datasize - (info.datasize & 1), info.dataoffset);
        sysmem_freeptr(info.instrument);
        sysmem_freeptr(info.markers);
    }
}

TEST_F(JSoundfile, SixteenBitWaveClipsWithoutTheFloatFlag)
{
    write_file("clip.wav", WAVE, {1.5f, -1.5f, 0.5f}, 1, 16, false);
    t_sndinfo info{};
    ASSERT_EQ(0, sndfile_info("clip.wav", path, WAVE, &info));
    ASSERT_EQ(6u, info.datasize);
    // The samples are found through the offset sndfile_info reported, so the check does not depend
    // on how long the header is.
    const std::string bytes = file_contents(folder.at("clip.wav"));
    // 1.5 and -1.5 are clipped to +-2,147,483,647 before the toolkit keeps the top 16 bits.
    EXPECT_EQ(Bytes().le16(0x7FFF).le16(0x8000).le16(0x3FFF).data,
              bytes.substr(info.dataoffset, 6));
    // The two limits are not alike: 0x7FFF reads as 32767 / 32768, just short of 1, while 0x8000
    // reads as exactly -1.
    EXPECT_EQ(std::vector<float>({32767.0f / 32768, -1.0f}), read(0, 2, 1));
}

TEST_F(JSoundfile, WritefloatsErrors)
{
    ConsoleCapture console;
    const std::string stream =
        "jsoundfile_writefloats: could not create output stream. check permissions of output "
        "directory.";
    const std::string bogus = "jsoundfile_writefloats: bogus format specified";

    EXPECT_EQ(-1, write({0.5f}, 1, 16, false));  // nothing opened: no file to write
    EXPECT_EQ(1u, console.count(stream));

    folder.addFile("keep.wav", "old contents");
    // The contents are no sound file, so the open fails, but the name stays with the object and
    // the writes below are aimed at this file.
    EXPECT_EQ(-1, open(path, "keep.wav"));
    console.clear();
    // No frames, or no channels, is refused without a word on the console, unlike a bad format.
    EXPECT_EQ(-1, write({}, 1, 16, false));
    EXPECT_EQ(-1, write({0.5f}, 0, 16, false));
    EXPECT_TRUE(console.lines().empty()) << console.joined();

    struct Case { const char *name; t_fourcc format; int32_t bits; bool isfloat; };
    // Each row pairs a format with a depth or float flag it does not take, though the same format
    // works with others in the round-trip tests.
    const Case bad[] = {
        {"wave 12 bits", WAVE, 12, false}, {"flac 8 bits", FLAC, 8, false},
        {"aiff float 16", AIFF, 16, true}, {"raw 20 bits", RAW, 20, false},
        {"negative bits", WAVE, -16, false},
    };
    for (const Case &c : bad) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so that a count of 1 means one message from this write.
        console.clear();
        format(c.format);
        EXPECT_EQ(-1, write({0.5f, 0.25f}, 1, c.bits, c.isfloat));
        EXPECT_EQ(1u, console.count(bogus));
        EXPECT_EQ("old contents", file_contents(folder.at("keep.wav")));
    }
    // Counted after the refused writes: keep.wav must be the one entry in the folder.
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(1u, files);  // no temporary file left behind
}

TEST_F(JSoundfile, MissingFileIsCreatedByWritefloats)
{
    // The failed open still hands over the folder and name, and the write below creates the file
    // from them.
    EXPECT_EQ(-1, open(path, "new.wav"));
    format(WAVE);
    EXPECT_EQ(48000, rate(48000.9));
    ASSERT_EQ(0, write({0.5f, -0.5f, 0.5f, -0.5f}, 2, 16, false));
    // Opening takes the rate and format from the file itself, so these answers come from what was
    // written and not from the settings above.
    ASSERT_EQ(0, open(path, "new.wav"));
    EXPECT_EQ(static_cast<t_ptr_int>(WAVE), ask("getformat"));
    EXPECT_EQ(48000, ask("getsr"));
    EXPECT_EQ(2, ask("getlength"));
    // Written again, the file is replaced whole.
    ASSERT_EQ(0, write({0.25f}, 1, 24, false));
    ASSERT_EQ(0, open(path, "new.wav"));
    // One frame where the first write left two, so nothing of the older file is left behind.
    EXPECT_EQ(1, ask("getlength"));
    EXPECT_EQ(24, ask("getbitspersample"));
}

TEST_F(JSoundfile, VolumePathsReadFromAMemoryCopy)
{
    const std::string bytes = wave16(1, 22050, {8192, -8192, 16384});
    folder.addFile("memory.wav", bytes);
    // Path id 0 goes with a full name in place of a name within a folder.
    ASSERT_EQ(0, open(0, folder.at("memory.wav")));
    std::filesystem::remove(folder.at("memory.wav"));  // the copy is what is read
    EXPECT_EQ(static_cast<t_ptr_int>(WAVE), ask("getformat"));
    EXPECT_EQ(22050, ask("getsr"));
    EXPECT_EQ(std::vector<float>({0.25f, -0.25f, 0.5f}), read(0, 3, 1));

    folder.addFile("memory.raw", std::string(20, '\0'));
    ASSERT_EQ(0, open(0, folder.at("memory.raw")));
    EXPECT_EQ(static_cast<t_ptr_int>(RAW), ask("getformat"));
    // The same rule as for files on disk: 20 bytes make five 32-bit words.
    EXPECT_EQ(5, ask("getlength"));

    // A failed open with path id 0 keeps no name either, so the write below must not create
    // gone.wav.
    EXPECT_NE(0, open(0, folder.at("gone.wav")));
    // Nothing kept for writing: a file read from memory has no file to write.
    ConsoleCapture console;
    EXPECT_EQ(-1, write({0.5f}, 1, 16, false));
    EXPECT_FALSE(std::filesystem::exists(folder.at("gone.wav")));
}

/* An instrument chunk with two loops and a marker chunk of three markers, big-endian. */
std::string instrument_and_markers()
{
    Bytes b;
    // The chunk is 20 bytes: six single-byte fields, a 2-byte gain and two loops of three 2-byte
    // values. The bytes are base pitch, detune, low and high pitch, then low and high velocity.
    // Detune 0xFB and the release end 0xFFFF test how signs are read.
    b.text("INST").be32(20).raw({60, 0xFB, 10, 100, 1, 127}).be16(0xFFFD)  // gain -3
        .be16(1).be16(1).be16(2)                                          // sustain
        .be16(2).be16(3).be16(0xFFFF);                                    // release
    // The size is the 2-byte count plus the markers: 8 bytes with a one-letter name, 12 with
    // "loop". A marker has a 2-byte id, a 4-byte position and a counted name padded to an even
    // length, so "loop" with its count byte needs a zero. The last id, 0xFFFE, is -2 when signed.
    b.text("MARK").be32(2 + 8 + 12 + 8).be16(3)
        .be16(1).be32(100).raw({1, 'a'})
        .be16(2).be32(200).raw({4, 'l', 'o', 'o', 'p', 0})
        .be16(0xFFFE).be32(300).raw({1, 'z'});
    return b.data;
}

TEST_F(JSoundfile, AiffInstrumentLoopsAndMarkers)
{
    const std::string bytes = aiff16(constant(400, 7), instrument_and_markers());
    // Runs the same checks on both ways of reading: from the folder by path id, then from a memory
    // copy by full name with path id 0.
    for (int16_t volume : {path, int16_t(0)}) {
        SCOPED_TRACE(volume);
        folder.addFile("inst.aif", bytes);
        ASSERT_EQ(0, open(volume, volume ? "inst.aif" : folder.at("inst.aif")));
        struct Field { const char *selector; t_ptr_int want; };
        // Detune comes back unsigned, 0xFB as 251, while gain and loop points are signed, 0xFFFD
        // as -3 and 0xFFFF as -1.
        const Field fields[] = {
            {"getbasepitch", 60},       {"getdetune", 251},         {"getlowpitch", 10},
            {"gethighpitch", 100},      {"getlowvelocity", 1},      {"gethighvelocity", 127},
            {"getgain", -3},            {"getsustainloopmode", 1},  {"getsustainloopstart", 1},
            {"getsustainloopend", 2},   {"getreleaseloopmode", 2},  {"getreleaseloopstart", 3},
            {"getreleaseloopend", -1},
        };
        for (const Field &f : fields) {
            SCOPED_TRACE(f.selector);
            EXPECT_EQ(f.want, ask(f.selector));
        }
        struct Marker { int32_t id; t_ptr_int position; };
        // Markers are found by id, not by place, so 3 finds nothing though there are three of
        // them. -2 and 0xFFFE both find the last one, as just the low 16 bits count. An unknown id
        // answers 0, the same as a marker at position 0 would.
        const Marker markers[] = {{1, 100}, {2, 200}, {-2, 300}, {0xFFFE, 300}, {3, 0},
                                  {0, 0}};
        for (const Marker &m : markers) {
            SCOPED_TRACE(m.id);
            EXPECT_EQ(m.position, reinterpret_cast<t_ptr_int>(
                                      object_method(x, gensym("searchmarkers"), word(m.id))));
        }
    }
    // A file without the chunks: no markers, and the instrument cleared.
    ASSERT_EQ(0, open_in_folder("plain.aif", aiff16(constant(4, 7))));
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(x, gensym("searchmarkers"), word(1))));
    EXPECT_EQ(0, ask("getbasepitch"));
    EXPECT_EQ(0, ask("getgain"));
}

/* Playback driven block by block from a thread of its own, as an audio thread would. */
class JSoundfilePlayback : public JSoundfile {
protected:
    // The client pointer is the address of finished, so each call adds one and a second report of
    // the same end would show.
    static void done(void *client) { ++*static_cast<int *>(client); }

    void SetUp() override
    {
        JSoundfile::SetUp();
        // The client comes first, then the function. It is set once, before any file is open, and
        // stays in force for each file and start that follows.
        object_method(x, gensym("setcallback"), &finished, reinterpret_cast<void *>(&done));
    }
    void prepare(int32_t block, double sr)
    {
        // A double does not go in as a pointer-sized word, so its address is passed, here and for
        // "speed". It points to a local value, so the method has to read it before it returns.
        object_method(x, gensym("preparetoplay"), word(block), &sr);
    }
    /* Plays blocks of 64 frames until the done function is called (or a hang guard), then
       extra blocks; the number of blocks played before the end. */
    int play_to_end(int extra = 8)
    {
        int blocks = 0;
        // Compared with the count at the start, not with 0, so the helper also works for a second
        // run when an end was already reported.
        const int before = finished;
        // Joined before the return, so finished, loudest and blocks are read after the thread's
        // last write to them.
        std::thread audio([&] {
            std::vector<double> left(64), right(64);
            double *outputs[2] = {left.data(), right.data()};
            // The block in which the end is reported is still counted. The limit stops the loop
            // when no report comes, for example when playback is looping.
            for (; finished == before && blocks < 100000; ++blocks) {
                object_method(x, gensym("playsamples"), word(2), word(64), outputs);
                for (double v : left) loudest = std::max(loudest, v);
            }
            // Plays on past the end, to bring out a second report if the object made one. These
            // blocks are not in the returned count.
            for (int i = 0; i < extra; ++i)
                object_method(x, gensym("playsamples"), word(2), word(64), outputs);
        });
        audio.join();
        return blocks;
    }
    double position()
    {
        // Starts at -1 because 0 is a real answer, the start of the file; an answer left unwritten
        // would stand out.
        double fraction = -1;
        object_method(x, gensym("getposition"), &fraction);
        return fraction;
    }

    // The object keeps the address of this member. The fixture outlives it, as TearDown frees the
    // object before the members go.
    int finished = 0;
    // The highest left sample over the runs of one test; it is not set back between them.
    double loudest = 0;
};

TEST_F(JSoundfilePlayback, WithoutABufferEverythingIsSilence)
{
    // Opened with the default buffer size 0, which is what makes the playback calls below do
    // nothing.
    ASSERT_EQ(0, open_in_folder("tone.wav", wave16(1, 44100, constant(256, 16384))));
    prepare(64, 44100);
    object_method(x, gensym("start"));
    double ratio = 2;
    object_method(x, gensym("speed"), &ratio);
    object_method(x, gensym("loop"), word(1));
    // Filled with 7 so that the zeros checked below must have been written by the call.
    std::vector<double> left(64, 7.0), right(64, 7.0);
    double *outputs[2] = {left.data(), right.data()};
    object_method(x, gensym("playsamples"), word(2), word(64), outputs);
    EXPECT_EQ(std::vector<double>(64, 0.0), left);
    EXPECT_EQ(std::vector<double>(64, 0.0), right);
    EXPECT_EQ(0.0, position());
    EXPECT_EQ(0, finished);
}

TEST_F(JSoundfilePlayback, BlocksBeforePreparingAndBlocksPastTheBufferAreSafe)
{
    ASSERT_EQ(0, open_in_folder("tone.wav", wave16(1, 44100, constant(4000, 16384)), 1, 256));
    // Started before it is prepared. The start still counts later: after prepare the file plays
    // without a second one.
    object_method(x, gensym("start"));
    std::vector<double> left(1000, 7.0), extra(1000, 7.0);
    double *outputs[2] = {left.data(), extra.data()};
    object_method(x, gensym("playsamples"), word(2), word(64), outputs);  // not prepared yet
    EXPECT_EQ(std::vector<double>(64, 0.0), std::vector<double>(left.begin(), left.begin() + 64));
    // The call writes the 64 frames asked for and leaves the rest of the longer array alone.
    EXPECT_EQ(7.0, left[64]);
    EXPECT_EQ(0, finished);
    prepare(64, 44100);
    // A block longer than the buffer goes through it in pieces; a second output that the
    // one-channel buffer does not have is silence.
    object_method(x, gensym("playsamples"), word(2), word(1000), outputs);
    // A buffer of 256 frames has to be used at least four times for 1000: three times 256 is 768,
    // and 232 remain. The last sample at 0.5 shows that the final piece arrived too.
    EXPECT_NEAR(0.5, left[999], 0.01);
    EXPECT_EQ(std::vector<double>(1000, 0.0), extra);
    EXPECT_NEAR(1000.0 / 4000, position(), 0.01);
}

TEST_F(JSoundfilePlayback, TheEndIsReportedOnce)
{
    ASSERT_EQ(0, open_in_folder("tone.wav", wave16(1, 44100, constant(2000, 16384)), 2, 256));
    EXPECT_EQ(0.0, position());  // no rate yet
    prepare(64, 44100);
    object_method(x, gensym("start"));
    const int blocks = play_to_end();
    EXPECT_EQ(1, finished);
    // 2000 frames in blocks of 64 take 31.25 blocks; the margin of 3 allows 29 to 34.
    EXPECT_NEAR(2000.0 / 64, blocks, 3);
    EXPECT_NEAR(0.5, loudest, 0.01);
    // Started again, it ends again.
    object_method(x, gensym("start"));
    // The start before this goes back to the beginning of the file, since playback had already
    // reached its end.
    play_to_end();
    EXPECT_EQ(2, finished);
}

TEST_F(JSoundfilePlayback, SpeedPositionLoopAndPause)
{
    ASSERT_EQ(0, open_in_folder("tone.wav", wave16(1, 44100, constant(4000, 16384)), -1, 256));
    prepare(64, 44100);
    object_method(x, gensym("start"));
    std::vector<double> left(64);
    double *outputs[1] = {left.data()};
    for (int i = 0; i < 20; ++i)
        object_method(x, gensym("playsamples"), word(1), word(64), outputs);
    // 20 blocks of 64 are 1280 of the 4000 frames, a position of 0.32.
    EXPECT_NEAR(20.0 * 64 / 4000, position(), 0.01);

    object_method(x, gensym("pause"));
    object_method(x, gensym("playsamples"), word(1), word(64), outputs);  // fades out
    // Read after the fading block, which may still move the position. From here on five more
    // blocks must not change it at all.
    const double paused = position();
    for (int i = 0; i < 5; ++i)
        object_method(x, gensym("playsamples"), word(1), word(64), outputs);
    EXPECT_EQ(paused, position());
    EXPECT_EQ(1, finished);  // stopped before its end: reported all the same
    // Cleared because the pause was reported, so that the next ends are counted from 0.
    finished = 0;
    object_method(x, gensym("resume"));
    for (int i = 0; i < 5; ++i)
        object_method(x, gensym("playsamples"), word(1), word(64), outputs);
    // Resume goes on from the paused place and does not rewind: five blocks add 320 / 4000, or
    // 0.08.
    EXPECT_NEAR(paused + 5.0 * 64 / 4000, position(), 0.01);

    double ratio = 2;
    object_method(x, gensym("speed"), &ratio);
    // Start goes back to the beginning even in the middle of playing. Without that less than the
    // whole file would remain, and the block count below would be too small.
    object_method(x, gensym("start"));
    const int fast = play_to_end();
    // At double speed a block uses up 128 frames of the file, so 4000 frames take 31.25 blocks.
    EXPECT_NEAR(4000.0 / 128, fast, 3);

    object_method(x, gensym("loop"), word(1));
    object_method(x, gensym("start"));
    finished = 0;
    // 200 blocks of 128 frames are 25,600, or 6.4 passes. Going round is not an end, so nothing
    // may be reported.
    for (int i = 0; i < 200; ++i)  // six times the file at double speed
        object_method(x, gensym("playsamples"), word(1), word(64), outputs);
    EXPECT_EQ(0, finished);
    object_method(x, gensym("loop"), word(0));
    // Switching the loop off in mid-play lets the current pass run out. At most one pass is left,
    // so the count stays below 31 + 3, in whole numbers.
    EXPECT_LT(play_to_end(), 4000 / 128 + 3);
    EXPECT_EQ(1, finished);
}

}  // namespace

}  // namespace jsoundfile_test
}  // namespace
