// SPDX-License-Identifier: GPL-3.0-or-later
/* The jmidifile record, shared by its two files: the event list and byte assembly
   (jmidifile.cpp) and the file reader and writer (jmidifile_files.cpp). The body is zeroed
   memory: the toolkit's sequences and file live behind pointers, made when first needed and
   deleted when the object goes. Event times inside the sequences are in seconds. */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "patcher/objects/midi/jmidifile_internal.h"

typedef struct _jmidifile {
    t_object ob;
    juce::MidiMessageSequence *events;    /* the event list; null until first needed */
    juce::MemoryBlock *stored;            /* bytes of the last file read with two or more tracks */
    juce::MidiMessageSequence *recorded;  /* every message addbyte built; null until needed */
    unsigned char *buffer;                /* bytes of the message being gathered (sysmem) */
    int32_t buffersize;                   /* bytes allocated at buffer */
    int32_t held;                         /* bytes gathered */
    int32_t status;                       /* running status; 0 before any */
    double bytetime;                      /* ms, time of the last byte */
    char sysex;                           /* a system exclusive message is being gathered */
} t_jmidifile;

/* The file methods, registered by the class set-up. */
t_atom_long jmidifile_readfile(t_jmidifile *x, const char *name, int16_t path) noexcept;
t_atom_long jmidifile_readfileexplained(t_jmidifile *x, const char *name, int16_t path,
                                        char *why, t_atom_long size) noexcept;
t_atom_long jmidifile_writefile(t_jmidifile *x, const char *name, int16_t path,
                                t_atom_long multitrack) noexcept;
