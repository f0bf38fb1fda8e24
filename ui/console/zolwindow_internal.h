// SPDX-License-Identifier: GPL-3.0-or-later
/* The console model, class "zolwindow" of "nobox": the line records every post becomes, the
   ring that carries them from the posting threads, and the list the console views show. One
   singleton, bound to "__zolwindow__", takes every post of the process; a console list box of
   its own makes a private model that only takes what it is handed. The posting side
   (zolwindow_post and what it calls) runs on any thread; everything else on the main thread.
   A line's object is used only while the known-objects table still holds it and the
   live-object registry finds it: lines outlive their objects. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "ui/console/postqueue_internal.h"
#include "zol_dictionary.h"
#include "zol_object.h"
#include "zol_sched.h"

struct ZolwindowState;

/* One posted line. A sysmem block, zeroed when made; owned by the ring while pending, then by
   the model that took it (its pending slot or its list). */
typedef struct zolwindow_line {
    t_object *object;      /* the posting object, or null; never dereferenced unless known */
    t_symbol *postname;    /* its name as shown; "jpatcher" is stored as "patcher" */
    t_object *device;      /* the "##plugdevice##" of the object's patcher, or null */
    t_symbol *devicename;  /* the device's "name"; "" without device; null when unreadable */
    char *text;            /* owned sysmem block: the text without trailing CR and LF */
    t_object *loop;        /* the model's "loop" when the line was made */
    int8_t kind;           /* 0 post, 1 error, 2 warning, 3 bug */
    uint8_t flags;         /* 1 ends a line, 2 is a part, 4 shows at once, 8 checks the source */
    int8_t shown;          /* 1 once the pending line was put into the list */
    int32_t badge;         /* a watchpoint's number, 0 for none */
    double time;           /* ms, scheduler time when made */
    t_symbol *classname;   /* the object's class name; "" without class; null without object */
} t_zolwindow_line;

/* The model; the header first, the rest pointers, as object_alloc zeroes it. */
typedef struct zolwindow {
    t_object ob;
    ZolwindowState *state;     /* owned: list, pending line, index tables, counts */
    t_postqueue *ring;         /* owned: the lines still pending */
    t_object *sysqelem;        /* owned "sysqelem" waking the dequeue while tracing, or null */
    t_qelem *dequeue_element;  /* owned: zolwindow_dequeue */
    t_qelem *update_element;   /* owned: zolwindow_notifyupdated */
    t_object *loop;            /* attribute "loop"; not owned */
    t_dictionary *settings;    /* owned: what the console window reads when it opens */
} t_zolwindow;

/* A growable text: data is a sysmem block of allocated bytes holding size bytes (the text and
   its NUL). */
typedef struct zolwindow_text {
    char *data;
    t_ptr_size size;
    t_ptr_size allocated;
} t_zolwindow_text;

ZOL_EXTERN_C_BEGIN

/* Registers the class and makes the singleton when it does not exist; any thread. */
ZOL_INTERNAL void zolwindow_classinit(void) ZOL_NOEXCEPT;
/* The singleton, made when missing (unless quit closed it); null only when memory is short. */
ZOL_INTERNAL t_zolwindow *zolwindow_singleton(void) ZOL_NOEXCEPT;
/* A private model, not the singleton: it takes only what is posted into it. The caller frees
   it. Main thread. */
ZOL_INTERNAL t_zolwindow *zolwindow_new(void) ZOL_NOEXCEPT;
/* The singleton when it exists, made by nobody. */
ZOL_INTERNAL t_zolwindow *zolwindow_peek(void) ZOL_NOEXCEPT;
/* Frees the singleton and its lines; a later zolwindow_singleton makes it anew. */
ZOL_INTERNAL void zolwindow_freesingleton(void) ZOL_NOEXCEPT;
/* Quit: frees the singleton; later posts no longer make one. Main thread. */
ZOL_INTERNAL void zolwindow_quit(void) ZOL_NOEXCEPT;

/* The kernel's console line into the singleton (the console hook); any thread. */
ZOL_INTERNAL void zolwindow_postline(t_object *object, int32_t kind, int32_t flags,
                                     const char *text) ZOL_NOEXCEPT;
/* One line into the model: kind 4 asks the object for "info" first; pushes and wakes. */
ZOL_INTERNAL void zolwindow_post(t_zolwindow *x, t_object *object, int32_t kind, int32_t flags,
                                 const char *text) ZOL_NOEXCEPT;
/* A new record; null when memory is short. */
ZOL_INTERNAL t_zolwindow_line *zolwindow_newline(t_object *object, int32_t kind, int32_t flags,
                                                 const char *text, int32_t badge,
                                                 t_object *loop) ZOL_NOEXCEPT;
/* Frees a record and its text. */
ZOL_INTERNAL void zolwindow_freeline(t_zolwindow_line *line) ZOL_NOEXCEPT;
/* object when known (and live); else, with register nonzero and object live, enters it (the
   singleton then hears its free) and answers it; else null. */
ZOL_INTERNAL t_object *zolwindow_knownobject(t_object *object, int32_t reg) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolwindow_forgetobject(t_object *object) ZOL_NOEXCEPT;
/* The patcher holding object ("#P", through a box to the object it holds), or null. */
ZOL_INTERNAL t_object *zolwindow_patcherof(t_object *object) ZOL_NOEXCEPT;
/* The "##plugdevice##" of object's patcher, or null. */
ZOL_INTERNAL t_object *zolwindow_getdevice(t_object *object) ZOL_NOEXCEPT;
/* Wakes the main-thread side after a push; any thread. */
ZOL_INTERNAL void zolwindow_refresh(t_zolwindow *x) ZOL_NOEXCEPT;
/* Takes one chunk of pending lines into the list; main thread. */
ZOL_INTERNAL void zolwindow_dequeue(t_zolwindow *x) ZOL_NOEXCEPT;
/* Takes count records (null entries skipped); true when the list changed. */
ZOL_INTERNAL bool zolwindow_takelines(t_zolwindow *x, t_zolwindow_line **lines,
                                      int32_t count) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolwindow_appendline(t_zolwindow_line *target,
                                       const t_zolwindow_line *part) ZOL_NOEXCEPT;
/* A full ring: schedules one report on object's behalf unless one is scheduled. */
ZOL_INTERNAL void zolwindow_reportoverflow(t_zolwindow *x, t_object *object) ZOL_NOEXCEPT;

/* Model operations; main thread. */
ZOL_INTERNAL void zolwindow_addline(t_zolwindow *x, t_zolwindow_line *line) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolwindow_indexline(t_zolwindow *x, const t_zolwindow_line *line) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolwindow_unindexline(t_zolwindow *x,
                                        const t_zolwindow_line *line) ZOL_NOEXCEPT;
/* Removes, unindexes and frees each of the count records found in the list; others are left
   alone. Then "clear". */
ZOL_INTERNAL void zolwindow_deletelines(t_zolwindow *x, t_zolwindow_line **set,
                                        int32_t count) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolwindow_clearnow(t_zolwindow *x) ZOL_NOEXCEPT;
/* Clears the singleton: at once on the main thread, else deferred to it. */
ZOL_INTERNAL void zolwindow_clear(void) ZOL_NOEXCEPT;
/* The lines as text, "name: text\n" each; a new sysmem block the caller frees; null when
   memory is short. */
ZOL_INTERNAL char *zolwindow_linestext(t_zolwindow_line *const *set, int32_t count) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolwindow_notifyupdated(t_zolwindow *x) ZOL_NOEXCEPT;
/* 1 "add", 2 "delete", 3 "invalidate", 4 "clear", else "". */
ZOL_INTERNAL t_symbol *zolwindow_changesymbol(int32_t change) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolwindow_notifychange(t_zolwindow *x, int32_t change) ZOL_NOEXCEPT;
/* Makes client a client of the singleton (once however often asked), and lets it go. */
ZOL_INTERNAL t_zol_err zolwindow_attachclient(t_object *client) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err zolwindow_detachclient(t_object *client) ZOL_NOEXCEPT;

/* What the model holds, for its views and tests; main thread. */
ZOL_INTERNAL int32_t zolwindow_linecount(const t_zolwindow *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zolwindow_line *zolwindow_getline(const t_zolwindow *x, int32_t index) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zolwindow_line *zolwindow_pendingline(const t_zolwindow *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t zolwindow_errorcount(const t_zolwindow *x) ZOL_NOEXCEPT;
/* The count of listed lines under each key of the index tables (0 when absent). */
ZOL_INTERNAL int32_t zolwindow_classcount(const t_zolwindow *x, t_symbol *classname) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t zolwindow_objectcount(const t_zolwindow *x, t_object *object) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t zolwindow_devicecount(const t_zolwindow *x, t_object *device) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t zolwindow_haspatcher(const t_zolwindow *x, t_object *patcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
