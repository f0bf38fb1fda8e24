// SPDX-License-Identifier: GPL-3.0-or-later
/* The ASIO host layer beside the other device layers (libZolAudio.so): the installed-driver
   list, loading a driver by name, and the driver calls with the system's own names, over
   declared drivers. The list is the sub-keys of "software\asio" under HKEY_LOCAL_MACHINE in
   the registry stand-in (sysinfo_registry_subkeys), each with "clsid" and "description"
   values; a driver loads when a driver is declared under its clsid. The clsid "zol-sound" is
   always declared: two inputs and two outputs of 32-bit floats on the system's sound device
   (zol_audiodevice.h), or on the clock when that does not open at the driver's rate and
   buffer size. One driver is loaded at a time; a call made while none is loaded answers
   ASE_NotPresent. A loaded driver's callback thread runs from ASIOCreateBuffers to
   ASIODisposeBuffers and calls the buffer switch while the driver is started. Main thread
   unless a call says otherwise. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef int32_t ASIOError;
typedef int32_t ASIOBool;
typedef double ASIOSampleRate;

#define ASIOFalse 0
#define ASIOTrue 1

#define ASE_OK 0
#define ASE_SUCCESS 0x3f4847a0
#define ASE_NotPresent (-1000)
#define ASE_HWMalfunction (-999)
#define ASE_InvalidParameter (-998)
#define ASE_InvalidMode (-997)
#define ASE_SPNotAdvancing (-996)
#define ASE_NoClock (-995)
#define ASE_NoMemory (-994)

/* 64-bit values as two 32-bit words. */
typedef struct ASIOSamples {
    uint32_t hi;
    uint32_t lo;
} ASIOSamples;
typedef ASIOSamples ASIOTimeStamp; /* nanoseconds */

typedef struct ASIODriverInfo {
    int32_t asioVersion;
    int32_t driverVersion;
    char name[32];
    char errorMessage[124];
    void *sysRef;
} ASIODriverInfo;

typedef struct ASIOClockSource {
    int32_t index;
    int32_t associatedChannel;
    int32_t associatedGroup;
    ASIOBool isCurrentSource;
    char name[32];
} ASIOClockSource;

typedef struct ASIOChannelInfo {
    int32_t channel;
    ASIOBool isInput;
    ASIOBool isActive;
    int32_t channelGroup;
    int32_t type; /* the sample type: 0 to 27 as the converters number them */
    char name[32];
} ASIOChannelInfo;

typedef struct ASIOBufferInfo {
    ASIOBool isInput;
    int32_t channelNum;
    void *buffers[2]; /* the two halves; the driver's memory */
} ASIOBufferInfo;

#define kSystemTimeValid 1
#define kSamplePositionValid 2

typedef struct ASIOTimeInfo {
    double speed;
    ASIOTimeStamp systemTime;
    ASIOSamples samplePosition;
    ASIOSampleRate sampleRate;
    uint32_t flags;
    char reserved[12];
} ASIOTimeInfo;

typedef struct ASIOTimeCode {
    double speed;
    ASIOSamples timeCodeSamples;
    uint32_t flags;
    char future[64];
} ASIOTimeCode;

typedef struct ASIOTime {
    int32_t reserved[4];
    ASIOTimeInfo timeInfo;
    ASIOTimeCode timeCode;
} ASIOTime;

/* The host's callbacks; all on the driver's callback thread. */
typedef struct ASIOCallbacks {
    void (*bufferSwitch)(int32_t doubleBufferIndex, ASIOBool directProcess);
    void (*sampleRateDidChange)(ASIOSampleRate rate);
    int32_t (*asioMessage)(int32_t selector, int32_t value, void *message, double *opt);
    ASIOTime *(*bufferSwitchTimeInfo)(ASIOTime *params, int32_t doubleBufferIndex,
                                      ASIOBool directProcess);
} ASIOCallbacks;

/* asioMessage selectors. */
#define kAsioSelectorSupported 1
#define kAsioEngineVersion 2
#define kAsioResetRequest 3
#define kAsioBufferSizeChange 4
#define kAsioResyncRequest 5
#define kAsioLatenciesChanged 6
#define kAsioSupportsTimeInfo 7
#define kAsioSupportsTimeCode 8

/* ASIOFuture selectors. */
#define kAsioSetInputMonitor 3
#define kAsioCanInputMonitor 9
#define kAsioCanTimeInfo 10
#define kAsioCanTimeCode 11
#define kAsioCanTransport 12

typedef struct ASIOInputMonitor {
    int32_t input;
    int32_t output;
    int32_t gain;
    ASIOBool state;
    int32_t pan;
} ASIOInputMonitor;

/* The installed drivers, from the registry stand-in, in its order. */
ZOL_API int32_t asio_driver_count(void) ZOL_NOEXCEPT;
/* The name at index into name (size bytes, cut and terminated); false past the end. */
ZOL_API ASIOBool asio_driver_name(int32_t index, char *name, int32_t size) ZOL_NOEXCEPT;
/* Unloads the loaded driver (if any), then loads the one of that name; false when the name
   is not installed, its clsid has no declared driver, or the driver refuses to load. */
ZOL_API ASIOBool asio_load_driver(const char *name) ZOL_NOEXCEPT;
ZOL_API void asio_remove_current_driver(void) ZOL_NOEXCEPT;

ZOL_API ASIOError ASIOInit(ASIODriverInfo *info) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOExit(void) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOStart(void) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOStop(void) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOGetChannels(int32_t *inputs, int32_t *outputs) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOGetLatencies(int32_t *input, int32_t *output) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOGetBufferSize(int32_t *minimum, int32_t *maximum, int32_t *preferred,
                                    int32_t *granularity) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOCanSampleRate(ASIOSampleRate rate) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOGetSampleRate(ASIOSampleRate *rate) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOSetSampleRate(ASIOSampleRate rate) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOGetClockSources(ASIOClockSource *sources, int32_t *count) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOSetClockSource(int32_t index) ZOL_NOEXCEPT;
/* Any thread: the position of the half the driver last handed over, and its system time. */
ZOL_API ASIOError ASIOGetSamplePosition(ASIOSamples *position,
                                        ASIOTimeStamp *time) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOGetChannelInfo(ASIOChannelInfo *info) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOCreateBuffers(ASIOBufferInfo *infos, int32_t count, int32_t size,
                                    ASIOCallbacks *callbacks) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIODisposeBuffers(void) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOControlPanel(void) ZOL_NOEXCEPT;
ZOL_API ASIOError ASIOFuture(int32_t selector, void *parameters) ZOL_NOEXCEPT;
/* Any thread. */
ZOL_API ASIOError ASIOOutputReady(void) ZOL_NOEXCEPT;

/* Declared drivers. */
#define ASIO_FAKE_FAIL_LOAD 0x01         /* asio_load_driver */
#define ASIO_FAKE_FAIL_INIT 0x02         /* ASIOInit, with the declared error message */
#define ASIO_FAKE_FAIL_START 0x04
#define ASIO_FAKE_FAIL_CREATE 0x08       /* ASIOCreateBuffers */
#define ASIO_FAKE_FAIL_LATENCIES 0x10
#define ASIO_FAKE_FAIL_OUTPUT_READY 0x20
#define ASIO_FAKE_FAIL_SET_RATE 0x40
#define ASIO_FAKE_FAIL_CONTROL_PANEL 0x80
#define ASIO_FAKE_FAIL_CLOCKS 0x100      /* ASIOGetClockSources */
#define ASIO_FAKE_FAIL_STOP 0x200

#define ASIO_FAKE_MOST_CHANNELS 64
#define ASIO_FAKE_MOST_RATES 10

typedef struct asio_fake_decl {
    const char *clsid;         /* the registry's "clsid" value that loads it */
    const char *error_message; /* ASIOInit's, when it fails */
    int32_t inputs, outputs;
    /* the counts ASIOGetChannels answers once buffers exist; -1: unchanged */
    int32_t inputs_after, outputs_after;
    /* the sample type of each channel, inputs from 0 then outputs from 0 (after any change of
       counts, the same places); 0 entries past what is given are types[] = 18 */
    int32_t types[2 * ASIO_FAKE_MOST_CHANNELS];
    int32_t minimum, maximum, preferred, granularity;
    double rates[ASIO_FAKE_MOST_RATES]; /* the rates it can run at */
    int32_t rate_count;
    double rate;                        /* its rate at load */
    int32_t clocks;                     /* clock sources "Clock 1" ...; the first current */
    int32_t input_latency, output_latency;
    uint32_t failures;                  /* ASIO_FAKE_FAIL_ bits */
    int32_t monitor;      /* it can monitor inputs (ASIOFuture 9 succeeds) */
    int32_t stepped;      /* buffer switches only as asio_fake_step asks */
    int32_t plain_switch; /* calls bufferSwitch rather than bufferSwitchTimeInfo */
} t_asio_fake_decl;

/* A driver loaded by that clsid from now on (the declaration is copied); the same clsid
   declared again replaces it. */
ZOL_API void asio_fake_declare(const t_asio_fake_decl *decl) ZOL_NOEXCEPT;
/* Any thread, with a stepped driver started: runs that many buffer switches on its callback
   thread and returns once they ran (or after 10 s); answers how many ran. */
ZOL_API int32_t asio_fake_step(int32_t switches) ZOL_NOEXCEPT;
/* Any thread, with the callback thread running: calls the host's message callback (or, for
   selector 0, its sample-rate change with value as the rate) from that thread and answers its
   result once it returned; ASE_NotPresent without a callback thread. */
ZOL_API int32_t asio_fake_message(int32_t selector, int32_t value) ZOL_NOEXCEPT;
/* Any thread: half of the buffer of a channel (inputs first, as created); null without. */
ZOL_API void *asio_fake_buffer(int32_t is_input, int32_t channel, int32_t half) ZOL_NOEXCEPT;

typedef struct asio_fake_record {
    int32_t loaded;        /* a driver is loaded */
    int32_t initialised;
    int32_t started;
    int32_t buffers;       /* buffer-information records in the last ASIOCreateBuffers */
    int32_t buffer_size;   /* its size */
    int32_t creates;       /* ASIOCreateBuffers calls that succeeded */
    int32_t switches;      /* buffer switches since ASIOStart */
    int32_t switches_at_stop; /* at the last ASIOStop */
    int32_t starts, stops;
    int32_t output_ready;  /* ASIOOutputReady calls */
    double rate;           /* its rate */
    int32_t clock;         /* the current clock source */
    int32_t monitor_calls;
    ASIOInputMonitor monitor; /* the last set */
    int32_t control_panels;
    int32_t sound;         /* switches come from the system's sound device */
} t_asio_fake_record;
ZOL_API void asio_fake_record(t_asio_fake_record *out) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
