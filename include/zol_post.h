// SPDX-License-Identifier: GPL-3.0-or-later
/* Console posting. Each call formats its text with the C printf rules into 2048 bytes (longer
   text is cut to 2047 characters) and hands the line, with its kind and its source object, to
   the console; from then on the text is literal. cpost writes to the debugger output instead,
   unless the environment variable ZOL_LOGGING is "disabled". Any thread. */
#pragma once

#include "zol_atom.h"

ZOL_EXTERN_C_BEGIN

enum e_post_kind { POST_KIND_POST = 0, POST_KIND_ERROR = 1, POST_KIND_WARNING = 2,
                   POST_KIND_BUG = 3 };

ZOL_API void post(const char *format, ...) ZOL_NOEXCEPT ZOL_FORMAT(1, 2);
ZOL_API void error(const char *format, ...) ZOL_NOEXCEPT ZOL_FORMAT(1, 2);
ZOL_API void cpost(const char *format, ...) ZOL_NOEXCEPT ZOL_FORMAT(1, 2);
ZOL_API void object_post(t_object *x, const char *format, ...) ZOL_NOEXCEPT ZOL_FORMAT(2, 3);
ZOL_API void object_error(t_object *x, const char *format, ...) ZOL_NOEXCEPT ZOL_FORMAT(2, 3);
ZOL_API void object_warn(t_object *x, const char *format, ...) ZOL_NOEXCEPT ZOL_FORMAT(2, 3);
ZOL_API void object_bug(t_object *x, const char *format, ...) ZOL_NOEXCEPT ZOL_FORMAT(2, 3);
/* An error of x that is also shown at x in the window of the patcher showing it (x's own
   patcher when x is a box, else the patcher of the box x is held by): formatted into 2048
   bytes, longer text cut. Without such a patcher, or off the main thread, an object_error. */
ZOL_API void object_error_obtrusive(t_object *x, const char *format, ...) ZOL_NOEXCEPT
    ZOL_FORMAT(2, 3);
/* text as a console line of x (null: no source) of the kind (POST_KIND_) with the display flags,
   taken literally; trailing line ends are dropped. Error lines reach the error subscribers. The
   result means nothing. */
ZOL_API int32_t object_poststring(t_object *x, int32_t kind, int32_t flags,
                                  const char *text) ZOL_NOEXCEPT;
/* text as a post line, taken literally. */
ZOL_API void poststring(const char *text) ZOL_NOEXCEPT;
/* The atom's text and one blank as a post line, taken literally; nothing for a separator. */
ZOL_API void postatom(const t_atom *a) ZOL_NOEXCEPT;
/* An empty post line. */
ZOL_API void xsetpost(void) ZOL_NOEXCEPT;
/* Retired: the console has no cursor to report. Stores 0 in both and returns 0. */
ZOL_API int32_t post_getpos(int16_t *row, int16_t *column) ZOL_NOEXCEPT;
/* The symbol's text as a post line or an error line of x: at once on the main thread, else
   deferred to it with x as owner (freeing x first drops the line). */
ZOL_API void post_sym(t_object *x, t_symbol *s) ZOL_NOEXCEPT;
ZOL_API void error_sym(t_object *x, t_symbol *s) ZOL_NOEXCEPT;
/* Subscribers of errors: x receives every error line posted to the console as the message
   "error" with the line's words, preceded by "<source class>:" when it has a source. A
   reference only; the same object may subscribe twice and then hears each error twice.
   Unsubscribing removes the first entry and returns its former index, -1 when x has none. */
ZOL_API t_zol_err error_subscribe(t_object *x) ZOL_NOEXCEPT;
ZOL_API int32_t error_unsubscribe(t_object *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
