// SPDX-License-Identifier: GPL-3.0-or-later
/* The sound device the null driver plays through when one opens: JUCE's JACK device while a
   JACK server runs, else JUCE's ALSA default output. The device's callback thread calls back
   once per device buffer with its output channels as 32-bit floats. */
#pragma once

#include <cstdint>
#include <string>

struct AudioDevice;

/* Audio thread of the device: fill outputs[0..channels)[0..frames). */
typedef void (*t_audio_device_callback)(void *context, float *const *outputs, int32_t channels,
                                        int32_t frames);

/* The opened device with its rate and buffer size, or null with *failure naming the device
   that did not open. Main thread. */
AudioDevice *audio_device_open(int32_t outputs, double rate, int32_t frames, double *opened_rate,
                               int32_t *opened_frames, std::string *failure);
/* Any thread of the device's: the device failed and plays no more. */
typedef void (*t_audio_device_failed)(void *context);

/* Calls back from the device until audio_device_stop, which returns once no call runs. */
bool audio_device_start(AudioDevice *device, t_audio_device_callback callback,
                        t_audio_device_failed failed, void *context);
void audio_device_stop(AudioDevice *device);
void audio_device_close(AudioDevice *device);
