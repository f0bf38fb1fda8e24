// SPDX-License-Identifier: GPL-3.0-or-later
/* The looping-buffer sound device layer beside the wave layer (libZolAudio.so), with the
   system's own names, the object calls written as functions of the object: COM start and end
   per thread, the device enumerations, the sound object (cooperative level, primary and
   secondary buffers) and the capture object (capture buffers), and the buffers' play, stop,
   restore, cursor, lock and unlock calls.
   The devices are declared: by dsound_declare_devices, else by the environment variable
   ZOL_DSOUND_DEVICES ("none" for empty lists; any other value: as unset), else the system's
   default device (reported without a GUID), one device on the system's sound device and one
   on the clock each way. A playing buffer's cursors move at its format's rate times the
   wave layer's speed factor (winmm_set_speed); a capture buffer's locked bytes are what the
   device recorded, its declared sample on both channels. Any thread. */
#pragma once

#include <uchar.h>

#include "zol_winmm.h"

ZOL_EXTERN_C_BEGIN

typedef int32_t HRESULT;
#define DS_OK 0
#define S_FALSE 1
#define E_FAIL ((HRESULT)0x80004005)
#define DSERR_GENERIC ((HRESULT)0x80004005)
#define DSERR_INVALIDPARAM ((HRESULT)0x80070057)
#define DSERR_BUFFERLOST ((HRESULT)0x88780096)
#define DSERR_NODRIVER ((HRESULT)0x88780078)
#define DSERR_INVALIDCALL ((HRESULT)0x88780032)

#define DSSCL_PRIORITY 2
#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_GLOBALFOCUS 0x00008000
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000
#define DSBPLAY_LOOPING 0x00000001
#define DSCBSTART_LOOPING 0x00000001

typedef struct {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;

typedef struct {
    uint32_t dwSize;
    uint32_t dwFlags;
    uint32_t dwBufferBytes;
    uint32_t dwReserved;
    WAVEFORMATEX *lpwfxFormat;
    GUID guid3DAlgorithm;
} DSBUFFERDESC;

typedef struct {
    uint32_t dwSize;
    uint32_t dwFlags;
    uint32_t dwBufferBytes;
    uint32_t dwReserved;
    WAVEFORMATEX *lpwfxFormat;
    uint32_t dwFXCount;
    void *lpDSCFXDesc;
} DSCBUFFERDESC;

typedef struct dsound_object *LPDIRECTSOUND;
typedef struct dsound_object *LPDIRECTSOUNDCAPTURE;
typedef struct dsound_buffer *LPDIRECTSOUNDBUFFER;
typedef struct dsound_buffer *LPDIRECTSOUNDCAPTUREBUFFER;

/* Called once per device; answering 0 ends the enumeration. guid is null for the system's
   default device. */
typedef int32_t (*LPDSENUMCALLBACKW)(GUID *guid, const char16_t *description,
                                     const char16_t *module, void *context);

/* Failures a declared device can be given: each makes that call answer an error. */
#define DSOUND_FAIL_CREATE 0x01      /* DirectSoundCreate, DirectSoundCaptureCreate */
#define DSOUND_FAIL_COOPERATIVE 0x02 /* SetCooperativeLevel */
#define DSOUND_FAIL_PRIMARY 0x04     /* the primary buffer */
#define DSOUND_FAIL_FORMAT 0x08      /* SetFormat of the primary buffer */
#define DSOUND_FAIL_BUFFER 0x10      /* the secondary or capture buffer */
#define DSOUND_FAIL_PLAY 0x20        /* Play, capture Start */
#define DSOUND_FAIL_POSITION 0x40    /* GetCurrentPosition */
#define DSOUND_FAIL_LOCK 0x80
#define DSOUND_FAIL_SOUND 0x100      /* the system's sound device does not open for it */

typedef struct dsound_device_decl {
    const char *name;     /* UTF-8; null is a name that does not convert */
    int32_t input;        /* 1 capture device, 0 output device */
    int32_t has_guid;     /* 0: reported as the system's default device */
    uint32_t failures;    /* DSOUND_FAIL_ bits */
    int16_t input_sample; /* what a capture device records, on both channels */
} t_dsound_device_decl;

/* The device set from now on; objects made before are not touched. */
ZOL_API void dsound_declare_devices(const t_dsound_device_decl *devices,
                                    int32_t count) ZOL_NOEXCEPT;
/* index counts the declared devices of that direction, with and without a GUID. */
ZOL_API void dsound_set_failures(int32_t input, uint32_t index, uint32_t failures) ZOL_NOEXCEPT;
/* on: the device's output or capture buffers play (record) through the system's sound device
   (zol_audiodevice.h) from the next one made, their cursors moving as that device plays;
   where it does not open at the buffer's rate it says so once on the console and the buffer
   runs on the clock as any other. The default set's first device with a GUID each way does
   so. index as for dsound_set_failures. */
ZOL_API void dsound_set_sound(int32_t input, uint32_t index, int32_t on) ZOL_NOEXCEPT;
/* The sound device of every buffer playing or recording through it now fails at its next
   buffer, as one that goes away does. */
ZOL_API void dsound_fail_sound(void) ZOL_NOEXCEPT;
/* The next CoInitialize calls fail while on is non-zero. */
ZOL_API void dsound_fail_com(int32_t on) ZOL_NOEXCEPT;
/* The next Play or Lock of an output buffer finds it lost; its Restore then fails (reporting
   a lost buffer) failed_restores times before it succeeds. */
ZOL_API void dsound_lose_buffer(int32_t failed_restores) ZOL_NOEXCEPT;

/* What the layer was asked, and its objects' state. */
typedef struct dsound_record {
    int32_t com_threads;      /* CoInitialize successes not yet ended */
    int32_t objects;          /* sound and capture objects not yet released */
    int32_t buffers;          /* buffers not yet released */
    int32_t cooperative_level;/* the last level set */
    void *cooperative_window; /* the window it was set for */
    int32_t restores;         /* restores that succeeded */
    int32_t playing;          /* buffers playing or capturing */
    int32_t last_output_bytes;   /* size of the last output buffer released */
    int32_t last_output_nonzero; /* its bytes that were not silence when released */
    int32_t output_peak;      /* the largest sample magnitude unlocked into an output buffer */
    int32_t sound_buffers;    /* buffers playing or recording through the sound device */
    int32_t sound_peak;       /* the largest magnitude played through it since a buffer last
                                 started on it */
    int64_t sound_frames;     /* frames played and recorded through it */
} t_dsound_record;
ZOL_API void dsound_record(t_dsound_record *out) ZOL_NOEXCEPT;
/* Clears output_peak. */
ZOL_API void dsound_clear_peak(void) ZOL_NOEXCEPT;

ZOL_API HRESULT CoInitialize(void *reserved) ZOL_NOEXCEPT;
ZOL_API void CoUninitialize(void) ZOL_NOEXCEPT;

ZOL_API HRESULT DirectSoundEnumerateW(LPDSENUMCALLBACKW callback, void *context) ZOL_NOEXCEPT;
ZOL_API HRESULT DirectSoundCaptureEnumerateW(LPDSENUMCALLBACKW callback,
                                             void *context) ZOL_NOEXCEPT;
ZOL_API HRESULT DirectSoundCreate(const GUID *device, LPDIRECTSOUND *out,
                                  void *outer) ZOL_NOEXCEPT;
ZOL_API HRESULT DirectSoundCaptureCreate(const GUID *device, LPDIRECTSOUNDCAPTURE *out,
                                         void *outer) ZOL_NOEXCEPT;

ZOL_API HRESULT IDirectSound_SetCooperativeLevel(LPDIRECTSOUND ds, void *window,
                                                 uint32_t level) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSound_CreateSoundBuffer(LPDIRECTSOUND ds, const DSBUFFERDESC *desc,
                                               LPDIRECTSOUNDBUFFER *out,
                                               void *outer) ZOL_NOEXCEPT;
ZOL_API uint32_t IDirectSound_Release(LPDIRECTSOUND ds) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundCapture_CreateCaptureBuffer(LPDIRECTSOUNDCAPTURE dsc,
                                                        const DSCBUFFERDESC *desc,
                                                        LPDIRECTSOUNDCAPTUREBUFFER *out,
                                                        void *outer) ZOL_NOEXCEPT;
ZOL_API uint32_t IDirectSoundCapture_Release(LPDIRECTSOUNDCAPTURE dsc) ZOL_NOEXCEPT;

ZOL_API HRESULT IDirectSoundBuffer_SetFormat(LPDIRECTSOUNDBUFFER b,
                                             const WAVEFORMATEX *format) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundBuffer_Play(LPDIRECTSOUNDBUFFER b, uint32_t reserved,
                                        uint32_t priority, uint32_t flags) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundBuffer_Stop(LPDIRECTSOUNDBUFFER b) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundBuffer_Restore(LPDIRECTSOUNDBUFFER b) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundBuffer_SetCurrentPosition(LPDIRECTSOUNDBUFFER b,
                                                      uint32_t position) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundBuffer_GetCurrentPosition(LPDIRECTSOUNDBUFFER b, uint32_t *play,
                                                      uint32_t *write) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundBuffer_Lock(LPDIRECTSOUNDBUFFER b, uint32_t offset, uint32_t bytes,
                                        void **part1, uint32_t *bytes1, void **part2,
                                        uint32_t *bytes2, uint32_t flags) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundBuffer_Unlock(LPDIRECTSOUNDBUFFER b, void *part1, uint32_t bytes1,
                                          void *part2, uint32_t bytes2) ZOL_NOEXCEPT;
ZOL_API uint32_t IDirectSoundBuffer_Release(LPDIRECTSOUNDBUFFER b) ZOL_NOEXCEPT;

ZOL_API HRESULT IDirectSoundCaptureBuffer_Start(LPDIRECTSOUNDCAPTUREBUFFER b,
                                                uint32_t flags) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundCaptureBuffer_Stop(LPDIRECTSOUNDCAPTUREBUFFER b) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundCaptureBuffer_GetCurrentPosition(LPDIRECTSOUNDCAPTUREBUFFER b,
                                                             uint32_t *capture,
                                                             uint32_t *read) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundCaptureBuffer_Lock(LPDIRECTSOUNDCAPTUREBUFFER b, uint32_t offset,
                                               uint32_t bytes, void **part1, uint32_t *bytes1,
                                               void **part2, uint32_t *bytes2,
                                               uint32_t flags) ZOL_NOEXCEPT;
ZOL_API HRESULT IDirectSoundCaptureBuffer_Unlock(LPDIRECTSOUNDCAPTUREBUFFER b, void *part1,
                                                 uint32_t bytes1, void *part2,
                                                 uint32_t bytes2) ZOL_NOEXCEPT;
ZOL_API uint32_t IDirectSoundCaptureBuffer_Release(LPDIRECTSOUNDCAPTUREBUFFER b) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
