// SPDX-License-Identifier: GPL-3.0-or-later
/* What opening a recent item reaches up for: the lesson window, which the documentation layer
   above serves. Starts as the plain thing (no lessons: the dictionary read is let go with an
   error); set once when the library loads, read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"

typedef struct recent_hooks {
    /* Makes a lesson of the dictionary read from the file name of folder path, loads and opens
       it; the lesson, or null. The dictionary stays the caller's. Main thread. */
    t_object *(*lesson_open)(t_dictionary *d, const char *name, int16_t path);
} t_recent_hooks;

ZOL_INTERNAL extern t_recent_hooks recent_hooks;
