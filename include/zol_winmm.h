// SPDX-License-Identifier: GPL-3.0-or-later
/* The multimedia wave device layer the wave drivers call (libZolAudio.so), with the system's
   own names: device lists and capabilities, wave-in and wave-out devices fed with queued wave
   headers, auto-reset events, the performance counter, sleeps, the timer resolution, thread
   priority and the shell call that opens the sound control panel.
   The devices are declared: by winmm_declare_devices, else by the environment variable
   ZOL_WINMM_DEVICES ("none" for empty lists; any other value: as unset), else two input and
   two output devices, the first of each on the system's sound device, the second on the
   timer. A device consumes (output) or fills (input) one queued header after another at its
   rate, from a thread of its own, marks it done and signals the event it was opened with.
   Time on the devices, the counter, sleeps and waits runs at the speed factor (1: real time).
   The calls that record what they were asked (priority, timer resolution, shell) keep the
   values for winmm_record. Any thread. */
#pragma once

#include <uchar.h>

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef uint32_t MMRESULT;
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NOMEM 7
#define MMSYSERR_INVALPARAM 11
#define WAVERR_BADFORMAT 32
#define WAVERR_STILLPLAYING 33
#define WAVERR_UNPREPARED 34

#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_QUERY 0x0001
#define CALLBACK_NULL 0x00000000
#define CALLBACK_EVENT 0x00050000

#define WHDR_DONE 0x00000001
#define WHDR_PREPARED 0x00000002
#define WHDR_INQUEUE 0x00000010

#define TIME_SAMPLES 0x0002

#define WAIT_OBJECT_0 0
#define WAIT_TIMEOUT 258
#define INFINITE 0xFFFFFFFFu

typedef struct winmm_device *HWAVEIN;
typedef struct winmm_device *HWAVEOUT;
typedef struct winmm_event *HANDLE;

#pragma pack(push, 1)
typedef struct {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
} WAVEFORMATEX; /* 18 bytes */
#pragma pack(pop)

typedef struct wavehdr_tag {
    char *lpData;
    uint32_t dwBufferLength;
    uint32_t dwBytesRecorded;
    uintptr_t dwUser;
    uint32_t dwFlags;
    uint32_t dwLoops;
    struct wavehdr_tag *lpNext;
    uintptr_t reserved;
} WAVEHDR; /* 48 bytes */

typedef struct {
    uint16_t wMid;
    uint16_t wPid;
    uint32_t vDriverVersion;
    char16_t szPname[32];
    uint32_t dwFormats;
    uint16_t wChannels;
    uint16_t wReserved1;
    uint32_t dwSupport;
} WAVEOUTCAPSW, WAVEINCAPSW;

typedef struct {
    uint32_t wType;
    union {
        uint32_t ms;
        uint32_t sample;
        uint32_t cb;
    } u;
} MMTIME;

typedef struct {
    uint32_t cbSize;
    uint32_t fMask;
    void *hwnd;
    const char *lpVerb;
    const char *lpFile;
    const char *lpParameters;
    const char *lpDirectory;
    int32_t nShow;
    HANDLE hProcess;
} SHELLEXECUTEINFOA;
#define SEE_MASK_NOCLOSEPROCESS 0x00000040

/* Failures a declared device can be given: each makes that call of the device answer
   MMSYSERR_ERROR (WINMM_FAIL_CAPS: its capabilities cannot be read). */
#define WINMM_FAIL_CAPS 0x01
#define WINMM_FAIL_OPEN 0x02
#define WINMM_FAIL_PREPARE 0x04
#define WINMM_FAIL_QUEUE 0x08 /* waveOutWrite, waveInAddBuffer */
#define WINMM_FAIL_START 0x10 /* waveOutRestart, waveInStart */
#define WINMM_FAIL_POSITION 0x20
#define WINMM_FAIL_SOUND 0x80 /* the system's sound device does not open for it */

typedef struct winmm_device_decl {
    const char *name;      /* UTF-8; null is a name that does not convert */
    int32_t input;         /* 1 wave-in, 0 wave-out */
    const int32_t *rates;  /* the rates it opens at; null: any */
    int32_t rate_count;
    uint32_t failures;     /* WINMM_FAIL_ bits */
    int16_t input_sample;  /* what an input device records, on both channels */
} t_winmm_device_decl;

/* The device set from now on; devices open now are not touched. */
ZOL_API void winmm_declare_devices(const t_winmm_device_decl *devices, int32_t count) ZOL_NOEXCEPT;
ZOL_API void winmm_set_failures(int32_t input, uint32_t index, uint32_t failures) ZOL_NOEXCEPT;
ZOL_API void winmm_set_speed(double factor) ZOL_NOEXCEPT;
/* on: the device plays (records) through the system's sound device (zol_audiodevice.h) from
   its next open, at the device's own pace; where that device does not open at the format's
   rate it says so once on the console and runs on the clock as any other. The default set's
   first device each way does so. */
ZOL_API void winmm_set_sound(int32_t input, uint32_t index, int32_t on) ZOL_NOEXCEPT;
/* The sound device of every device playing or recording through it now fails at its next
   buffer, as one that goes away does. */
ZOL_API void winmm_fail_sound(void) ZOL_NOEXCEPT;

/* What the layer was asked, and its devices' state. */
typedef struct winmm_record {
    int32_t timer_periods;      /* timeBeginPeriod calls not yet ended */
    int32_t last_period;        /* the last resolution asked for, in ms */
    int32_t thread_priority;    /* the last SetThreadPriority value */
    int32_t open_devices;       /* devices not yet closed */
    int32_t queued_at_reset;    /* output headers still queued at the last waveOutReset */
    int32_t shell_calls;        /* ShellExecuteExA calls */
    char shell_file[64];        /* the file of the last one */
    int32_t sound_devices;      /* open devices playing or recording through the sound device */
    int32_t sound_peak;         /* the largest 16-bit magnitude played through it since a
                                   device last started on it */
    int64_t sound_frames;       /* frames played and recorded through it */
} t_winmm_record;
ZOL_API void winmm_record(t_winmm_record *out) ZOL_NOEXCEPT;

ZOL_API uint32_t waveInGetNumDevs(void) ZOL_NOEXCEPT;
ZOL_API uint32_t waveOutGetNumDevs(void) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveInGetDevCapsW(uintptr_t id, WAVEINCAPSW *caps, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveOutGetDevCapsW(uintptr_t id, WAVEOUTCAPSW *caps,
                                    uint32_t size) ZOL_NOEXCEPT;

/* callback: the event (CALLBACK_EVENT) signalled as each header is done. */
ZOL_API MMRESULT waveOutOpen(HWAVEOUT *out, uint32_t id, const WAVEFORMATEX *format,
                             uintptr_t callback, uintptr_t instance, uint32_t flags) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveOutPrepareHeader(HWAVEOUT h, WAVEHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveOutUnprepareHeader(HWAVEOUT h, WAVEHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveOutWrite(HWAVEOUT h, WAVEHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveOutPause(HWAVEOUT h) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveOutRestart(HWAVEOUT h) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveOutReset(HWAVEOUT h) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveOutGetPosition(HWAVEOUT h, MMTIME *time, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveOutClose(HWAVEOUT h) ZOL_NOEXCEPT;

ZOL_API MMRESULT waveInOpen(HWAVEIN *out, uint32_t id, const WAVEFORMATEX *format,
                            uintptr_t callback, uintptr_t instance, uint32_t flags) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveInPrepareHeader(HWAVEIN h, WAVEHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveInUnprepareHeader(HWAVEIN h, WAVEHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveInAddBuffer(HWAVEIN h, WAVEHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveInStart(HWAVEIN h) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveInStop(HWAVEIN h) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveInReset(HWAVEIN h) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveInGetPosition(HWAVEIN h, MMTIME *time, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT waveInClose(HWAVEIN h) ZOL_NOEXCEPT;

/* Auto-reset (manual 0) or manual-reset events. */
ZOL_API HANDLE CreateEventA(void *attributes, int32_t manual, int32_t initial,
                            const char *name) ZOL_NOEXCEPT;
ZOL_API int32_t SetEvent(HANDLE event) ZOL_NOEXCEPT;
ZOL_API uint32_t WaitForSingleObject(HANDLE event, uint32_t milliseconds) ZOL_NOEXCEPT;
ZOL_API int32_t CloseHandle(HANDLE event) ZOL_NOEXCEPT;

ZOL_API void Sleep(uint32_t milliseconds) ZOL_NOEXCEPT;
ZOL_API int32_t QueryPerformanceCounter(int64_t *count) ZOL_NOEXCEPT;
ZOL_API int32_t QueryPerformanceFrequency(int64_t *frequency) ZOL_NOEXCEPT;
ZOL_API MMRESULT timeBeginPeriod(uint32_t milliseconds) ZOL_NOEXCEPT;
ZOL_API MMRESULT timeEndPeriod(uint32_t milliseconds) ZOL_NOEXCEPT;
ZOL_API HANDLE GetCurrentThread(void) ZOL_NOEXCEPT;
ZOL_API int32_t SetThreadPriority(HANDLE thread, int32_t priority) ZOL_NOEXCEPT;
/* Records the call and starts nothing: hProcess comes back null. */
ZOL_API int32_t ShellExecuteExA(SHELLEXECUTEINFOA *info) ZOL_NOEXCEPT;

/* MIDI devices of the same layer: midiIn/midiOut with their capabilities, the device interface
   query, short and long messages through headers, and an input callback called from a thread
   of the device's own. Declared devices replace the set (a device unplugged is one left out);
   handles open before keep working. Output devices log what they are sent; input devices
   receive what winmm_midi_input gives them. */
typedef struct winmm_midi *HMIDIIN;
typedef struct winmm_midi *HMIDIOUT;

typedef struct midihdr_tag {
    char *lpData;
    uint32_t dwBufferLength;
    uint32_t dwBytesRecorded;
    uintptr_t dwUser;
    uint32_t dwFlags;
    struct midihdr_tag *lpNext;
    uintptr_t reserved;
    uint32_t dwOffset;
    uintptr_t dwReserved[8];
} MIDIHDR;

#define MHDR_DONE 0x00000001
#define MHDR_PREPARED 0x00000002
#define MHDR_INQUEUE 0x00000004
#define MIM_OPEN 0x3C1
#define MIM_CLOSE 0x3C2
#define MIM_DATA 0x3C3
#define MIM_LONGDATA 0x3C4
#define CALLBACK_FUNCTION 0x00030000
#define MIDI_IO_STATUS 0x00000020
#define DRV_QUERYDEVICEINTERFACE 0x80C

typedef struct {
    uint16_t wMid;
    uint16_t wPid;
    uint32_t vDriverVersion;
    char szPname[32];
    uint32_t dwSupport;
} MIDIINCAPSA, MIDIOUTCAPSA;

typedef void (*t_midi_callback)(HMIDIIN handle, uint32_t message, uintptr_t instance,
                                uintptr_t param1, uintptr_t param2);

/* WINMM_FAIL_CAPS, WINMM_FAIL_OPEN, WINMM_FAIL_START and WINMM_FAIL_PREPARE as for wave
   devices; WINMM_FAIL_BUSY keeps every long message queued until a reset. */
#define WINMM_FAIL_BUSY 0x40

typedef struct winmm_midi_decl {
    const char *name;       /* the product name */
    const char *interface;  /* UTF-8; null or empty: the device reports none */
    int32_t input;
    uint32_t failures;
} t_winmm_midi_decl;

ZOL_API void winmm_declare_midi(const t_winmm_midi_decl *devices, int32_t count) ZOL_NOEXCEPT;
/* Queues bytes for the open input device of that index: up to 3 bytes not starting with 0xF0
   arrive as one short message, anything else in the first queued header. */
ZOL_API void winmm_midi_input(uint32_t index, const unsigned char *bytes,
                              int32_t count) ZOL_NOEXCEPT;
/* Waits until every input queued so far has been handed to its callback. */
ZOL_API void winmm_midi_flush(void) ZOL_NOEXCEPT;
/* The callback the open input device of that index calls, with its instance and handle, for
   a benchmark to call as the device's thread does; 0 when no such device is open. */
ZOL_API int32_t winmm_midi_input_callback(uint32_t index, t_midi_callback *callback,
                                          uintptr_t *instance, HMIDIIN *handle) ZOL_NOEXCEPT;
/* The output log since the last take, one message a line ("<name> 90 3c 64"); the bytes
   written into out, cut to size. */
ZOL_API void winmm_midi_take_log(char *out, int32_t size) ZOL_NOEXCEPT;
ZOL_API int32_t winmm_midi_open_count(void) ZOL_NOEXCEPT;

ZOL_API uint32_t midiInGetNumDevs(void) ZOL_NOEXCEPT;
ZOL_API uint32_t midiOutGetNumDevs(void) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiInGetDevCapsA(uintptr_t id, MIDIINCAPSA *caps, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiOutGetDevCapsA(uintptr_t id, MIDIOUTCAPSA *caps,
                                    uint32_t size) ZOL_NOEXCEPT;
/* The handle is the device index (cast) for DRV_QUERYDEVICEINTERFACE: param1 a char16_t
   buffer, param2 its size in bytes. */
ZOL_API MMRESULT midiInMessage(HMIDIIN handle, uint32_t message, uintptr_t param1,
                               uintptr_t param2) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiOutMessage(HMIDIOUT handle, uint32_t message, uintptr_t param1,
                                uintptr_t param2) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiInOpen(HMIDIIN *out, uint32_t id, uintptr_t callback, uintptr_t instance,
                            uint32_t flags) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiInStart(HMIDIIN h) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiInReset(HMIDIIN h) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiInClose(HMIDIIN h) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiInPrepareHeader(HMIDIIN h, MIDIHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiInUnprepareHeader(HMIDIIN h, MIDIHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiInAddBuffer(HMIDIIN h, MIDIHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiOutOpen(HMIDIOUT *out, uint32_t id, uintptr_t callback, uintptr_t instance,
                             uint32_t flags) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiOutShortMsg(HMIDIOUT h, uint32_t message) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiOutLongMsg(HMIDIOUT h, MIDIHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiOutPrepareHeader(HMIDIOUT h, MIDIHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiOutUnprepareHeader(HMIDIOUT h, MIDIHDR *hdr, uint32_t size) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiOutReset(HMIDIOUT h) ZOL_NOEXCEPT;
ZOL_API MMRESULT midiOutClose(HMIDIOUT h) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
