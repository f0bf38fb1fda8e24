// SPDX-License-Identifier: GPL-3.0-or-later
/* The jsoundfile object's record, shared by its files: one sound file read through the
   toolkit's audio formats, written to a new file, and played through a small transport. The
   object body holds numbers and pointers; the toolkit's objects of the open file live behind
   `media`, made in the constructor and deleted in the destructor.

   Threads: "open", "close", "readfloats" and "writefloats" run on one thread at a time, and
   never while "playsamples" may run. "playsamples" runs on the client's audio thread;
   "start", "stop", "pause", "resume", "loop", "speed" and "getposition" may come from any
   thread and act on the transport and resampler, which lock themselves. */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

#include "kernel/files/sound/jsoundfile_internal.h"
#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_object.h"

/* The toolkit's objects of one open file; "close" destroys them in the order of the fields,
   last first. */
struct JSoundfileMedia {
    juce::File file;  // the file of the last "open" through a folder; kept for "writefloats"
    bool hasfile = false;
    std::unique_ptr<juce::AudioFormatReader> reader;  // owns the memory stream, if any
    std::unique_ptr<juce::AudioFormatReaderSource> readersource;  // does not own the reader
    std::unique_ptr<juce::AudioTransportSource> transport;
    std::unique_ptr<juce::ResamplingAudioSource> resampler;  // 2 channels
    juce::AudioBuffer<float> playbuffer;  // playback channels x buffer size
    int startsample = 0;                  // where the next block goes in playbuffer
    std::atomic<bool> started{false};     // set by "start", cleared when the end is reported
};

typedef struct _jsoundfile {
    t_object ob;
    void *clientdata;                  /* for donefunction */
    void (*donefunction)(void *);      /* called once when a started playback ends */
    JSoundfileMedia *media;            /* made in the constructor, deleted in the destructor */
    char *filedata;                    /* whole file read through a volume (sysmem), or null */
    int32_t samplerate;                /* for writing and playback: "sr", "preparetoplay" */
    int32_t blocksize;                 /* from "preparetoplay"; 0 before */
    t_fourcc format;                   /* "FLAC", "WAVE", "AIFF", "DATA" or "????" */
    int32_t sustainmode, sustainstart, sustainend;  /* AIFF instrument loops */
    int32_t releasemode, releasestart, releaseend;
    int32_t basepitch, detune, lowpitch, highpitch, lowvelocity, highvelocity;  /* 0 to 255 */
    int32_t gain;
    char *markers;                     /* AIFF "MARK" chunk in machine order (sysmem), or null */
    char forcefloat;                   /* attribute: integer data read as float bit patterns */
    char opened;                       /* set by a successful "open" */
} t_jsoundfile;

/* The methods of the other files of the class. */
ZOL_INTERNAL void jsoundfile_readfloats(t_jsoundfile *x, float *out, uint32_t start,
                                        uint32_t count, int32_t channels) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jsoundfile_writefloats(t_jsoundfile *x, const float *in, uint32_t frames,
                                            uint32_t channels, int32_t bits,
                                            t_ptr_int isfloat) ZOL_NOEXCEPT;
/* The playback chain over the open reader for buffersize frames of channels (negative: the
   reader's); prepared when "preparetoplay" already came. */
ZOL_INTERNAL void jsoundfile_makeplayback(t_jsoundfile *x, int32_t channels,
                                          int32_t buffersize);
ZOL_INTERNAL void jsoundfile_addplayback(t_class *c) ZOL_NOEXCEPT;
