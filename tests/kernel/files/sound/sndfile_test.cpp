// SPDX-License-Identifier: GPL-3.0-or-later
/* Sound-file headers: WAVE, AIFF, AIFF-C and NeXT files written byte by byte and read by
   sndfile_info (formats, sizes, the chunk walk, kept MARK and INST chunks, bad and truncated
   headers), and the headers sndfile_writeheader writes, byte by byte and read back. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/sound/sound_bytes.h"
#include "support/console_capture.h"
#include "zol_sndfile.h"
#include "zol_sysmem.h"

namespace {
namespace sndfile_test {

namespace {

const t_fourcc WAVE = ZOL_FOURCC('W', 'A', 'V', 'E');
const t_fourcc AIFF = ZOL_FOURCC('A', 'I', 'F', 'F');
const t_fourcc NEXT = ZOL_FOURCC('N', 'x', 'T', 'S');
// HeadersReadBack passes this type to both the writer and the reader to get the 24-byte ".snd"
// header, while NextHeaders reads such files with NEXT, so the reader has to take either code.
const t_fourcc ULAW = ZOL_FOURCC('U', 'L', 'A', 'W');

/* A plain "fmt " of 16 bytes. */
Bytes &fmt(Bytes &b, uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits)
{
    // Byte rate and block size are derived here, so they can't disagree with the other fields:
    // 44,100 Hz, 2 channels, 16 bits gives 176,400 and 4. The chunk takes 24 bytes in all.
    return b.text("fmt ").le32(16).le16(tag).le16(channels).le32(rate)
        .le32(rate * channels * bits / 8).le16(channels * bits / 8).le16(bits);
}

// The samples start at byte 44: 12 for RIFF and WAVE, 24 for "fmt ", 8 for the "data" header. The
// RIFF size counts all that follows its own 8 bytes, hence 36 + data.
std::string wave(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits, uint32_t data)
{
    Bytes b;
    b.text("RIFF").le32(36 + data).text("WAVE");
    fmt(b, tag, channels, rate, bits).text("data").le32(data).zeros(data);
    return b.data;
}

/* An extensible "fmt " (40 bytes) whose GUID fields are stored as given. */
std::string extensible(uint32_t data1, uint32_t data2, uint32_t data3, bool swapped)
{
    // The samples start at byte 68 (12 + 48 + 8). The RIFF size and the byte rate are left 0, and
    // the rows built from this still expect result 0, so the reader must not depend on either.
    Bytes b;
    b.text("RIFF").le32(0).text("WAVE").text("fmt ").le32(40).le16(0xFFFE).le16(2).le32(48000)
        .le32(0).le16(8).le16(32).le16(22).le16(32).le32(3);
    // Only the first three GUID fields have a byte order; the last eight bytes are a plain array
    // and stay the same both ways.
    if (swapped) {
        b.be32(data1).be16(data2).be16(data3);
    } else {
        b.le32(data1).le16(data2).le16(data3);
    }
    b.raw({0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}).text("data").le32(16).zeros(16);
    return b.data;
}

/* 44,100 as an 80-bit extended number. */
Bytes &rate44100(Bytes &b)
{
    // The exponent 0x400E is 16383 + 15, and the top 16 mantissa bits hold 0xAC44, which is
    // 44,100, so the value needs no further scaling.
    return b.raw({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});
}

// The samples start at byte 72: FORM 12, FVER 12, COMM 32, SSND 16. The code must have four
// characters for COMM's size of 24 to hold. COMM's frame count is data / 2 whatever the width:
// "NONE 24-bit" stores 15 there but is expected to give 30 / 3 = 10 frames, so the count has to
// come from the data size.
std::string aifc(const char *compression, uint32_t bits, uint32_t data)
{
    Bytes b;
    b.text("FORM").be32(0).text("AIFC").text("FVER").be32(4).be32(0xA2805140);
    b.text("COMM").be32(24).be16(1).be32(data / 2).be16(bits);
    rate44100(b).text(compression).be16(0);
    b.text("SSND").be32(data + 8).be32(0).be32(0).zeros(data);
    return b.data;
}

// Two channels, with the samples at byte 54 plus the length of extra, which goes between COMM and
// SSND. COMM claims 0 frames, so a reader that relied on it would fail the frame check.
std::string aiff_plain(uint32_t bits, uint32_t data, const std::string &extra = "")
{
    Bytes b;
    b.text("FORM").be32(0).text("AIFF").text("COMM").be32(18).be16(2).be32(0).be16(bits);
    rate44100(b);
    b.data += extra;
    b.text("SSND").be32(data + 8).be32(0).be32(0).zeros(data);
    return b.data;
}

// Offset and size are stored as given and not matched to the real length, which total sets; this
// lets a case claim more than the file holds. The header is 24 bytes, and a smaller total doesn't
// cut it.
std::string next_file(uint32_t offset, uint32_t size, uint32_t encoding, size_t total)
{
    Bytes b;
    b.text(".snd").be32(offset).be32(size).be32(encoding).be32(8000).be32(1);
    if (b.data.size() < total) b.zeros(total - b.data.size());
    return b.data;
}

// Rows fill this by position, so the order of the fields matters. A refused file needs only {-1},
// as check stops after comparing the result.
struct Want {
    int16_t result = 0;
    uint32_t channels = 0, rate = 0;
    uint64_t samplesize = 0, datasize = 0, dataoffset = 0;
    t_fourcc format = 0;
    uint32_t bigendian = 0;
};

class Sndfile : public TempFolderTest {
protected:
    // The info starts zeroed, so a pointer the call doesn't set stays null. The caller owns the
    // markers and instrument in the returned struct and has to free them.
    t_sndinfo read(const std::string &bytes, t_fourcc type, int16_t *result)
    {
        folder.addFile("sound", bytes);
        t_sndinfo info{};
        *result = sndfile_info("sound", path, type, &info);
        return info;
    }
    // A row that expects result 0 must give a nonzero sample size and channel count, because the
    // expected frames are worked out by dividing by their product.
    void check(const std::string &bytes, t_fourcc type, const Want &w)
    {
        int16_t result = 0;
        t_sndinfo info = read(bytes, type, &result);
        EXPECT_EQ(w.result, result);
        // Freed before the early return, so that rows expecting a failure release the chunks too.
        sysmem_freeptr(info.instrument);
        sysmem_freeptr(info.markers);
        if (w.result != 0) return;
        EXPECT_EQ(w.channels, info.channels);
        EXPECT_EQ(w.rate, info.samplerate);
        EXPECT_EQ(w.samplesize, info.samplesize);
        EXPECT_EQ(w.datasize, info.datasize);
        EXPECT_EQ(w.dataoffset, info.dataoffset);
        EXPECT_EQ(w.format, info.sampleformat);
        EXPECT_EQ(w.bigendian, info.bigendian);
        EXPECT_EQ(w.samplesize * w.channels, info.framesize);
        // Frames are whole frames of data: 176,400 bytes of 16-bit stereo make 176400 / (2 * 2) =
        // 44,100.
        EXPECT_EQ(static_cast<int64_t>(w.datasize / (w.samplesize * w.channels)), info.frames);
        EXPECT_STREQ("sound", info.name);
        // This holds only when the caller names the type; a read with type 0 is checked in
        // TypeZeroFindsTheType instead.
        EXPECT_EQ(type, info.filetype);
    }
};

}  // namespace

TEST_F(Sndfile, WaveHeaders)
{
    struct Case { const char *name; std::string bytes; Want want; };
    std::string unknown_chunk = wave(1, 1, 8000, 16, 0);
    // Cutting at 36 removes the empty "data" header. The odd chunk then takes 8 + 5 + 1 pad = 14
    // bytes and the new "data" header 8, so the samples start at 36 + 14 + 8 = 58. Without
    // skipping the pad byte, the walk would miss "data".
    unknown_chunk.resize(36);  // RIFF, WAVE and "fmt "; then an odd chunk and "data"
    unknown_chunk += Bytes().text("odd ").le32(5).text("12345").zeros(1).text("data").le32(4)
                         .zeros(4).data;
    // Sizes 14 and 50 lie outside the 16 and 40 that the accepted files use; 14 bytes end before
    // the bits-per-sample field.
    std::string fmt14 = Bytes().text("RIFF").le32(0).text("WAVE").text("fmt ").le32(14)
                            .zeros(14).text("data").le32(2).zeros(2).data;
    std::string fmt50 = Bytes().text("RIFF").le32(0).text("WAVE").text("fmt ").le32(50)
                            .zeros(50).data;
    std::string truncated = wave(1, 2, 44100, 16, 1000);
    // The header still claims 1,000 bytes but only 100 follow, so the expected data size is cut to
    // 100, or 25 frames.
    truncated.resize(44 + 100);
    // 8-bit WAVE samples are unsigned, unlike the 8-bit AIFF and NeXT rows, which expect PCM. In
    // the extensible rows the first GUID field picks the format: 1 is PCM, 3 is float, and 2 still
    // succeeds but as unknown. "header cut" ends 10 bytes into the body of "fmt ".
    const Case cases[] = {
        {"16-bit stereo", wave(1, 2, 44100, 16, 176400),
         {0, 2, 44100, 2, 176400, 44, ZOL_SAMPLE_PCM, 0}},
        {"8-bit", wave(1, 1, 22050, 8, 100), {0, 1, 22050, 1, 100, 44, ZOL_SAMPLE_UNSIGNED, 0}},
        {"float", wave(3, 1, 48000, 32, 64), {0, 1, 48000, 4, 64, 44, ZOL_SAMPLE_FLOAT32, 0}},
        {"double", wave(3, 1, 48000, 64, 64), {0, 1, 48000, 8, 64, 44, ZOL_SAMPLE_FLOAT64, 0}},
        {"a-law", wave(6, 1, 8000, 8, 10), {0, 1, 8000, 1, 10, 44, ZOL_SAMPLE_ALAW, 0}},
        {"u-law", wave(7, 1, 8000, 8, 10), {0, 1, 8000, 1, 10, 44, ZOL_SAMPLE_ULAW, 0}},
        {"odd chunk skipped as 6", unknown_chunk, {0, 1, 8000, 2, 4, 58, ZOL_SAMPLE_PCM, 0}},
        {"extensible", extensible(3, 0, 16, false),
         {0, 2, 48000, 4, 16, 68, ZOL_SAMPLE_FLOAT32, 0}},
        {"extensible swapped", extensible(1, 0, 16, true),
         {0, 2, 48000, 4, 16, 68, ZOL_SAMPLE_PCM, 0}},
        {"extensible unknown", extensible(2, 0, 16, false),
         {0, 2, 48000, 4, 16, 68, ZOL_SAMPLE_UNKNOWN, 0}},
        {"data past the end", truncated, {0, 2, 44100, 2, 100, 44, ZOL_SAMPLE_PCM, 0}},
        {"fmt of 50", fmt50, {-1}},
        {"fmt of 14", fmt14, {-1}},
        {"not WAVE", Bytes().text("RIFF").le32(4).text("AVI ").data, {-1}},
        {"no fmt", Bytes().text("RIFF").le32(4).text("WAVE").data, {-1}},
        {"no channels", wave(1, 0, 44100, 16, 4), {-1}},
        {"header cut", wave(1, 2, 44100, 16, 4).substr(0, 30), {-1}},
        {"empty", "", {-1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c.bytes, WAVE, c.want);
    }
}

TEST_F(Sndfile, UnknownWaveTagIsPostedAndTheWalkGoesOn)
{
    // The capture has to exist before the read that posts. An unknown tag is no failure: the
    // result is 0, the data is still found at byte 44, and the message appears exactly once.
    ConsoleCapture console;
    check(wave(0x55, 1, 8000, 16, 8), WAVE, {0, 1, 8000, 2, 8, 44, ZOL_SAMPLE_UNKNOWN, 0});
    EXPECT_EQ(1u, console.count("wave_parse: unknown WAVE_FORMAT_EXTENSIBLE SubFormat"));
}

TEST_F(Sndfile, AiffHeaders)
{
    struct Case { const char *name; std::string bytes; Want want; };
    // Three bytes of text need one pad byte, so the chunk takes 12 bytes and moves the samples
    // from 54 to 66.
    std::string with_comment = Bytes().text("COMT").be32(3).text("abc").zeros(1).data;
    // Of the accepted rows only "sowt" expects little-endian data. An unknown compression code
    // refuses the file, whereas an unknown WAVE tag is accepted with an unknown format. "COMM cut"
    // keeps 10 of COMM's 18 bytes.
    const Case cases[] = {
        {"plain 16-bit", aiff_plain(16, 400), {0, 2, 44100, 2, 400, 54, ZOL_SAMPLE_PCM, 1}},
        {"plain 24-bit", aiff_plain(24, 600), {0, 2, 44100, 3, 600, 54, ZOL_SAMPLE_PCM, 1}},
        {"odd chunk before SSND", aiff_plain(8, 10, with_comment),
         {0, 2, 44100, 1, 10, 66, ZOL_SAMPLE_PCM, 1}},
        {"sowt", aifc("sowt", 16, 20), {0, 1, 44100, 2, 20, 72, ZOL_SAMPLE_PCM, 0}},
        {"NONE 24-bit", aifc("NONE", 24, 30), {0, 1, 44100, 3, 30, 72, ZOL_SAMPLE_PCM, 1}},
        {"in24", aifc("in24", 24, 30), {0, 1, 44100, 3, 30, 72, ZOL_SAMPLE_PCM, 1}},
        {"IN32", aifc("IN32", 32, 40), {0, 1, 44100, 4, 40, 72, ZOL_SAMPLE_PCM, 1}},
        {"fl32", aifc("fl32", 32, 40), {0, 1, 44100, 4, 40, 72, ZOL_SAMPLE_FLOAT32, 1}},
        {"FL64", aifc("FL64", 64, 40), {0, 1, 44100, 8, 40, 72, ZOL_SAMPLE_FLOAT64, 1}},
        {"alaw", aifc("alaw", 8, 10), {0, 1, 44100, 1, 10, 72, ZOL_SAMPLE_ALAW, 1}},
        {"ULAW", aifc("ULAW", 8, 10), {0, 1, 44100, 1, 10, 72, ZOL_SAMPLE_ULAW, 1}},
        {"unknown compression", aifc("zzzz", 16, 10), {-1}},
        {"not AIFF", Bytes().text("FORM").be32(4).text("8SVX").data, {-1}},
        {"COMM cut", aiff_plain(16, 4).substr(0, 30), {-1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c.bytes, AIFF, c.want);
    }
}

// The kept chunks come back with their multi-byte fields in the machine's order; markers that
// do not fit their chunk are not counted.
TEST_F(Sndfile, MarkersAndInstrumentInMachineOrder)
{
    Bytes extra;
    // The size is 2 for the count plus 10 for each marker: id 2, position 4, and a name of 4 with
    // its length byte and any pad.
    extra.text("MARK").be32(2 + 2 * 10).be16(2);
    extra.be16(1).be32(1000).raw({3}).text("one");             // 1 + 3: even, no pad
    extra.be16(2).be32(70000).raw({2}).text("tw").zeros(1);    // 1 + 2: padded
    // The 20 bytes are six single-byte fields, a 16-bit gain and two loops of three 16-bit values.
    // 0xFE is -2 as a signed byte, and 0xFFFA is -6 as a signed 16-bit number.
    extra.text("INST").be32(20).raw({60, 0xFE, 10, 100, 1, 127}).be16(0xFFFA);
    extra.be16(1).be16(1).be16(2).be16(0).be16(0).be16(0);
    int16_t result = 0;
    t_sndinfo info = read(aiff_plain(16, 8, extra.data), AIFF, &result);
    // These are fatal checks because the code below reads through both pointers.
    ASSERT_EQ(0, result);
    ASSERT_NE(nullptr, info.markers);
    ASSERT_NE(nullptr, info.instrument);
    // The marker block must be at least 272 bytes even though this chunk fills only 8 + 22 = 30;
    // the instrument's 28 is its 8-byte header and 20-byte body.
    EXPECT_GE(sysmem_ptrsize(info.markers), 272u);
    EXPECT_GE(sysmem_ptrsize(info.instrument), 28u);
    const char *m = info.markers;
    EXPECT_EQ(0, std::memcmp(m, "MARK", 4));
    uint32_t size;
    uint16_t count, id;
    uint32_t position;
    // Fields are copied out rather than read through a cast pointer, since some, such as the
    // position at byte 22, aren't aligned. Comparing the copies with plain numbers proves the swap
    // from the file's big-endian order.
    std::memcpy(&size, m + 4, 4);
    std::memcpy(&count, m + 8, 2);
    EXPECT_EQ(22u, size);
    EXPECT_EQ(2, count);
    std::memcpy(&id, m + 10, 2);
    std::memcpy(&position, m + 12, 4);
    EXPECT_EQ(1, id);
    EXPECT_EQ(1000u, position);
    EXPECT_EQ(0, std::memcmp(m + 16, "\3one", 4));
    // The second marker starts at byte 20: 8 of chunk header, 2 of count and 10 of first marker.
    // Its pad shows only in the chunk's size.
    std::memcpy(&id, m + 20, 2);
    std::memcpy(&position, m + 22, 4);
    EXPECT_EQ(2, id);
    EXPECT_EQ(70000u, position);
    const char *i = info.instrument;
    EXPECT_EQ(0, std::memcmp(i, "INST", 4));
    EXPECT_EQ(60, i[8]);
    // The cast is needed because plain char may be unsigned, which would give 254.
    EXPECT_EQ(-2, static_cast<int8_t>(i[9]));
    int16_t gain;
    uint16_t loop[6];
    std::memcpy(&gain, i + 14, 2);
    std::memcpy(loop, i + 16, 12);
    EXPECT_EQ(-6, gain);
    const uint16_t want_loop[6] = {1, 1, 2, 0, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(want_loop[k], loop[k]) << k;
    sysmem_freeptr(info.markers);
    sysmem_freeptr(info.instrument);
}

TEST_F(Sndfile, UntrustedMarkerAndInstrumentSizes)
{
    struct Case { const char *name; std::string extra; bool markers; uint16_t count; bool instrument; };
    // Both 10-byte MARK chunks have room for the count and one 8-byte marker. A claim of 1,000 is
    // therefore lowered to 1, and a name length of 200 leaves 0, yet the chunk itself is kept in
    // both rows. The INST chunk has 4 bytes where a full one has 20 and is dropped.
    const Case cases[] = {
        // 1,000 markers claimed, one fits the chunk.
        {"count over the chunk",
         Bytes().text("MARK").be32(10).be16(1000).be16(1).be32(5).raw({1}).text("a").data, true,
         1, false},
        // A name running past the chunk's end is not a marker.
        {"name past the chunk",
         Bytes().text("MARK").be32(10).be16(1).be16(1).be32(5).raw({200}).text("a").data, true,
         0, false},
        // A chunk past the end of the file is not kept, nor allocated.
        {"chunk past the file", Bytes().text("MARK").be32(0x7FFFFFF0).be16(1).data, false, 0,
         false},
        {"instrument too short", Bytes().text("INST").be32(4).zeros(4).data, false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The kept chunk goes last, so a size past the file ends the walk after SSND.
        std::string bytes = aiff_plain(16, 8) + c.extra;
        int16_t result = 0;
        t_sndinfo info = read(bytes, AIFF, &result);
        // A bad extra chunk must not spoil the read: each row still expects success.
        EXPECT_EQ(0, result);
        EXPECT_EQ(c.markers, info.markers != nullptr);
        EXPECT_EQ(c.instrument, info.instrument != nullptr);
        // The count is compared only for a kept chunk, so the 0 in rows without markers is just a
        // filler.
        if (info.markers) {
            uint16_t count;
            std::memcpy(&count, info.markers + 8, 2);
            EXPECT_EQ(c.count, count);
        }
        sysmem_freeptr(info.markers);
        sysmem_freeptr(info.instrument);
    }
}

TEST_F(Sndfile, NextHeaders)
{
    struct Case { const char *name; std::string bytes; Want want; };
    // A size of 0xFFFFFFFF means up to the end of the file: 1024 - 24 = 1,000 bytes. A size of
    // 5,000 is cut to the 100 bytes present. An offset past the end still succeeds, keeping the
    // offset and reporting 0 bytes. "cut" leaves 20 of the 24 header bytes.
    const Case cases[] = {
        {"to the end", next_file(24, 0xFFFFFFFF, 3, 1024),
         {0, 1, 8000, 2, 1000, 24, ZOL_SAMPLE_PCM, 1}},
        {"offset past the end", next_file(5000, 0xFFFFFFFF, 3, 1024),
         {0, 1, 8000, 2, 0, 5000, ZOL_SAMPLE_PCM, 1}},
        {"mu-law", next_file(24, 100, 1, 124), {0, 1, 8000, 1, 100, 24, ZOL_SAMPLE_ULAW, 1}},
        {"8-bit", next_file(24, 100, 2, 124), {0, 1, 8000, 1, 100, 24, ZOL_SAMPLE_PCM, 1}},
        {"24-bit", next_file(24, 99, 4, 124), {0, 1, 8000, 3, 99, 24, ZOL_SAMPLE_PCM, 1}},
        {"32-bit", next_file(24, 100, 5, 124), {0, 1, 8000, 4, 100, 24, ZOL_SAMPLE_PCM, 1}},
        {"float", next_file(24, 100, 6, 124), {0, 1, 8000, 4, 100, 24, ZOL_SAMPLE_FLOAT32, 1}},
        {"double", next_file(24, 96, 7, 124), {0, 1, 8000, 8, 96, 24, ZOL_SAMPLE_FLOAT64, 1}},
        {"size past the end", next_file(24, 5000, 3, 124),
         {0, 1, 8000, 2, 100, 24, ZOL_SAMPLE_PCM, 1}},
        {"unknown encoding", next_file(24, 100, 27, 124), {-1}},
        {"bad magic", "junk" + next_file(24, 100, 3, 124).substr(4), {-1}},
        {"cut", next_file(24, 100, 3, 124).substr(0, 20), {-1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c.bytes, NEXT, c.want);
    }
}

TEST_F(Sndfile, TypeZeroFindsTheType)
{
    // Runs before the reads with type 0; the tests that name a type don't call it.
    fileformat_init();
    struct Case { const char *name; std::string bytes; int16_t result; t_fourcc type; };
    // Contents that match no type give 1, distinct from the -1 of a refused header or argument.
    const Case cases[] = {
        {"wave", wave(1, 1, 8000, 16, 4), 0, WAVE},
        {"aiff", aiff_plain(16, 4), 0, AIFF},
        {"next", next_file(24, 4, 3, 28), 0, NEXT},
        {"nothing known", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9), 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        folder.addFile(c.name, c.bytes);
        t_sndinfo info{};
        EXPECT_EQ(c.result, sndfile_info(c.name, path, 0, &info));
        if (c.result == 0) {
            EXPECT_EQ(c.type, info.filetype);
        }
    }
    t_sndinfo info{};
    EXPECT_NE(0, sndfile_info("missing", path, WAVE, &info));
    // The file is a valid WAVE, so each -1 below comes from the argument: a type that isn't a
    // sound format, a null name or a null info.
    folder.addFile("other", wave(1, 1, 8000, 16, 4));
    EXPECT_EQ(-1, sndfile_info("other", path, ZOL_FOURCC('J', 'P', 'E', 'G'), &info));
    EXPECT_EQ(-1, sndfile_info(nullptr, path, WAVE, &info));
    EXPECT_EQ(-1, sndfile_info("other", path, WAVE, nullptr));
}

class SndfileHeader : public TempFolderTest {
protected:
    /* The bytes sndfile_writeheader writes to a new file, and its result. */
    std::string written(t_fourcc type, uint32_t datasize, uint32_t channels, uint32_t width,
                        uint32_t rate, t_fourcc format, int16_t *result)
    {
        folder.addFile("header");
        t_sysfile *f = nullptr;
        EXPECT_EQ(0, path_opensysfile("header", path, &f, 3));
        // Returning here leaves *result untouched. Callers therefore preset it to a value they
        // don't expect, 1 before a success and 0 before a refusal, so a failed open can't pass for
        // the right result.
        if (!f) return "";
        *result = sndfile_writeheader(f, type, datasize, channels, width, rate, format);
        // Closed before the contents are read back by path, so that the comparison sees the
        // finished file.
        sysfile_close(f);
        return file_contents(folder.at("header"));
    }
};

TEST_F(SndfileHeader, WaveOfSixChannelsIsExtensible)
{
    int16_t result = 1;
    std::string h = written(WAVE, 1200, 6, 2, 48000, ZOL_SAMPLE_PCM, &result);
    EXPECT_EQ(0, result);
    ASSERT_EQ(68u, h.size());
    // The RIFF size is the 68-byte header less 8 plus 1,200 of data. The byte rate is 48000 * 6 *
    // 2 = 576,000, the block 12 bytes, and the mask 0x3F has one bit for each of the six channels.
    EXPECT_EQ(Bytes().text("RIFF").le32(1260).text("WAVE").text("fmt ").le32(40).le16(0xFFFE)
                  .le16(6).le32(48000).le32(576000).le16(12).le16(16).le16(22).le16(16)
                  .le32(0x3F).le32(1).le16(0).le16(16)
                  .raw({0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}).text("data").le32(1200)
                  .data,
              h);
    struct Case { uint32_t channels; uint32_t mask; };
    // The mask sets one low bit per channel until its 32 bits are full, so 40 channels give the
    // same mask as 32. The edge matters because shifting a 32-bit value by 32 is undefined in C++.
    const Case masks[] = {{3, 0x7}, {31, 0x7FFFFFFF}, {32, 0xFFFFFFFF}, {40, 0xFFFFFFFF}};
    for (const Case &c : masks) {
        SCOPED_TRACE(c.channels);
        h = written(WAVE, 0, c.channels, 1, 8000, ZOL_SAMPLE_PCM, &result);
        ASSERT_EQ(68u, h.size());
        // The mask follows 20 bytes of "fmt " body, at 12 + 8 + 20 = 40. The fatal size check
        // comes first because substr throws if the start lies past the end.
        EXPECT_EQ(Bytes().le32(c.mask).data, h.substr(40, 4));
    }
}

TEST_F(SndfileHeader, AiffBytes)
{
    int16_t result = 1;
    std::string h = written(AIFF, 400, 2, 4, 44100, ZOL_SAMPLE_FLOAT32, &result);
    EXPECT_EQ(0, result);
    Bytes want;
    // FORM counts the 72-byte header less 8 plus 400 of data, and SSND counts its two 4-byte
    // fields plus the data. COMM holds 400 / (2 * 4) = 50 frames.
    want.text("FORM").be32(464).text("AIFC").text("FVER").be32(4).be32(0xA2805140);
    want.text("COMM").be32(24).be16(2).be32(50).be16(16);
    rate44100(want).text("fl32").be16(0).text("SSND").be32(408).be32(0).be32(0);
    EXPECT_EQ(want.data, h);

    h = written(AIFF, 400, 2, 2, 44100, ZOL_SAMPLE_PCM, &result);
    Bytes plain;
    // PCM gets the plain form, without FVER or a compression code: 54 - 8 + 400 = 446, and 400 /
    // (2 * 2) = 100 frames.
    plain.text("FORM").be32(446).text("AIFF").text("COMM").be32(18).be16(2).be32(100).be16(16);
    rate44100(plain).text("SSND").be32(408).be32(0).be32(0);
    EXPECT_EQ(plain.data, h);
}

TEST_F(SndfileHeader, RefusedHeadersWriteNothing)
{
    struct Case { const char *name; t_fourcc type; uint32_t channels; uint32_t width; };
    const Case cases[] = {{"unknown type", ZOL_FOURCC('M', 'P', '3', ' '), 2, 2},
                          {"AIFC is read, not written", ZOL_FOURCC('A', 'I', 'F', 'C'), 2, 2},
                          {"no channels", WAVE, 0, 2},
                          {"no width", AIFF, 2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int16_t result = 0;
        // The file has to stay empty, so the arguments must be checked before the first byte goes
        // out.
        EXPECT_EQ("", written(c.type, 100, c.channels, c.width, 44100, ZOL_SAMPLE_PCM, &result));
        EXPECT_EQ(-1, result);
    }
    EXPECT_EQ(-1, sndfile_writeheader(nullptr, WAVE, 0, 1, 1, 1, ZOL_SAMPLE_PCM));
}

// What is written reads back: format and sample size as the reader's tables map the codes.
TEST_F(SndfileHeader, HeadersReadBack)
{
    // The format and width read back have their own fields because they can differ from what was
    // written: 8-bit PCM in a WAVE comes back as unsigned.
    struct Case {
        const char *name;
        t_fourcc type;
        uint32_t channels, width, rate;
        t_fourcc format;
        t_fourcc read_format;
        uint64_t read_width;
        uint64_t offset;
    };
    // Mono and stereo WAVE headers are 46 bytes, two more than those wave() builds; the rows with
    // 4 and 6 channels use the 68-byte extensible form.
    const Case cases[] = {
        {"wave 16", WAVE, 2, 2, 44100, ZOL_SAMPLE_PCM, ZOL_SAMPLE_PCM, 2, 46},
        {"wave 8", WAVE, 1, 1, 8000, ZOL_SAMPLE_PCM, ZOL_SAMPLE_UNSIGNED, 1, 46},
        {"wave float", WAVE, 2, 4, 96000, ZOL_SAMPLE_FLOAT32, ZOL_SAMPLE_FLOAT32, 4, 46},
        {"wave 6 channels", WAVE, 6, 3, 48000, ZOL_SAMPLE_PCM, ZOL_SAMPLE_PCM, 3, 68},
        {"wave 4 float64", WAVE, 4, 8, 48000, ZOL_SAMPLE_FLOAT64, ZOL_SAMPLE_FLOAT64, 8, 68},
        {"aiff 16", AIFF, 2, 2, 44100, ZOL_SAMPLE_PCM, ZOL_SAMPLE_PCM, 2, 54},
        {"aiff 24", AIFF, 1, 3, 22050, ZOL_SAMPLE_PCM, ZOL_SAMPLE_PCM, 3, 54},
        {"aifc float", AIFF, 2, 4, 44100, ZOL_SAMPLE_FLOAT32, ZOL_SAMPLE_FLOAT32, 4, 72},
        {"aifc ulaw", AIFF, 1, 1, 8000, ZOL_SAMPLE_ULAW, ZOL_SAMPLE_ULAW, 1, 72},
        {"next 16", ULAW, 2, 2, 44100, ZOL_SAMPLE_PCM, ZOL_SAMPLE_PCM, 2, 24},
        {"next float64", ULAW, 1, 8, 192000, ZOL_SAMPLE_FLOAT64, ZOL_SAMPLE_FLOAT64, 8, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row holds exactly 24 frames whatever its layout; 6 channels of 3 bytes make 432
        // bytes.
        const uint32_t datasize = 24 * c.channels * c.width;
        int16_t result = 1;
        std::string h = written(c.type, datasize, c.channels, c.width, c.rate, c.format, &result);
        ASSERT_EQ(0, result);
        EXPECT_EQ(c.offset, h.size());
        // The writer produces only the header. The reader limits the data size to what the file
        // holds, so the sample bytes have to be there for datasize and frames to match.
        folder.addFile("header", h + std::string(datasize, '\0'));
        t_sndinfo info{};
        ASSERT_EQ(0, sndfile_info("header", path, c.type, &info));
        EXPECT_EQ(c.channels, info.channels);
        EXPECT_EQ(c.rate, info.samplerate);
        EXPECT_EQ(datasize, info.datasize);
        EXPECT_EQ(c.offset, info.dataoffset);
        EXPECT_EQ(c.read_format, info.sampleformat);
        EXPECT_EQ(c.read_width, info.samplesize);
        EXPECT_EQ(24, info.frames);
    }
}

}  // namespace sndfile_test
}  // namespace
