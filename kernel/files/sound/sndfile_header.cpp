// SPDX-License-Identifier: GPL-3.0-or-later
/* Writing sound-file headers: a WAVE header (the extensible form for more than two channels),
   an AIFF or AIFF-C header, or a NeXT/Sun header, built whole in memory and written with one
   call at the file's position; the caller writes the samples after it. Also the 80-bit
   extended numbers of AIFF sample rates, which the reader shares. */
#include <cmath>
#include <string>

#include "kernel/files/sound/sndfile_internal.h"
#include "zol_sndfile.h"

namespace {

// Fields are appended in file order and nothing is patched afterwards, so each chunk size must be
// known before its contents are added. The size constants in the functions below count the fields
// that follow them: adding or removing a field means changing them too.
class Header {
public:
    // Exactly four characters are taken and no terminator is stored; a shorter string would be
    // read past its end.
    void text(const char *four) { bytes.append(four, 4); }
    void le16(uint32_t v) { put(v, 2, false); }
    void le32(uint32_t v) { put(v, 4, false); }
    void be16(uint32_t v) { put(v, 2, true); }
    void be32(uint32_t v) { put(v, 4, true); }
    void code(t_fourcc v) { put(v, 4, true); }
    void raw(const unsigned char *p, size_t n) { bytes.append(reinterpret_cast<const char *>(p), n); }
    void write(t_sysfile *f) const
    {
        t_ptr_size count = bytes.size();
        sysfile_write(f, &count, bytes.data());
    }

private:
    // Appends the low n bytes of v and drops higher bits. For 0xFFFE with n = 2, little-endian
    // shifts of 0 and 8 give FE FF; big-endian shifts of 8 and 0 give FF FE.
    void put(uint32_t v, int n, bool big)
    {
        for (int i = 0; i < n; ++i) {
            int shift = big ? 8 * (n - 1 - i) : 8 * i;
            bytes.push_back(static_cast<char>(v >> shift & 0xFF));
        }
    }
    std::string bytes;
};

/* The WAVE format tag a sample code stands for. */
uint32_t wave_tag(t_fourcc format)
{
    switch (format) {
    case ZOL_SAMPLE_ALAW: return 6;
    case ZOL_SAMPLE_FLOAT32:
    case ZOL_SAMPLE_FLOAT64: return 3;
    case ZOL_SAMPLE_ULAW: return 7;
    default: return 1;
    }
}

void wave_header(Header &h, uint32_t datasize, uint32_t channels, uint32_t width, uint32_t rate,
                 t_fourcc format)
{
    const bool extensible = channels > 2;
    const uint32_t tag = wave_tag(format);
    h.text("RIFF");
    // Counts what follows this field: 4 for "WAVE", 8 + 18 for "fmt ", 8 for the "data" chunk's
    // head, so 38; the 40-byte "fmt " makes it 60.
    h.le32(datasize + (extensible ? 60 : 38));
    h.text("WAVE");
    h.text("fmt ");
    h.le32(extensible ? 40 : 18);
    // 0xFFFE only says that the real tag comes later, in the sub-format below.
    h.le16(extensible ? 0xFFFE : tag);
    h.le16(channels);
    h.le32(rate);
    h.le32(rate * channels * width);
    h.le16(channels * width);
    h.le16(width * 8);
    // Length of the extension after this field: 2 valid bits + 4 channel mask + 16 sub-format =
    // 22. With the 18 bytes up to here that makes the 40 given above.
    h.le16(extensible ? 22 : 0);
    if (extensible) {
        static const unsigned char data4[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        h.le16(width * 8);
        // Six channels give (1 << 6) - 1 = 0x3F. Shifting a 32-bit value by 32 or more is
        // undefined, so from 32 channels on the mask is simply full.
        h.le32(channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1);  // one bit per channel
        // The tag, 0, 16 and data4 form the sub-format GUID. extensible_format in the reader
        // compares the last three before it looks at the tag, so they must stay in step with it.
        h.le32(tag);
        h.le16(0);
        h.le16(16);
        h.raw(data4, sizeof data4);
    }
    h.text("data");
    h.le32(datasize);
}

// The codes must be ones that aiff_comm finds in its table, since it rejects others. A format
// without a case here is written as its own code.
t_fourcc aifc_compression(t_fourcc format)
{
    switch (format) {
    case ZOL_SAMPLE_ALAW: return ZOL_FOURCC('a', 'l', 'a', 'w');
    case ZOL_SAMPLE_FLOAT32: return ZOL_FOURCC('f', 'l', '3', '2');
    case ZOL_SAMPLE_FLOAT64: return ZOL_FOURCC('f', 'l', '6', '4');
    case ZOL_SAMPLE_ULAW: return ZOL_FOURCC('u', 'l', 'a', 'w');
    default: return format;
    }
}

void aiff_header(Header &h, uint32_t datasize, uint32_t channels, uint32_t width, uint32_t rate,
                 t_fourcc format)
{
    const bool compressed = format != ZOL_SAMPLE_PCM;
    h.text("FORM");
    // Counts what follows: 4 form type + 26 COMM + 16 SSND head = 46. AIFF-C adds 12 for FVER and
    // 6 for the compression code and empty name, giving 64.
    h.be32(datasize + (compressed ? 64 : 46));
    h.text(compressed ? "AIFC" : "AIFF");
    if (compressed) {
        static const unsigned char timestamp[4] = {0xA2, 0x80, 0x51, 0x40};
        h.text("FVER");
        h.be32(4);
        h.raw(timestamp, sizeof timestamp);
    }
    h.text("COMM");
    h.be32(compressed ? 24 : 18);
    h.be16(channels);
    // COMM stores frames, not bytes: 176400 bytes of 2-byte stereo are 176400 / 4 = 44100. A
    // trailing partial frame is not counted.
    h.be32(static_cast<uint32_t>(static_cast<int32_t>(datasize) /
                                 static_cast<int32_t>(width * channels)));
    // For a compression code in its table, aiff_comm takes the sample width from the table, not
    // from this field.
    h.be16(compressed ? 16 : width * 8);
    unsigned char extended[10];
    sndfile_toextended(rate, extended);
    h.raw(extended, sizeof extended);
    if (compressed) {
        h.code(aifc_compression(format));
        h.be16(0);  // an empty name: count byte and pad
    }
    h.text("SSND");
    // The chunk size includes the two zero words below, offset and block size, so samples start 8
    // bytes into the chunk, where read_aiff looks for them.
    h.be32(datasize + 8);
    h.be32(0);
    h.be32(0);
}

// Inverse of the encodings table in read_next: the format decides first, then the width, so 3-byte
// PCM gives 4 and is read back as width 3.
uint32_t next_encoding(uint32_t width, t_fourcc format)
{
    switch (format) {
    case ZOL_SAMPLE_FLOAT32: return 6;
    case ZOL_SAMPLE_FLOAT64: return 7;
    case ZOL_SAMPLE_ULAW: return 1;
    default: break;
    }
    switch (width) {
    case 1: return 2;
    case 3: return 4;
    case 4: return 5;
    default: return 3;
    }
}

}  // namespace

void sndfile_toextended(double value, unsigned char out[10]) noexcept
{
    for (int i = 0; i < 10; ++i) out[i] = 0;
    // Written as a negated test so that NaN, which fails every comparison, also yields ten zero
    // bytes.
    if (!(value > 0) || std::isinf(value)) return;
    int exponent = 0;
    double fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent, [0.5, 1)
    // A fraction of at least 0.5 puts the leading one in bit 63, which this format stores
    // explicitly. For 44100 the exponent is 16, biased 16398 = 0x400E, and the mantissa starts AC
    // 44, so the bytes are 40 0E AC 44 and six zeros.
    auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
    const auto biased = static_cast<uint32_t>(exponent - 1 + 16383);
    out[0] = static_cast<unsigned char>(biased >> 8 & 0x7F);
    out[1] = static_cast<unsigned char>(biased & 0xFF);
    for (int i = 0; i < 8; ++i) out[2 + i] = static_cast<unsigned char>(mantissa >> (56 - 8 * i));
}

double sndfile_fromextended(const unsigned char bytes[10]) noexcept
{
    const bool negative = bytes[0] & 0x80;
    const int exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i) mantissa = mantissa << 8 | bytes[2 + i];
    if (exponent == 0 && mantissa == 0) return 0.0;
    if (exponent == 0x7FFF) return negative ? -1.0 : 1.0;
    // The mantissa is an integer with 63 bits below its leading one, hence the extra 63. For
    // 44100: 16398 - 16383 - 63 = -48, and 0xAC44 shifted up 48 bits comes back down to 44100.
    double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return negative ? -value : value;
}

int16_t sndfile_writeheader(t_sysfile *f, t_fourcc type, uint32_t datasize, uint32_t channels,
                            uint32_t bytespersample, uint32_t samplerate,
                            t_fourcc format) noexcept
{
    // No channels or sample width would make the frame count a division by zero.
    if (!f || channels == 0 || bytespersample == 0) return -1;
    // Growing the header's string can throw, and an exception leaving a noexcept function would
    // end the process.
    try {
        Header h;
        switch (type) {
        case ZOL_FOURCC('W', 'A', 'V', 'E'):
            wave_header(h, datasize, channels, bytespersample, samplerate, format);
            break;
        case ZOL_FOURCC('A', 'I', 'F', 'F'):
            aiff_header(h, datasize, channels, bytespersample, samplerate, format);
            break;
        case ZOL_FOURCC('U', 'L', 'A', 'W'):
            h.text(".snd");
            // Offset of the samples: the magic and five 32-bit fields are 6 * 4 = 24 bytes.
            h.be32(24);
            h.be32(datasize);
            h.be32(next_encoding(bytespersample, format));
            h.be32(samplerate);
            h.be32(channels);
            break;
        default: return -1;
        }
        h.write(f);
        return 0;
    } catch (...) {
        return -1;  // out of memory for 72 bytes: nothing written
    }
}
