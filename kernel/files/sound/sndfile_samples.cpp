// SPDX-License-Identifier: GPL-3.0-or-later
/* Samples as big-endian bytes: the one writing loop of the sample-file writers that store the
   top bytes of each 32-bit sample, most significant first, in blocks so that a long write
   needs no buffer of its size. */
#include "kernel/files/sound/sndfile_samples.h"

#include <algorithm>

namespace {

constexpr int samples_block_frames = 16384;

void samples_interleave(const int *const *sources, size_t present, size_t channels, size_t first,
                size_t count, size_t width, unsigned char *out)
{
    for (size_t i = first; i < first + count; ++i) {
        for (size_t k = 0; k < channels; ++k) {
            const uint32_t word = k < present ? static_cast<uint32_t>(sources[k][i]) : 0u;
            for (size_t b = 0; b < width; ++b)
                *out++ = static_cast<unsigned char>(word >> (24 - 8 * b));
        }
    }
}

}  // namespace

int64_t sndfile_writesamples_be(juce::OutputStream &out, const int *const *samples,
                                size_t channels, int count, size_t width,
                                std::vector<unsigned char> &buffer)
{
    // The arrays end at the first null, as writers are handed them: from there on, silence.
    size_t present = 0;
    while (samples && present < channels && samples[present]) present++;
    int64_t written = 0;
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, samples_block_frames);
        buffer.resize(static_cast<size_t>(n) * channels * width);
        samples_interleave(samples, present, channels, static_cast<size_t>(done),
                           static_cast<size_t>(n), width, buffer.data());
        if (!out.write(buffer.data(), buffer.size())) return -1;
        written += static_cast<int64_t>(buffer.size());
        done += n;
    }
    return written;
}
