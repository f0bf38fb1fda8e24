// SPDX-License-Identifier: GPL-3.0-or-later
/* The running application: the executable's name and command line, its top-level window, one
   pass over the queue for code that waits on the main thread, and the alerts. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The full path of the running executable, UTF-8; made on the first call and kept. */
ZOL_API const char *main_get_appfilename(void) ZOL_NOEXCEPT;
/* The process's command line, its arguments joined with blanks (an argument holding a blank
   in double quotes), UTF-8 in NFC; made on the first call and kept. */
ZOL_API const char *main_get_commandline(void) ZOL_NOEXCEPT;
/* The native handle of the active top-level window of the runtime, or null (always null while
   no window exists). */
ZOL_API void *main_get_frame(void) ZOL_NOEXCEPT;
ZOL_API void *main_get_client(void) ZOL_NOEXCEPT;
/* The handle of the executable itself (the process's main program). */
ZOL_API void *main_get_instance(void) ZOL_NOEXCEPT;
/* One pass over the queue of queue elements; its result. */
ZOL_API int32_t qdr_idle(void) ZOL_NOEXCEPT;
/* Does nothing. */
ZOL_API void qdr_init(void) ZOL_NOEXCEPT;
/* Accepted from a module's entry point and ignored: the class category list takes only the
   application's "oblist" messages. */
ZOL_API void finder_addclass(const char *category, const char *classname) ZOL_NOEXCEPT;

/* The application's "noloadbangdisable" option: while nonzero, holding Ctrl and Shift while a
   patcher loads no longer holds back its loadbang output. 0 at start. Any thread. */
ZOL_API int32_t noloadbangdisable_get(void) ZOL_NOEXCEPT;
ZOL_API void noloadbangdisable_set(int32_t value) ZOL_NOEXCEPT;

/* The alerts. Each answers the button pressed: 1, 2 or 3 (the close box 3), or 0 when nothing
   was shown (dialogs suppressed, a headless run, or a format the safe formatter refused).
   Formats take the safe formatter's conversions only; message and explanation are cut at 511
   bytes, labels at 127, between characters. Main thread, except ouchstring. */
/* Formatted into 256 bytes, with "OK". From another thread the text waits for the main thread
   in one pending slot and the call answers 0 at once; while the slot is full (another
   thread's alert not yet shown) the alert is dropped. Any thread. */
ZOL_API int32_t ouchstring(const char *format, ...) ZOL_NOEXCEPT;
/* Formatted into 256 bytes, with "Yes", "No" and "Cancel". */
ZOL_API int32_t advise(const char *format, ...) ZOL_NOEXCEPT;
/* The save question over a window: formatted into 2,048 bytes, with "&Save", "Do&n't Save" and
   "Cancel". */
ZOL_API int32_t wind_advise(t_object *window, const char *format, ...) ZOL_NOEXCEPT;
/* message over explanation (null or empty: the message takes both areas) with the labels
   given; a null or empty label hides its button. Over the front window, or over window. */
ZOL_API int32_t advise_explain(const char *message, const char *explanation,
                               const char *button1, const char *button2,
                               const char *button3) ZOL_NOEXCEPT;
ZOL_API int32_t wind_advise_explain(t_object *window, const char *message,
                                    const char *explanation, const char *button1,
                                    const char *button2, const char *button3) ZOL_NOEXCEPT;
/* The next alert shows no third button. */
ZOL_API void wind_nocancel(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
