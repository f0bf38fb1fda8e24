// SPDX-License-Identifier: GPL-3.0-or-later
/* Event contexts: each thread keeps a chain of records saying what kind of event the code
   running on it is handling (a queue pass, a clock, a user action, a patcher loading). Starters
   begin a context and end it when done; code below asks for the current one. The chain belongs
   to its thread; records come from a shared pool of 256, then from the kernel allocator. */
#pragma once

#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Kinds of event */
enum {
    ZOL_EVENT_UNKNOWN = 0,
    ZOL_EVENT_STARTUP = 1,
    ZOL_EVENT_UI = 2,
    ZOL_EVENT_QUEUE = 3,     /* a queue element's call */
    ZOL_EVENT_SCHEDULER = 4, /* a clock's call */
    ZOL_EVENT_SYSQUEUE = 5,  /* a system queue element's call */
    ZOL_EVENT_AUDIO = 6,
    ZOL_EVENT_MIDI = 7,
    ZOL_EVENT_LOADING = 8,
    ZOL_EVENT_TEMPO = 11,    /* a tempo keeper's task, the keeper as data */
    ZOL_EVENT_BACKGROUND = 14
};

/* Variants */
enum {
    ZOL_EVENT_VARIANT_NONE = 0,
    ZOL_EVENT_VARIANT_COMMAND = 256,
    ZOL_EVENT_VARIANT_MOUSE = 512,
    ZOL_EVENT_VARIANT_KEYBOARD = 768,
    ZOL_EVENT_VARIANT_ENTERTEXT = 769,
    ZOL_EVENT_VARIANT_PAINT = 770,
    ZOL_EVENT_VARIANT_WINDOW = 771,
    ZOL_EVENT_VARIANT_CONSTRUCTION = 1024,
    ZOL_EVENT_VARIANT_LOADBANG = 1025,
    ZOL_EVENT_VARIANT_ZOLTILDE = 1026,
    ZOL_EVENT_VARIANT_AZOD = 1027
};

typedef struct eventcontext {
    int32_t kind;                 /* ZOL_EVENT_ */
    int32_t variant;              /* ZOL_EVENT_VARIANT_ */
    t_ptr_int value;              /* pointer-wide: queue passes put the element's argument here */
    t_object *data;               /* the object concerned, or null; cleared when it is freed */
    int32_t serial;               /* process-wide, from 1, one per record made */
    struct eventcontext *parent;  /* current when this one began; null for the outermost */
    int32_t inuse;                /* pool records: 1 while taken; 0 for allocated records */
} t_eventcontext;

/* Any thread; each call works on the calling thread's chain. begin returns null (and changes
   nothing) when no record can be had. */
ZOL_API t_eventcontext *eventcontext_begin(int32_t kind, int32_t variant, t_ptr_int value,
                                           t_object *data) ZOL_NOEXCEPT;
ZOL_API void eventcontext_end(void) ZOL_NOEXCEPT;
ZOL_API t_eventcontext *eventcontext_get(void) ZOL_NOEXCEPT;
/* Makes the record current without changing any record; returns the previous one. */
ZOL_API t_eventcontext *eventcontext_set(t_eventcontext *context) ZOL_NOEXCEPT;
/* A record that is not made current; the caller hands it back with eventcontext_set and
   eventcontext_end, or keeps it. */
ZOL_API t_eventcontext *eventcontext_new(int32_t kind, int32_t variant, t_ptr_int value,
                                         t_object *data) ZOL_NOEXCEPT;
/* Clears the data field of every context of the calling thread's chain naming the object. */
ZOL_API void eventcontext_forget(t_object *x) ZOL_NOEXCEPT;
/* Device-file loads: the dictionary carried by the innermost loading context of variant
   ZOL_EVENT_VARIANT_AZOD of the calling thread that still has one, or null. isdeviceload asks
   whether patcher is that load's top patcher: the first patcher asking claims its "patcher"
   entry (kept as a reference, not owned); null gives up the claim. 0 outside such a load. */
ZOL_API t_dictionary *eventcontext_getdeviceload(void) ZOL_NOEXCEPT;
ZOL_API int32_t eventcontext_isdeviceload(t_object *patcher) ZOL_NOEXCEPT;
/* Whether a loading context (ZOL_EVENT_LOADING, any variant) is open on the calling thread. */
ZOL_API int32_t eventcontext_isloading(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
