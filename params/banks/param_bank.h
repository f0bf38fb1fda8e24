// SPDX-License-Identifier: GPL-3.0-or-later
/* One parameter bank of a device hub: a name and eight parameter slots. The hub's bank list
   owns the records (kernel memory blocks); the banks window shows them as its rows. */
#pragma once

#include <cstdint>

#include "zol_object.h"

#define PARAM_BANK_SLOTS 8
/* The highest bank index taken from a document or a message: every gap below an index gets a
   placeholder bank, so an unbounded index would fill memory. */
#define PARAM_BANK_MAXINDEX 4096

typedef struct param_bank {
    int32_t index;                         /* from 0; also its place in the list */
    t_symbol *name;                        /* may be the empty symbol */
    t_symbol *parameters[PARAM_BANK_SLOTS]; /* long names, "-" for an empty slot */
    char placeholder;                      /* made only to fill a gap in the numbering */
} t_param_bank;
