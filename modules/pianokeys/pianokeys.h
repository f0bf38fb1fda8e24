// SPDX-License-Identifier: GPL-3.0-or-later
/* The keyboard slider's record and what its two files share: the white-key numbering, input
   limiting, the output order and the playing state. pianokeys.cpp holds the class, its
   messages, modes and stored values; pianokeys_view.cpp the layout, the sizes, the painting and
   the mouse. Main thread only. */
#pragma once

#include <cstdint>

#include "zol_geometry.h"
#include "zol_jbox.h"

constexpr int32_t pianokeys_notes = 128;  // held velocities and touch counts exist for 0..127
constexpr int32_t pianokeys_max_range = 1024;  // keeps every width product inside 32 bits
constexpr int32_t pianokeys_max_offset = 16384;

// Notes that can be held (and touched).
inline bool pianokeys_in_notes(int32_t n)
{
    return n >= 0 && n < pianokeys_notes;
}

enum pianokeys_mode : int32_t { pianokeys_mono, pianokeys_poly, pianokeys_touch };

struct t_pianokeys {
    t_jbox box;
    int32_t note;                        /* current note; -1 after a miss */
    int32_t velocity;
    int32_t held[pianokeys_notes];       /* velocity a note is held with, 0 when not held */
    int32_t touches[pianokeys_notes];    /* touches holding a note (touchscreen) */
    int32_t mode;                        /* pianokeys_mode */
    int32_t offset;                      /* lowest note asked for, 0..pianokeys_max_offset */
    int32_t range;                       /* notes asked for, 1..pianokeys_max_range */
    int32_t lowest_white;                /* white-key index of the first key */
    int32_t white_count;                 /* white keys shown */
    int32_t patching_key_width;          /* px */
    int32_t presentation_key_width;      /* px */
    t_jrgba blackkeycolor, hkeycolor, selectioncolor, whitekeycolor;
    t_outlet *note_outlet;               /* left */
    t_outlet *velocity_outlet;           /* right */
    char ready;                          /* 1 once the constructor is done: sizing adjusts */
    int32_t pressed;                     /* note held down by the mouse, -1 when none */
    int32_t inputmode;                   /* 0 off, 1 MIDI, 2 visible keys */
};

// White-key index of note n, black keys rounded down (up = false) or up.
int32_t pianokeys_white_index(int32_t n, bool up) noexcept;
// Note of white-key index w.
int32_t pianokeys_white_note(int32_t w) noexcept;
// Notes of the first and the last key shown.
int32_t pianokeys_low(const t_pianokeys *x) noexcept;
int32_t pianokeys_top(const t_pianokeys *x) noexcept;
// A note or velocity from outside, limited as inputmode says.
int32_t pianokeys_limit(const t_pianokeys *x, int64_t v) noexcept;
// Velocity out of the right outlet, then the note out of the left.
void pianokeys_send(t_pianokeys *x, int32_t velocity, int32_t note) noexcept;
// Notifies "modified" to the box's clients and redraws.
void pianokeys_changed(t_pianokeys *x) noexcept;
// The "size" rule: 0 large keys, anything else small keys.
void pianokeys_size(t_pianokeys *x, t_atom_long n) noexcept;
// After the range changed: both rectangles take the white key count at their key widths.
void pianokeys_fit(t_pianokeys *x) noexcept;

/* The key under (px, py) of a keyboard drawn w wide: its note, or -1 for a point on no key of
   the keyboard; *velocity from the height of the point, 0..127. */
int32_t pianokeys_hit(const t_pianokeys *x, double w, double px, double py,
                      int32_t *velocity) noexcept;

// Adds "paint", "oksize", "mousedown", "mousedrag" and "mouseup".
void pianokeys_view_initclass(t_class *c) noexcept;
