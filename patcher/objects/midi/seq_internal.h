// SPDX-License-Identifier: GPL-3.0-or-later
/* The sequencer record and the methods that "seq" and "follow" share. Both keep their events
   in a jmidifile of their own and only the playback and recording state here; follow's record
   starts with this one. Methods run on the thread that delivers their message, file messages
   on the main thread; the playback clock runs on the object's scheduler; there is no lock. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_clock.h"
#include "zol_object.h"

typedef struct _seq {
    t_object ob;
    void *data;             /* data outlet (left); follow: a private outlet of no box */
    void *done;             /* done outlet (right); null in follow */
    int32_t tickcount;      /* external ticks since the last start */
    int32_t lasttick;       /* ms, whole: scheduler time of the last tick */
    double sync;            /* 0 internal clock, -1 external */
    t_clock *clock;         /* playback step */
    double recordstart;     /* ms, scheduler time when recording started */
    t_symbol *filename;     /* first creation argument, or null */
    char playing;
    char recording;
    char following;         /* follow only */
    char opensysex;         /* a recorded system exclusive message has begun and not ended */
    char filerequest;       /* 'r' or 'w' while a file message is handled, else 0 */
    t_object *midifile;     /* the events (a jmidifile), owned */
    int32_t index;          /* event being played */
    double speed;           /* multiplies every playback delay */
    double playtime;        /* ms of sequence time played up to */
    double appendoffset;    /* ms added to recorded times */
    uint32_t playserial;    /* changes with every start and stop, so a step sees re-entry */
} t_seq;

/* Makes the clock and the jmidifile; the caller has made the outlets. false: out of memory. */
bool seq_init(t_seq *x) noexcept;
/* Frees what seq_init made. */
void seq_release(t_seq *x) noexcept;

/* The scheduler time of the object, ms. */
double seq_now(t_seq *x) noexcept;
/* Posts "incomplete sysex" and ends an open recorded system exclusive message. */
void seq_closesysex(t_seq *x) noexcept;
/* The playback step: the clock's callback, also run by tick. */
void seq_step(t_seq *x) noexcept;

void *seq_int(t_seq *x, t_atom_long byte) noexcept;
void *seq_start(t_seq *x, t_atom_long n) noexcept;
void *seq_bang(t_seq *x) noexcept;
void *seq_stop(t_seq *x) noexcept;
void *seq_tick(t_seq *x) noexcept;
void *seq_record(t_seq *x) noexcept;
void *seq_append(t_seq *x) noexcept;
void *seq_clear(t_seq *x) noexcept;
void *seq_delay(t_seq *x, t_atom_long ms) noexcept;
void *seq_addeventdelay(t_seq *x, double ms) noexcept;
void *seq_hook(t_seq *x, double factor) noexcept;
void *seq_print(t_seq *x) noexcept;

/* Files (seq_files.cpp): deferred to the main thread when they arrive elsewhere. */
void *seq_read(t_seq *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void *seq_write(t_seq *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
/* Reads a named file as "read" with a name does; false (posting nothing) when it cannot be
   located. A file found but not read is posted with what is wrong with it. */
bool seq_readnamed(t_seq *x, t_symbol *name) noexcept;
/* Shows the bytes of a file chosen in the open dialog in a new text editor. */
void *seq_dump(t_seq *x) noexcept;

/* The classes. */
ZOL_INTERNAL void seq_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void follow_setup(void) ZOL_NOEXCEPT;
