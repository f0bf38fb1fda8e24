// SPDX-License-Identifier: GPL-3.0-or-later
/* What the strformat module's files share: the instance, and the format's reading and writing.
   The format is text from the box, so it never reaches the C library's printf as it stands:
   each conversion is rebuilt from checked parts (flags, a width and a precision of digits, a
   length the slot's type decides, the letter) and formatted by the runtime's safe formatter. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_object.h"

namespace strformat {

constexpr int32_t MAX_SLOTS = 32;
constexpr size_t TEXT_SIZE = 4096; /* bytes of the format and of a result, NUL included */

enum SlotType : int16_t { SLOT_NONE = 0, SLOT_INTEGER = 1, SLOT_FLOAT = 2, SLOT_SYMBOL = 3 };

struct Instance {
    t_object ob;
    t_atom slots[MAX_SLOTS];      /* the atom type is the slot type (SlotType) */
    int16_t slot_count;           /* 0 to MAX_SLOTS */
    char whole;                   /* 1 when the format holds no conversion */
    char *whole_text;             /* the format itself when whole is set; sysmem block */
    char *pieces[MAX_SLOTS];      /* per slot: a safe one-conversion format, or for a slot
                                     without type its text as it stands; sysmem blocks */
    char letters[MAX_SLOTS];      /* per slot: its conversion letter, which decides how the
                                     safe formatter reads the value */
    void *proxies[MAX_SLOTS];     /* inlets 1 to slot_count - 1 */
    t_outlet *outlet;
};

/* The box's atoms as format text: each atom and one space, the last space dropped, at most
   TEXT_SIZE - 1 bytes. */
void format_fromatoms(int32_t ac, const t_atom *av, char *text, size_t size);
/* Reads the format into x: the slots with their types and the pieces, or the whole text.
   false when memory is short. */
bool format_parse(Instance *x, const char *text);
/* The text of the current slot values (at most TEXT_SIZE - 1 bytes). */
void format_render(const Instance *x, char *out, size_t size);
/* Frees what format_parse made. */
void format_free(Instance *x);

}  // namespace strformat
