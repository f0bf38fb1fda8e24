// SPDX-License-Identifier: GPL-3.0-or-later
/* Samples of the jsoundfile object as 32-bit floats: "readfloats" through the open reader,
   "writefloats" to a new file in the object's format. Both work in blocks of frames, so a
   long request needs no memory of its size. A write goes to a temporary file beside the
   target, renamed over it only when the whole file is written: a format that cannot be made
   or a failed write leaves the old file as it was. */
#include "kernel/files/sound/jsoundfile_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/files/hooks/audioformat_hooks.h"
#include "kernel/files/sound/audioformat_writer.h"
#include "kernel/files/sound/jsoundfile_aiffc.h"
#include "zol_post.h"

namespace {

// Converts between the caller's interleaved floats and the per-channel int arrays that JUCE's
// readers and writers take. Reading goes through BlockReader, then mix or interleave; writing
// takes an encoder from make_writer and feeds it through write_frames. The ints hold either
// full-scale 32-bit integers or the bit patterns of floats, and a flag settled once per call says
// which. Both entry points are noexcept, so they catch exceptions themselves.
constexpr uint32_t block_frames = 8192;
constexpr size_t stream_buffer_most = 1 << 20;  // bytes
// One over 2 to the 31st: -2147483648 becomes -1.0 and 1073741824 becomes 0.5.
constexpr float integer_scale = 1.0f / 2147483648.0f;

const char *const no_stream_error = "jsoundfile_writefloats: could not create output stream. "
                                    "check permissions of output directory.";
const char *const bogus_format_error = "jsoundfile_writefloats: bogus format specified";
const char *const no_memory_error = "jsoundfile_writefloats: not enough memory for file, try "
                                    "running in 64-bits";

/* Reads frames [start, start + count) into channels per-channel arrays of count samples. */
class BlockReader {
public:
    explicit BlockReader(int channels) : samples(static_cast<size_t>(channels) * block_frames),
                                pointers(static_cast<size_t>(channels))
    {
        // Channel k starts at k * block_frames in the one vector, so a single read may ask for at
        // most block_frames frames.
        for (size_t k = 0; k < pointers.size(); ++k)
            pointers[k] = samples.data() + k * block_frames;
    }
    bool read(juce::AudioFormatReader &reader, juce::int64 start, int count)
    {
        // The last argument has JUCE fill channels the file lacks with copies: a mono file read as
        // two channels gives the same samples in both.
        return reader.read(pointers.data(), static_cast<int>(pointers.size()), start, count,
                           true);
    }
    const int *channel(int k) const { return pointers[static_cast<size_t>(k)]; }

private:
    std::vector<int> samples;
    std::vector<int *> pointers;
};

// With `bits` set the int already holds a float's pattern and is copied bytewise. Scaling it as a
// number would turn 1.0f (0x3F800000) into about 0.496.
inline float as_float(int sample, bool bits)
{
    if (bits) {
        float f;
        std::memcpy(&f, &sample, sizeof f);
        return f;
    }
    return static_cast<float>(sample) * integer_scale;
}

inline int as_integer(float sample)
{
    // NaN passes through clamp unchanged, and converting it to int is undefined, so it becomes 0
    // first.
    if (std::isnan(sample)) return 0;
    // The product is taken in double because 2147483647 as a float rounds up to 2147483648, which
    // does not fit an int. 1.0 gives 2147483647, -1.0 gives -2147483647, and 0.5 is cut to
    // 1073741823.
    return static_cast<int>(static_cast<double>(std::clamp(sample, -1.0f, 1.0f)) * 2147483647.0);
}

/* Each frame of the block as the mean of its channels. */
void mix(const BlockReader &block, int channels, uint32_t count, bool bits, float *to)
{
    for (uint32_t i = 0; i < count; ++i) {
        float sum = 0;
        for (int k = 0; k < channels; ++k) sum += as_float(block.channel(k)[i], bits);
        to[i] = sum / static_cast<float>(channels);
    }
}

// Channel k of frame i lands at i * channels + k: in stereo, channel 1 of frame 3 goes to index 7.
void interleave(const BlockReader &block, int channels, uint32_t count, bool bits, float *to)
{
    for (int k = 0; k < channels; ++k) {
        const int *from = block.channel(k);
        for (uint32_t i = 0; i < count; ++i)
            to[static_cast<size_t>(i) * channels + k] = as_float(from[i], bits);
    }
}

// A writer that comes back has taken over the stream; on null the caller keeps it. The float flag
// reaches only the AIFF and raw writers. FLAC and WAVE are given just the width, so the caller has
// to ask the finished writer whether it stores floats.
std::unique_ptr<juce::AudioFormatWriter> make_writer(t_jsoundfile *x, juce::OutputStream *stream,
                                                     uint32_t channels, int32_t bits,
                                                     bool isfloat)
{
    const double rate = x->samplerate;
    juce::AudioFormatWriter *writer = nullptr;
    switch (x->format) {
    case ZOL_FOURCC('F', 'L', 'A', 'C'): {
        juce::FlacAudioFormat flac;
        writer = audioformat_newwriter(flac, stream, rate, channels, bits);
        break;
    }
    case ZOL_FOURCC('W', 'A', 'V', 'E'): {
        juce::WavAudioFormat wav;
        writer = audioformat_newwriter(wav, stream, rate, channels, bits);
        break;
    }
    case ZOL_FOURCC('A', 'I', 'F', 'F'):
        writer = AiffcAudioFormatWriter::create(stream, rate, channels,
                                                static_cast<unsigned int>(bits), isfloat);
        break;
    default:
        writer = audioformat_hooks.rawaudioformat_newwriter(stream, rate, channels, bits, isfloat);
        break;
    }
    return std::unique_ptr<juce::AudioFormatWriter>(writer);
}

/* Writes every frame through writer in blocks; false when a write fails. */
bool write_frames(juce::AudioFormatWriter &writer, const float *in, uint32_t frames,
                  uint32_t channels, bool isfloat)
{
    std::vector<int> samples(static_cast<size_t>(channels) * block_frames);
    // One entry more than there are channels, so the list ends in a null pointer.
    std::vector<const int *> pointers(static_cast<size_t>(channels) + 1, nullptr);
    for (size_t k = 0; k < channels; ++k) pointers[k] = samples.data() + k * block_frames;
    for (uint32_t done = 0; done < frames;) {
        // 20000 frames go out as 8192, 8192 and 3616.
        const uint32_t count = std::min(frames - done, block_frames);
        const float *from = in + static_cast<size_t>(done) * channels;
        for (size_t k = 0; k < channels; ++k) {
            int *to = samples.data() + k * block_frames;
            for (uint32_t i = 0; i < count; ++i) {
                const float v = from[static_cast<size_t>(i) * channels + k];
                if (isfloat) {
                    std::memcpy(to + i, &v, sizeof v);  // the bit pattern, unchanged
                } else {
                    to[i] = as_integer(v);
                }
            }
        }
        if (!writer.write(pointers.data(), static_cast<int>(count))) return false;
        done += count;
    }
    return true;
}

}  // namespace

void jsoundfile_readfloats(t_jsoundfile *x, float *out, uint32_t start, uint32_t count,
                           int32_t channels) noexcept
{
    juce::AudioFormatReader *reader = x->media->reader.get();
    if (!reader || !out || count == 0 || channels <= 0) return;
    try {
        const auto filechannels = static_cast<int>(reader->numChannels);
        // Only one channel asked of a file with several is averaged, and then all the file's
        // channels must be read. Otherwise just the requested number is read, so two channels of a
        // six-channel file are its first two.
        const bool mixdown = filechannels > 1 && channels == 1;
        const int reading = mixdown ? filechannels : channels;
        const bool bits = reader->usesFloatingPointData || x->forcefloat;
        BlockReader block(reading);
        for (uint32_t done = 0; done < count;) {
            const auto n = std::min(count - done, block_frames);
            // `start` is widened before the addition, so the sum cannot wrap at 32 bits. A failed
            // read ends the call with the earlier blocks already in `out` and the later part not
            // written.
            if (!block.read(*reader, static_cast<juce::int64>(start) + done,
                            static_cast<int>(n))) {
                cpost("jsoundfile fail\n");
                return;
            }
            float *to = out + static_cast<size_t>(done) * static_cast<size_t>(channels);
            if (mixdown) {
                mix(block, filechannels, n, bits, to);
            } else {
                interleave(block, channels, n, bits, to);
            }
            done += n;
        }
    } catch (...) {
        cpost("jsoundfile fail\n");
    }
}

int32_t jsoundfile_writefloats(t_jsoundfile *x, const float *in, uint32_t frames,
                               uint32_t channels, int32_t bits, t_ptr_int isfloat) noexcept
{
    const uint64_t bytes = static_cast<uint64_t>(frames) * channels * 4;
    // Zero frames or zero channels make the product 0 and end here, before any file is touched.
    if (bytes == 0 || !in) return -1;
    // Only the low byte counts: 0x100 is taken as false.
    const bool floatflag = (isfloat & 0xFF) != 0;
    if (bits == 0) bits = 24;
    JSoundfileMedia &m = *x->media;
    try {
        if (!m.hasfile) {
            error("%s", no_stream_error);
            return -1;
        }
        // Declared before the stream and the writer and so destroyed after them: on an early
        // return the file is closed by the time this object deletes it.
        juce::TemporaryFile temporary(m.file, juce::TemporaryFile::useHiddenFile);
        // The buffer is no larger than the samples need: 1000 stereo frames ask for 8000 bytes,
        // long files for 1 MiB.
        auto stream = std::make_unique<juce::FileOutputStream>(
            temporary.getFile(), std::min<size_t>(bytes, stream_buffer_most));
        if (stream->failedToOpen()) {
            error("%s", no_stream_error);
            return -1;
        }
        std::unique_ptr<juce::AudioFormatWriter> writer =
            make_writer(x, stream.get(), channels, bits, floatflag);
        if (!writer) {
            error("%s", bogus_format_error);
            return -1;
        }
        // Until this release both pointers lead to the same stream, which would be deleted twice
        // if the function were left in between.
        stream.release();  // the writer's now
        // A writer that stores floats (the toolkit's 32-bit WAVE) takes float bits whatever
        // the flag says: integers there would be read back as floats, which is noise.
        const bool asfloat = floatflag || writer->isFloatingPoint();
        bool written = write_frames(*writer, in, frames, channels, asfloat);
        // Has to come before the rename: destroying the writer completes the header where the
        // format needs it, then flushes and closes the stream. It also runs after a failed write,
        // so the temporary file is closed before it is deleted.
        writer.reset();  // finishes the file
        if (!written) {
            error("%s", no_memory_error);
            return -1;
        }
        if (!temporary.overwriteTargetFileWithTemporary()) {
            error("%s", no_stream_error);
            return -1;
        }
        return 0;
    } catch (const std::bad_alloc &) {
        error("%s", no_memory_error);
        return -1;
    } catch (...) {
        return -1;
    }
}
