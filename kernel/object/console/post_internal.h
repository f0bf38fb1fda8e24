// SPDX-License-Identifier: GPL-3.0-or-later
/* The runtime's own posting calls and the console sink behind every posted line. Until the
   console window exists, lines go to standard output (headless form "source: text", written
   by the main thread only) and to an optional hook that tests use to see exact texts; cpost
   goes to standard error and its own hook. */
#pragma once

#include "kernel/object/console/postname.h"
#include "platform/internal_api.h"
#include "zol_post.h"

ZOL_EXTERN_C_BEGIN

enum { POST_TEXT_SIZE = 2048 };
/* Display flags the console renders a line with: every posted line, and a dictionary dump. */
enum { POST_FLAGS_LINE = 7, POST_FLAGS_DICTIONARY = 23 };

/* A bug line without a source object. */
ZOL_INTERNAL void post_bug_formatted(const char *format, ...) ZOL_NOEXCEPT ZOL_FORMAT(1, 2);
/* A warning line without a source object. */
ZOL_INTERNAL void post_warning_formatted(const char *format, ...) ZOL_NOEXCEPT ZOL_FORMAT(1, 2);

/* Posts the dictionary as indented text, an entry a line (three blanks a nesting level), as
   one post line for x; nothing for an empty dictionary. */
ZOL_INTERNAL void object_postdictionary(t_object *x, struct dictionary *d) ZOL_NOEXCEPT;
/* Hands one finished line to the console with its display flags; error lines go to the
   subscribers of errors too. */
ZOL_INTERNAL void console_postline(t_object *source, int32_t kind, int32_t flags,
                                   const char *text) ZOL_NOEXCEPT;

typedef void (*t_console_hook)(void *context, t_object *source, int32_t kind, int32_t flags,
                               const char *text);
typedef void (*t_debugout_hook)(void *context, const char *text);
/* Called for every console line (after it is written); null removes the hook. */
ZOL_INTERNAL void console_sethook(t_console_hook hook, void *context) ZOL_NOEXCEPT;
/* Called for every text cpost writes; null removes the hook. */
ZOL_INTERNAL void debugout_sethook(t_debugout_hook hook, void *context) ZOL_NOEXCEPT;
/* Mirroring of console lines to the debugger output (off at start). */
ZOL_INTERNAL void console_setmirror(int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t console_getmirror(void) ZOL_NOEXCEPT;
/* Forgets cpost's decision on ZOL_LOGGING, so the next cpost reads the variable again (tests). */
ZOL_INTERNAL void debugout_resetswitch(void) ZOL_NOEXCEPT;
/* Main thread: writes the lines other threads posted that still wait for standard output. */
ZOL_INTERNAL void console_flushqueued(void) ZOL_NOEXCEPT;
/* Lets quiet programs (tests) keep console lines off standard output. */
ZOL_INTERNAL void console_setechostdout(int32_t on) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
