// SPDX-License-Identifier: GPL-3.0-or-later
/* What the console's lower layers reach up for: the console model that keeps every posted
   line and the objects that subscribed to console errors (the posting core), the console
   window at start-up (the application receiver), and the console and print's popup that the
   print box opens. None of them includes the layers that provide these; they call through
   this table. Every entry starts as the plain thing (no model, nobody subscribed, no window,
   no popup), is set once when the library loads, before start-up runs, by the folder that
   serves it (the patcher layer's error subscribers, the user interface's console), and is
   read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

typedef struct console_hooks {
    /* Every console line into the console model, as posted (any thread). */
    void (*line_post)(t_object *source, int32_t kind, int32_t flags, const char *text);
    /* Console errors to the objects that subscribed to them (posting). */
    void (*error_dispatch)(t_object *source, const char *text);
    /* Empties the console model; from any thread (the model does it on the main thread). */
    void (*zolwindow_clear)(void);
    /* The receiver's option that shows the console window at start-up. */
    void (*zolwindow_openatstartup)(void);
    /* Opens the console: its window for a null patcher, else the sidebar of the patcher's
       first view; a non-null only asks it to show that object's lines alone. Main thread. */
    void (*console_open)(t_object *patcher, t_object *only);
    /* What "print" asks of the layers above. A popup presenter (null when none can be made);
       showing stores owner and text under the presenter's lock and shows them later next to
       the owner's box on the main thread (any thread); freeing removes the popup (main
       thread). */
    void *(*popup_new)(void);
    void (*popup_show)(void *presenter, t_object *owner, const char *text);
    void (*popup_free)(void *presenter);
} t_console_hooks;

ZOL_INTERNAL extern t_console_hooks console_hooks;
