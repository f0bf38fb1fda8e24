// SPDX-License-Identifier: GPL-3.0-or-later
/* What the engine's files share: the signal objects known to the engine, the chain built from
   them, and the engine's state that the chain and the output object read on the audio thread. */
#pragma once

#include "zol_audio.h"
#include "zol_audiodevice.h"

namespace zolaudio {

struct Chain;

/* Main thread. Signal objects in the order they were set up; is_box for a signal box, which
   is its own box in the patcher. */
void registry_add(t_object *x, int16_t *count, int16_t *flags, int32_t *disabled, void **slot,
                  int32_t signal_inlets, bool is_box);
void registry_remove(t_object *x);

/* Main thread. The chain of every signal object sorted from its signal cords, sources first;
   null with *loop set when the cords form a loop, null alone when memory ran out. */
Chain *chain_build(int32_t vectorsize, double samplerate, bool *loop);
void chain_free(Chain *chain);
/* Main thread, with the driver stopped: x no longer runs; what it fed reads silence. */
void chain_drop(Chain *chain, t_object *x);
bool chain_has(const Chain *chain, t_object *x);
/* Main thread: the signal objects in the chain and the perform routines it runs, the two
   counts the audio status object reports. */
void chain_sizes(const Chain *chain, int32_t *objects, int32_t *routines);
/* Audio thread: one vector; no locks, no allocation. */
void chain_run(Chain *chain, int32_t vectorsize);

/* Main thread. The DSP object's tables of the current driver (emptied without one); the list
   of drivers, made once, before any full driver (information-only drivers are made for it);
   selector sent to every audio status object. */
void status_tables_fill(t_dspobject *x);
void status_driverlist_fill(t_dspobject *x);
void status_notify(const char *selector);

/* Any thread: the driver header while audio runs, else null. */
t_drv_header *engine_running_driver();
/* Main thread: stops the audio when it runs, lets fn change the chain, starts it again. */
void engine_with_chain_stopped(void (*fn)(Chain *chain, t_object *x), t_object *x);
/* Main thread: audio on or off, as the output object's "int" and the DSP object ask. */
void engine_start();
void engine_stop();
/* Main thread: signal objects or their cords changed; while audio runs, the chain is built
   again on the main queue's next pass. */
void engine_chain_changed();

/* Any thread: the device layers' speed factor (1: real time). */
double device_speed();

/* Any thread: the system's sound device for one direction of the stereo 16-bit device name of
   a device layer, opened at rate; null, after one console line saying that device runs on
   its clock, when it does not open at that rate or refused is set. */
t_audio_device *sound_open(const char *layer, const char *name, bool input, uint32_t rate,
                           bool refused);
/* The sound device's thread: n interleaved stereo frames to the device's channels from frame
   at on, the largest magnitude kept in *peak; and back from them (no channels: silence). */
void sound_play(const int16_t *frames, float *const *channels, int32_t count, int32_t at,
                int32_t n, int32_t *peak);
void sound_record(const float *const *channels, int32_t count, int32_t at, int16_t *frames,
                  int32_t n);
void sound_silence(float *const *channels, int32_t count, int32_t from, int32_t frames);

}  // namespace zolaudio
