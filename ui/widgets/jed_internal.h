// SPDX-License-Identifier: GPL-3.0-or-later
/* The text editor, class "jed" of "nobox": an object holding a text that "inserttext" (text,
   symbol) and "paste" (the clipboard's text) add to, "settext" (text, encoding; text that is
   not UTF-8 is read as "macroman", text it cannot show is refused) replaces and
   "filename" (name, path) names, with the attribute "title". Inside the
   windowed application it shows the text in a window of its own, which owns the object and
   frees it when closed; elsewhere (headless, tests) it is the object alone, kept for the run.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_binbuf.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A new editor of owner's text (owner may be null; it hears "edsave" and "eddidsave"; flags are
   not used yet); null when it cannot be made. */
ZOL_INTERNAL t_object *jed_new(t_object *owner, int32_t flags) ZOL_NOEXCEPT;
/* The editor's text: what its window shows, else what was inserted. Valid until the next call
   on the editor. */
ZOL_INTERNAL const char *jed_gettext(t_object *editor) ZOL_NOEXCEPT;
/* Opens the file name of folder path in a new editor: its text, or a binary patcher's message
   text; the editor is titled by the file (a binary patcher without a text suffix: the next
   untitled name). 0, or -1 after saying why, with no editor made. */
ZOL_INTERNAL int32_t jed_openfile(const char *name, int16_t path) ZOL_NOEXCEPT;
/* Shows the message buffer's text in a new, untitled editor; 0, or -1 after saying why (no
   editor made). */
ZOL_INTERNAL int32_t jed_binbuf(t_binbuf *messages) ZOL_NOEXCEPT;
/* Asks for a patcher, text, project, lesson or package file with the open dialog (its folder
   kept under the key "otxt") and opens the choice with jed_openfile. */
ZOL_INTERNAL void jed_askopenfile(void) ZOL_NOEXCEPT;
/* Whether the editor shows a window. */
ZOL_INTERNAL int32_t jed_haswindow(t_object *editor) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
