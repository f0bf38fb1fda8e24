// SPDX-License-Identifier: GPL-3.0-or-later
/* The text field of a box (class "textfield" of "nobox"): the box's text in one UTF-8 buffer,
   its text attributes and its measuring. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Made with its owner box as the first argument and, optionally, a dictionary whose "text" it
   starts with; null (and an error) without an owner or without memory. */
ZOL_API void *textfield_new(t_symbol *s, long ac, t_atom *av) ZOL_NOEXCEPT;
/* Puts text into the field: 0, also for the text it holds already (then nothing is told);
   -1 for a null field or text; -4 when no memory can be had (the old text stays). Once the
   box is ready, the box is fitted to the text, the patcher's views hear "textchanged" and so
   does the box. */
ZOL_API t_atom_long textfield_settext(t_object *field, const char *text) ZOL_NOEXCEPT;
/* The field's "notify": before its box is ready only the measuring is forgotten; then the
   field's own changes of its text attributes reach the patcher's views. */
ZOL_API void textfield_notify(t_object *field, t_symbol *s, t_symbol *msg, void *sender,
                              void *data) ZOL_NOEXCEPT;

/* A box reports a change (kind "textchanged", a text attribute's name, ...) to its patcher's
   views; deferred to the main thread when called on another. The patcher's own. */
ZOL_API void jpatcher_boxnotify(t_object *patcher, t_object *box, t_symbol *kind) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
