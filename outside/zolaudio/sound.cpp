// SPDX-License-Identifier: GPL-3.0-or-later
/* What the wave and looping-buffer device layers share to play and record through the
   system's sound device: opening it at a device's rate, with one console line when it does
   not, and the 16-bit stereo frames to and from its float channels. */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "outside/zolaudio/zolaudio_internal.h"
#include "zol_post.h"

t_audio_device *zolaudio::sound_open(const char *layer, const char *name, bool input,
                                     uint32_t rate, bool refused)
{
    char failure[256] = "";
    double opened_rate = 0;
    int32_t frames = 0;
    t_audio_device *device = nullptr;
    if (!refused)
        device = audio_device_open(input ? 2 : 0, input ? 0 : 2, rate, 0, &opened_rate, &frames,
                                   failure, sizeof failure);
    std::string why = refused ? "the sound device is refused it" : failure;
    if (device && (opened_rate != rate || frames < 1)) {
        audio_device_close(device);
        device = nullptr;
        why = "the sound device opens at " + std::to_string(static_cast<int64_t>(opened_rate)) +
              " Hz, not " + std::to_string(rate);
    }
    if (!device) error("%s: \"%s\" runs on its clock: %s", layer, name, why.c_str());
    return device;
}

void zolaudio::sound_play(const int16_t *frames, float *const *channels, int32_t count,
                          int32_t at, int32_t n, int32_t *peak)
{
    constexpr float scale = 1.0f / 32768.0f;
    int32_t most = *peak;
    for (int32_t c = 0; c < count; ++c) {
        float *out = channels[c];
        if (!out) continue;
        if (c > 1) {
            std::fill(out + at, out + at + n, 0.0f);
            continue;
        }
        for (int32_t k = 0; k < n; ++k) {
            int16_t v = frames[2 * k + c];
            out[at + k] = v * scale;
            most = std::max(most, std::abs(static_cast<int32_t>(v)));
        }
    }
    *peak = most;
}

void zolaudio::sound_record(const float *const *channels, int32_t count, int32_t at,
                            int16_t *frames, int32_t n)
{
    for (int32_t side = 0; side < 2; ++side) {
        const float *in = count > side ? channels[side] : count > 0 ? channels[0] : nullptr;
        for (int32_t k = 0; k < n; ++k) {
            float v = in ? in[at + k] : 0.0f;
            // Clipped to the 16-bit range; not a number records silence.
            float clipped = v > -1.0f ? (v < 1.0f ? v : 1.0f) : (v <= -1.0f ? -1.0f : 0.0f);
            frames[2 * k + side] = static_cast<int16_t>(std::lrint(clipped * 32767.0f));
        }
    }
}

void zolaudio::sound_silence(float *const *channels, int32_t count, int32_t from, int32_t frames)
{
    if (from >= frames) return;
    for (int32_t c = 0; c < count; ++c)
        if (channels[c]) std::fill(channels[c] + from, channels[c] + frames, 0.0f);
}
