// SPDX-License-Identifier: GPL-3.0-or-later
/* What the shell and the patcher document reach up to the hosting layer for: the system
   clipboard's text, put and taken, and its image. Neither includes the hosting layer; they call through this
   table. Every entry starts as the plain thing (no clipboard: nothing put, no text), is set
   once by the hosting layer when the library loads, before start-up runs, and is read without
   a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_sysmem.h"

typedef struct clipboard_hooks {
    /* Puts text (length bytes of UTF-8) on the system clipboard; 0, or -1 when it cannot. */
    int32_t (*sysclipboard_setsystemtext)(const char *text, t_ptr_size length);
    /* The system clipboard's text into a new block (sysmem_freeptr) and its length: 0, or -1
       when there is no display or no text. Main thread. */
    int32_t (*sysclipboard_getsystemtext)(char **text, t_ptr_size *length);
    /* 0 when the system clipboard offers an image, else -1; with a handle, *h then holds a new
       image surface pointer (see sysclipboard_getimage). Main thread. */
    int32_t (*sysclipboard_getimage)(t_handle h);
} t_clipboard_hooks;

ZOL_INTERNAL extern t_clipboard_hooks clipboard_hooks;
