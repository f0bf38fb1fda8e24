// SPDX-License-Identifier: GPL-3.0-or-later
/* The text editor, class "jed" of "nobox": an object holding a text that "inserttext" (text,
   symbol) and "paste" (the clipboard's text) add to, with the attribute "title". Inside the
   windowed application it shows the text in a window of its own, which owns the object and
   frees it when closed; elsewhere (headless, tests) it is the object alone, kept for the run.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A new editor (owner and flags are not used yet); null when it cannot be made. */
ZOL_INTERNAL t_object *jed_new(t_object *owner, int32_t flags) ZOL_NOEXCEPT;
/* The editor's text: what its window shows, else what was inserted. Valid until the next call
   on the editor. */
ZOL_INTERNAL const char *jed_gettext(t_object *editor) ZOL_NOEXCEPT;
/* Whether the editor shows a window. */
ZOL_INTERNAL int32_t jed_haswindow(t_object *editor) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
