// SPDX-License-Identifier: GPL-3.0-or-later
/* What the lower layers reach up to the user interface's views and windows for: revealing an
   object in its patcher's view, the trace's watch points, the MIDI setup window, the clue
   window's texts, a text editor, and the mouse and modifier keys that edits read. The kernel,
   the shell and the patcher document never include the user interface; they call through this
   table. Every entry starts as the plain thing (no view, no window, no editor, the mouse
   unknown and no key held), is set once by the user interface when the library loads, before
   start-up runs, and is read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

typedef struct view_hooks {
    /* Shows x in its patcher's view (the trace's source, a box's enclosing box, a menu's
       choice). */
    void (*object_reveal)(t_object *x, int32_t show);
    /* The trace's watch points: freeing them all when tracing ends, and showing their state
       again. */
    void (*wiretap_freeall)(void);
    void (*wiretap_refresh)(void);
    /* The number of watch points in the message monitor's list; -1 while there is no list. */
    int32_t (*wiretap_count)(void);
    /* The receiver's message that opens the MIDI setup window. */
    void (*midisetup_open)(void);
    /* The clue window's text of a class under a key (null when it has none). */
    const char *(*jclue_classtext)(t_symbol *classname, t_symbol *key);
    /* A new text editor ("jed" of "nobox", null when none can be made) that takes text with
       "inserttext" (text, symbol). Its window owns it and frees it when closed; one without a
       window stays for the run. Main thread. */
    t_object *(*jed_new)(t_object *owner, int32_t flags);
    /* Asks for a file with the open dialog and shows it in a new text editor. */
    void (*jed_askopenfile)(void);
    /* The mouse position on the screen (0 when known) and the modifier keys held now, for
       edits that place or connect boxes. */
    int32_t (*jmouse_getposition_global)(double *x, double *y);
    int32_t (*jkeyboard_getcurrentmodifiers)(void);
    /* The receiver's process-wide view settings: the limit of deferred paint rectangles and
       the text renderer's font fallback switch. */
    void (*setmaxdeferredpaintrects)(int32_t n);
    void (*enablefontfallback)(int32_t n);
    /* Whether the box shows selected in the view (its component there is selected, the view
       unlocked and not the format palette's target); 0 without box components. */
    int32_t (*box_isshownselected)(t_object *box, t_object *view);
    /* Opens file name of folder path in a new text editor: 0, or -1 with no editor made. */
    int32_t (*jed_openfile)(const char *name, int16_t path);
} t_view_hooks;

ZOL_INTERNAL extern t_view_hooks view_hooks;
