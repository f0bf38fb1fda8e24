// SPDX-License-Identifier: GPL-3.0-or-later
/* What a change of the console's queue-size preference asks of the console model, and what
   reading the console window's rectangle asks of that window; both live in the user interface
   layer above the preferences. The entry starts as doing nothing (no
   console model: the value is only stored), is set once by the user interface when the library
   loads, before start-up runs, and is read without a lock afterwards. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"

typedef struct consolequeue_hooks {
    /* The preference now holds count, another value than before. Main thread. */
    void (*queuesize_changed)(int32_t count);
    /* The console window's rectangle (x, y, width, height) into rect: 1 while the window's
       view exists, else 0 and rect untouched. Main thread. */
    int32_t (*console_rect)(double rect[4]);
} t_consolequeue_hooks;

ZOL_INTERNAL extern t_consolequeue_hooks consolequeue_hooks;
