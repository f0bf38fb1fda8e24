// SPDX-License-Identifier: GPL-3.0-or-later
/* The window object "jwind" of "nobox": the C object behind every top-level document window.
   Its owner (a patcher view) made it and holds the document state; the window's attributes
   for that state are proxies of the owner's. The record is shared by the class's files: the
   object and its messages (jwind.cpp) and the "window" scripting messages with the saved
   window state (jwind_script.cpp). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"
#include "zol_sched.h"

class ZolTopLevelWindow;

constexpr int32_t jwind_max_pending_flags = 20;

typedef struct _jwind {
    t_object ob;
    ZolTopLevelWindow *component;     /* owned: made in the constructor, deleted on free */
    t_object *owner;                  /* not owned; null once it is freed */
    t_object *commandtarget;          /* not owned; starts as the owner */
    int32_t refcount;
    t_symbol *pendingflags[jwind_max_pending_flags];  /* queued by "window", run by "exec" */
    t_atom pendingrect[4];            /* x, y, width, height */
    int32_t pendingflagcount;
    t_qelem *repaint;                 /* deferred full repaint */
    char pendingrectkind;             /* 0 none, 1 the owner's "rect", 2 its "windowrect" */
    char userwantsmenu;
    char active;
    int32_t contentlimits[4];         /* min width, min height, max width, max height; all 0
                                         unless "constraincontent" gave them */
} t_jwind;

/* Registers "jwind" in "nobox"; a second call does nothing. Main thread. */
ZOL_INTERNAL void jwind_initclass(void) ZOL_NOEXCEPT;
/* The scripting messages ("window" and its "jw_" handlers) and "savewindow". */
ZOL_INTERNAL void jwind_script_addmethods(t_class *c) ZOL_NOEXCEPT;
/* The content rectangle in screen coordinates (x, y, width, height). */
ZOL_INTERNAL void jwind_contentrect(t_jwind *x, double rect[4]) ZOL_NOEXCEPT;
