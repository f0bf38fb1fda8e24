// SPDX-License-Identifier: GPL-3.0-or-later
/* A Standard MIDI File read in one pass into a compact form: every event of every track as a
   time and a slice of one byte pool, track after track, each track in its own time order. A
   file wrapped in a RIFF "RMID" container is read from its "data" chunk. Anything that does
   not fit the format is refused with the offset of the byte where it goes wrong, so a reader
   can say what is wrong with a file; times are ticks until smf_toseconds turns them into
   seconds under the file's tempo events. Any thread; no shared state. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SmfEvent {
    double time;      /* ticks from the track's start, seconds after smf_toseconds */
    uint32_t offset;  /* first byte in the pool: the status byte, running status made explicit */
    uint32_t size;    /* bytes; a meta event is 0xFF, its type, its length and its data */
};

struct SmfTrack {
    size_t first;  /* index of its first event */
    size_t count;
};

struct SmfFile {
    int16_t division = 0;  /* ticks per quarter note, or negative frames a second and ticks */
    size_t division_at = 0;  /* its offset in the file */
    std::vector<SmfEvent> events;
    std::vector<uint8_t> pool;
    std::vector<SmfTrack> tracks;

    const uint8_t *bytes(const SmfEvent &e) const { return pool.data() + e.offset; }
};

struct SmfError {
    size_t at = 0;     /* offset in the file of the byte that goes wrong */
    std::string what;  /* what is wrong there, in words */
};

/* Reads the file's bytes; false, with the error, when they are no Standard MIDI File. */
bool smf_read(const uint8_t *data, size_t size, SmfFile &file, SmfError &error);
/* Turns every event's ticks into seconds: under the tempo events of all tracks (500000 us a
   quarter before the first), or by the timecode division. false, with the error, for a
   division that gives a tick no length. */
bool smf_toseconds(SmfFile &file, SmfError &error);
