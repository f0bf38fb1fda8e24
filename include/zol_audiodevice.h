// SPDX-License-Identifier: GPL-3.0-or-later
/* The system's sound device (libZolAudio.so), which the null driver and the wave and
   looping-buffer device layers play and record through when one opens: JUCE's JACK device
   while a JACK server runs, else JUCE's default ALSA device. Once started, the device's own
   thread calls back once per device buffer with its input and output channels as 32-bit
   floats. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct audio_device t_audio_device;

/* The device's thread: read inputs[0..input_channels), fill outputs[0..output_channels), each
   frames long. */
typedef void (*t_audio_device_callback)(void *context, const float *const *inputs,
                                        int32_t input_channels, float *const *outputs,
                                        int32_t output_channels, int32_t frames);
/* Any thread of the device's: the device failed and calls back no more. */
typedef void (*t_audio_device_failed)(void *context);

/* The device opened with that many input and output channels (frames 0: its own buffer
   size), with the rate and buffer size it opened at; or null, with failure (size bytes)
   naming what did not open. */
ZOL_API t_audio_device *audio_device_open(int32_t inputs, int32_t outputs, double rate,
                                          int32_t frames, double *opened_rate,
                                          int32_t *opened_frames, char *failure,
                                          int32_t size) ZOL_NOEXCEPT;
/* Calls back from the device until audio_device_stop, which returns once no call runs. */
ZOL_API int32_t audio_device_start(t_audio_device *device, t_audio_device_callback callback,
                                   t_audio_device_failed failed, void *context) ZOL_NOEXCEPT;
ZOL_API void audio_device_stop(t_audio_device *device) ZOL_NOEXCEPT;
ZOL_API void audio_device_close(t_audio_device *device) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
