// SPDX-License-Identifier: GPL-3.0-or-later
/* The ReWire device interface that RewireBridge.so exports to a ReWire host, with the host's
   records at the offsets the host lays them out (only the fields the library touches). Plain C
   so that a host written in any language can declare them. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RWDEF_EXPORT __attribute__((visibility("default")))

/* Byte offsets of the host's records. */
enum {
    rwdef_in_event_count = 16,
    rwdef_in_events = 24,
    rwdef_in_wanted = 32,
    rwdef_in_buffers = 64,
    rwdef_in_position = 2112,
    rwdef_in_frames = 2116,
    rwdef_in_playing = 2120,
    rwdef_in_tempo = 2124,
    rwdef_in_numerator = 2128,
    rwdef_in_denominator = 2132,
    rwdef_in_loop_start = 2136,
    rwdef_in_loop_end = 2140,
    rwdef_in_loop_on = 2144,
    rwdef_in_size = 2148,
    rwdef_out_event_count = 16,
    rwdef_out_event_capacity = 20,
    rwdef_out_events = 24,
    rwdef_out_served = 32,
    rwdef_out_size = 64,
    rwdef_info_name = 4,
    rwdef_info_channels = 36,
    rwdef_info_channel_names = 40,
    rwdef_info_default_set = 8232,
    rwdef_info_stereo_set = 8264,
    rwdef_info_max_events = 8280,
    rwdef_info_version = 8284,
    rwdef_info_size = 8288,
};

/* Host event types. */
enum {
    rwdef_ev_midi = 10,
    rwdef_ev_reposition = 11,
    rwdef_ev_signature = 12,
    rwdef_ev_tempo = 13,
    rwdef_ev_loop = 14,
    rwdef_ev_play = 15,
    rwdef_ev_stop = 16,
    rwdef_ev_passed = 100,
    rwdef_ev_info_changed = 101,
};

RWDEF_EXPORT int32_t RWDEFOpenDevice(const void *open_record);
RWDEF_EXPORT int32_t RWDEFCloseDevice(void);
RWDEF_EXPORT int32_t RWDEFSetAudioInfo(const void *audio_record);
RWDEF_EXPORT int32_t RWDEFGetDeviceInfo(void *info);
RWDEF_EXPORT int32_t RWDEFGetDeviceNameAndVersion(int32_t *version, char *name);
RWDEF_EXPORT int32_t RWDEFGetEventInfo(void *info);
RWDEF_EXPORT int32_t RWDEFGetEventBusInfo(uint16_t bus, void *info);
RWDEF_EXPORT int32_t RWDEFGetEventChannelInfo(const void *id, void *info);
RWDEF_EXPORT int32_t RWDEFGetEventControllerInfo(const void *id, uint16_t controller, void *info);
RWDEF_EXPORT int32_t RWDEFGetEventNoteInfo(const void *id, uint16_t note, void *info);
RWDEF_EXPORT int32_t RWDEFIdle(void);
RWDEF_EXPORT int32_t RWDEFIsPanelAppLaunched(void);
RWDEF_EXPORT int32_t RWDEFLaunchPanelApp(void);
RWDEF_EXPORT int32_t RWDEFQuitPanelApp(void);
RWDEF_EXPORT int32_t RWDEFIsCloseOK(void);
RWDEF_EXPORT int32_t RWDEFDriveAudio(const void *input, void *output);

#ifdef __cplusplus
}
#endif
