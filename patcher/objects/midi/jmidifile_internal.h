// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI event list class "jmidifile" (in "nobox"), as its owners see it: the records its
   methods exchange and one call per method. Owners drive a jmidifile only through its methods;
   the calls below look each method up and call it with its own prototype, since some take
   doubles that the machine-word path cannot carry. A jmidifile has no lock: its owner calls it
   from the one thread that runs the owner's messages. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* One event as `getevent` fills it. */
typedef struct jmidifile_event {
    double time;                /* ms from the start of the list */
    int32_t size;               /* bytes at data */
    const unsigned char *data;  /* the list's own; valid until the list changes */
} t_jmidifile_event;

/* One byte for `addbyte`. */
typedef struct jmidifile_byte {
    double time;   /* ms */
    uint8_t byte;
} t_jmidifile_byte;

/* Registers the class once; main thread, at start-up. */
ZOL_INTERNAL void jmidifile_initclass(void) ZOL_NOEXCEPT;
/* A new empty jmidifile through the registered class's constructor; null when the class is
   missing. Freed with object_free. */
ZOL_INTERNAL t_object *jmidifile_new(void) ZOL_NOEXCEPT;

/* The methods: 0 or -1 as each method answers (-1 too when x has no such method). */
ZOL_INTERNAL int32_t jmidifile_read(t_object *x, const char *name, int16_t path) ZOL_NOEXCEPT;
/* As read, with what is wrong in words in why (size bytes, "" on success): "not found",
   "unreadable: ..." with the system's reason, or "malformed at byte N: ...". */
ZOL_INTERNAL int32_t jmidifile_readexplained(t_object *x, const char *name, int16_t path,
                                             char *why, size_t size) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jmidifile_write(t_object *x, const char *name, int16_t path,
                                     int32_t multitrack) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jmidifile_getnumevents(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jmidifile_getevent(t_object *x, int32_t index,
                                        t_jmidifile_event *event) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jmidifile_delayevents(t_object *x, double ms) ZOL_NOEXCEPT;
ZOL_INTERNAL void jmidifile_scaleevents(t_object *x, double factor) ZOL_NOEXCEPT;
ZOL_INTERNAL void jmidifile_clear(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jmidifile_setinitialdelay(t_object *x, double ms) ZOL_NOEXCEPT;
/* The number of bytes the message this byte completed used; 0 while it is incomplete. */
ZOL_INTERNAL int32_t jmidifile_addbyte(t_object *x, const t_jmidifile_byte *byte) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
